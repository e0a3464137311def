// The common dialogs: file open and save (with an extension panel made from a template and a
// side bar of places), colour (with sixteen custom colours) and font (optionally fixed pitch
// only), and the folder browser. Each asks the modal seam first (modal.h): the request carries
// what the dialog would show as fields, and the answerer's fields are the user's choice; without
// an answerer the Qt dialog runs. Paths are kept as given (Linux paths). UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"

#include <string>
#include <vector>

inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x8;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x40;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;
inline constexpr DWORD OFN_EXPLORER = 0x80000;

// The seam's names and fields of the file dialogs: "FileOpen" / "FileSave"; fields "file"
// (in: the initial name, out: the chosen path), "folder", "filter", "defext", "places"
// (folders separated by "\n") and one "ctrl<id>" per control of the extension panel (a check
// box "0" / "1", a combo its text, an edit its text), which the answerer may change.
struct OPENFILENAME {
    DWORD Flags = 0;
    std::u16string lpstrInitialDir;
    std::u16string lpstrTitle;
    std::u16string lpstrDefExt;
    // The extension panel (used with OFN_ENABLETEMPLATE): its size; the dialog class makes
    // its controls in OnCreateControls.
    const DialogTemplate* lpTemplate = nullptr;
    int nFilterIndex = 1;
};

// The dialog object is the extension panel: OnCreateControls / OnInitDialog fill it before the
// file dialog shows, OnFileNameOK reads it when the user confirms a name.
class CFileDialog : public CDialog {
public:
    // filter: "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".
    CFileDialog(BOOL openFileDialog, LPCWSTR defExt = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                CWnd* parent = nullptr);
    ~CFileDialog() override;

    // IDOK with the chosen path, or IDCANCEL.
    INT_PTR DoModal() override;
    CString GetPathName() const { return CString(m_path); }
    CString GetFileName() const;
    CString GetFolderPath() const;

    OPENFILENAME m_ofn;

protected:
    // TRUE refuses the name the user confirmed (the dialog stays; through the seam: cancelled).
    virtual BOOL OnFileNameOK();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The side bar's folders; empty: the toolkit's own.
    std::vector<std::u16string> m_places;
    BOOL m_bOpenFileDialog;

private:
    friend class FileDialogWidget;
    bool RunWithAnswerer(int* result);
    // The title asked for, else the platform's own for opening or saving.
    std::u16string Caption() const;
    int RunQtDialog();
    bool MakeExtensionPanel();

    std::u16string m_filter;
    std::u16string m_path;
    DialogTemplate m_panelTemplate;
    CWnd* m_owner;
};

inline constexpr DWORD CC_RGBINIT = 0x1;
inline constexpr DWORD CC_FULLOPEN = 0x2;
inline constexpr DWORD CC_ANYCOLOR = 0x100;

struct CHOOSECOLOR {
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr; // sixteen colours, read before and written after
    DWORD Flags = 0;
};

// Seam: "ColorDialog"; fields "color" and "custom0".."custom15" as "#rrggbb".
class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }

    CHOOSECOLOR m_cc;

private:
    CWnd* m_owner;
};

inline constexpr DWORD CF_SCREENFONTS = 0x1;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr DWORD CF_EFFECTS = 0x100;
inline constexpr DWORD CF_FIXEDPITCHONLY = 0x4000;
inline constexpr DWORD CF_NOVERTFONTS = 0x1000000;

struct CHOOSEFONT {
    LOGFONT* lpLogFont = nullptr;
    DWORD Flags = 0;
    int iPointSize = 0; // tenths of a point
};

// Seam: "FontDialog"; fields "face", "size" (tenths of a point), "weight", "italic" ("0" /
// "1") and, as information, "fixedPitchOnly".
class CFontDialog {
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr,
                         DWORD flags = CF_EFFECTS | CF_SCREENFONTS, CWnd* parent = nullptr);
    INT_PTR DoModal();
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    int GetWeight() const { return m_lf.lfWeight; }
    void GetCurrentFont(LOGFONT* logFont) const { *logFont = m_lf; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

private:
    void SetChoice(const std::u16string& face, int pointTenths, int weight, bool italic);
    CWnd* m_owner;
};

// Seam: "BrowseForFolder"; field "folder" (in: the initial folder, out: the choice), the title
// as the request's title. True with *chosen set when the user chose a folder.
bool BrowseFolderDialog(CWnd* owner, const std::u16string& title, const std::u16string& initial,
                        std::u16string* chosen);

// A file dialog's filter "desc|patterns|desc|patterns||" as the name filters the dialog is given:
// each description shown as written, then its patterns (";" apart in the filter) in
// parentheses for the dialog to read, "*.*" made "*" so that a name without a dot matches too.
std::vector<std::u16string> FileDialogNameFilters(const std::u16string& filter);

// "#rrggbb" of a colour and back; false when the text is not one.
std::u16string ColorToText(COLORREF color);
bool ColorFromText(const std::u16string& text, COLORREF* color);
