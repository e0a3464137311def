// The common dialogs: their seam requests and answers, and the Qt dialogs that stand in for the
// platform's (a non-native QFileDialog where an extension panel or places are wanted).
#include "platform/ui/common_dialogs.h"

#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/modal_block.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QUrl>

#include <cstdio>
#include <string>

namespace {

// Runs the file, colour, font and folder dialogs, each in two steps: a ModalRequest with the
// present values goes to AskModalAnswerer first, and only if that does not take it does a Qt
// dialog run through ExecAsModalLoop. Either way the result ends up in the same members, or in the
// folder browser's output argument, and the caller gets IDOK or IDCANCEL, or a bool. The file
// dialog can also carry an extension panel, the CFileDialog's own window, which is created before
// both steps and destroyed after them. Texts are UTF-16 strings outside and QString towards Qt.
QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

std::u16string U(const QString& text)
{
    return text.toStdU16String();
}

// An owner that has no window yet counts as none; the active window then takes its place, and may
// itself be null.
QWidget* OwnerWidget(CWnd* owner)
{
    return owner && owner->m_hWnd ? owner->GetWidget() : QApplication::activeWindow();
}

std::u16string JoinLines(const std::vector<std::u16string>& lines)
{
    std::u16string joined;
    for (const std::u16string& line : lines)
        joined += (joined.empty() ? u"" : u"\n") + line;
    return joined;
}

} // namespace

// Turns the platform's filter text, pairs of description and patterns separated by bars, into Qt's
// form. "Text|*.txt;*.log|All|*.*||" gives "Text (*.txt *.log)" and "All (*)".
std::vector<std::u16string> FileDialogNameFilters(const std::u16string& filter)
{
    QStringList parts = Q(filter).split(u'|');
    std::vector<std::u16string> filters;
    // Steps by pairs, so a last description without patterns is dropped; the empty description
    // left by the closing double bar ends the list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // On the platform "*.*" means every file, but Qt would match the dot literally and
            // hide names without one.
            if (pattern == "*.*")
                pattern = "*";
        }
        filters.push_back(U(parts[i] + " (" + patterns.join(u' ') + ")"));
    }
    return filters;
}

std::u16string ColorToText(COLORREF color)
{
    // Seven characters and the terminating null; the return below copies only the seven.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return std::u16string(buffer, buffer + 7);
}

// Reads the form ColorToText writes. On failure the target stays as it was, and
// CColorDialog::DoModal relies on this to keep a custom colour whose field is unusable.
bool ColorFromText(const std::u16string& text, COLORREF* color)
{
    if (text.size() != 7 || text[0] != u'#')
        return false;
    std::string hex(text.begin() + 1, text.end());
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    // The text has red first while a COLORREF has red in its lowest byte, hence the shifts:
    // "#ff8000" is 0xFF8000 here and becomes RGB(255, 128, 0), which is 0x0080FF.
    unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
    *color = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

// ---- file dialog ----

// The Qt file dialog that asks the extension panel before it accepts a name.
class FileDialogWidget : public QFileDialog {
public:
    FileDialogWidget(CFileDialog* owner, QWidget* parent) : QFileDialog(parent), m_owner(owner) {}

protected:
    // Stores the path before asking OnFileNameOK, so that the hook sees the new name through
    // GetFileName and GetFolderPath. TRUE from the hook keeps the dialog open. The hook can run
    // several times, as QFileDialog::accept may itself decline to close, for instance when it
    // enters a chosen folder.
    void accept() override
    {
        QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        m_owner->m_path = U(files.first());
        if (m_owner->OnFileNameOK())
            return;
        QFileDialog::accept();
    }

private:
    CFileDialog* m_owner;
};

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defExt, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_filter(filter ? filter : u""),
      m_path(fileName ? fileName : u""), m_owner(parent)
{
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = defExt ? defExt : u"";
}

CFileDialog::~CFileDialog()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// TRUE means "refuse this name", so the default accepts every one. An override is asked by both
// the Qt dialog and the answerer's path.
BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}

LRESULT CFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter and Esc in the extension panel belong to the file dialog around it, as with the
    // platform's own dialog; the panel would only end itself and vanish from the dialog.
    QWidget* panel = m_hWnd != nullptr ? GetWidget() : nullptr;
    // The last condition holds only while the panel is embedded in the Qt dialog. As a window of
    // its own, its window() is itself, and forwarding the key would send it straight back here.
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE) &&
        panel != nullptr && panel->window() != panel) {
        QKeyEvent key(QEvent::KeyPress, wParam == VK_RETURN ? Qt::Key_Return : Qt::Key_Escape,
                      Qt::NoModifier);
        // sendEvent delivers before it returns, so the event may live on the stack.
        QApplication::sendEvent(panel->window(), &key);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

CString CFileDialog::GetFileName() const
{
    size_t slash = m_path.rfind(u'/');
    return CString(slash == std::u16string::npos ? m_path : m_path.substr(slash + 1));
}

// "/home/a.txt" gives "/home", "/a.txt" gives "/" rather than an empty text, and a bare "a.txt"
// gives an empty one.
CString CFileDialog::GetFolderPath() const
{
    size_t slash = m_path.rfind(u'/');
    if (slash == std::u16string::npos)
        return CString();
    return CString(slash == 0 ? std::u16string(u"/") : m_path.substr(0, slash));
}

std::u16string CFileDialog::Caption() const
{
    if (!m_ofn.lpstrTitle.empty())
        return m_ofn.lpstrTitle;
    return m_bOpenFileDialog ? u"開く" : u"名前を付けて保存";
}

bool CFileDialog::MakeExtensionPanel()
{
    if (!(m_ofn.Flags & OFN_ENABLETEMPLATE) || m_ofn.lpTemplate == nullptr)
        return false;
    // Works on a copy, because the style is replaced and the caller's template must stay as it is.
    // A plain popup has no caption or frame, which would otherwise show inside the file dialog.
    m_panelTemplate = *m_ofn.lpTemplate;
    m_panelTemplate.style = WS_POPUP;
    return CreateModeless(&m_panelTemplate, nullptr) != FALSE;
}

INT_PTR CFileDialog::DoModal()
{
    // The panel must exist before either way of asking, since both use its window.
    const bool panel = MakeExtensionPanel();
    int result = IDCANCEL;
    if (!RunWithAnswerer(&result))
        result = RunQtDialog();
    if (panel && m_hWnd != nullptr)
        DestroyWindow();
    return result == IDOK ? IDOK : IDCANCEL;
}

// Returns whether the request was answered at all; the outcome is in result. False makes DoModal
// go on to the Qt dialog.
bool CFileDialog::RunWithAnswerer(int* result)
{
    ModalRequest request;
    request.kind = m_bOpenFileDialog ? "FileOpen" : "FileSave";
    request.title = Caption();
    request.fields["file"] = m_path;
    request.fields["folder"] = m_ofn.lpstrInitialDir;
    request.fields["filter"] = m_filter;
    request.fields["defext"] = m_ofn.lpstrDefExt;
    request.fields["places"] = JoinLines(m_places);
    if (m_hWnd != nullptr)
        ReadDialogFields(this, &request.fields);
    if (!AskModalAnswerer(request, result))
        return false;
    if (*result != IDOK)
        return true;
    // The panel's controls get their answers before OnFileNameOK runs below, so the hook can read
    // them as if the user had set them.
    if (m_hWnd != nullptr)
        WriteDialogFields(this, request.fields);
    m_path = request.fields["file"];
    // A name typed without an extension gets the default one, as the platform's dialog does.
    const std::u16string name = GetFileName().str();
    // With "sql" as default, "/tmp/report" becomes "/tmp/report.sql"; "a.b" stays, as does a path
    // that ends in a slash.
    if (!m_ofn.lpstrDefExt.empty() && !name.empty() && name.find(u'.') == std::u16string::npos)
        m_path += u"." + m_ofn.lpstrDefExt;
    // No dialog is open here to return to, so a refused name ends as a cancel. An empty path is
    // not shown to the hook.
    if (m_path.empty() || OnFileNameOK())
        *result = IDCANCEL;
    return true;
}

int CFileDialog::RunQtDialog()
{
    FileDialogWidget dialog(this, OwnerWidget(m_owner));
    dialog.setWindowTitle(Q(Caption()));
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpenFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, while the platform's flag asks only when set.
    if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const std::u16string& name : FileDialogNameFilters(m_filter))
        filters << Q(name);
    if (!filters.isEmpty()) {
        // The list shows each description as the filter gives it, patterns included.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        // nFilterIndex counts from 1. With two filters 0 and 1 both select the first, and 5 the
        // last.
        int index = std::clamp(m_ofn.nFilterIndex - 1, 0, static_cast<int>(filters.size()) - 1);
        dialog.selectNameFilter(filters[index]);
    }
    if (!m_ofn.lpstrDefExt.empty())
        dialog.setDefaultSuffix(Q(m_ofn.lpstrDefExt));
    if (!m_ofn.lpstrInitialDir.empty())
        dialog.setDirectory(Q(m_ofn.lpstrInitialDir));
    // Comes after setDirectory: an absolute path moves the dialog to its own folder, which then
    // wins over the initial one.
    if (!m_path.empty())
        dialog.selectFile(Q(m_path));
    QWidget* panel = m_hWnd != nullptr ? GetWidget() : nullptr;
    if (panel != nullptr || !m_places.empty()) {
        // Qt's own dialog: the platform's cannot hold our panel or our places.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (!m_places.empty()) {
            QList<QUrl> places;
            for (const std::u16string& place : m_places)
                places << QUrl::fromLocalFile(Q(place));
            dialog.setSidebarUrls(places);
        }
        // Only the dialog built from Qt's widgets has this grid, so the option above must be set
        // first. The panel gets a new last row across all columns.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && panel) {
            // Qt::Widget turns the top-level panel into a child. setParent also hides it, hence
            // the show() below.
            panel->setParent(&dialog, Qt::Widget);
            grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
            panel->show();
        }
    }
    const int accepted = ExecAsModalLoop(dialog);
    // Takes the panel out again before the local dialog is destroyed, which would delete it as a
    // child while this object still holds its window. The handle is tested anew, as the panel may
    // have been destroyed during the loop.
    if (panel != nullptr && m_hWnd != nullptr) {
        panel->hide();
        panel->setParent(nullptr, Qt::Window);
    }
    return accepted == QDialog::Accepted ? IDOK : IDCANCEL;
}

// ---- colour dialog ----

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_owner(parent)
{
    m_cc.rgbResult = initial;
    m_cc.Flags = flags;
}

INT_PTR CColorDialog::DoModal()
{
    ModalRequest request;
    request.kind = "ColorDialog";
    request.fields["color"] = ColorToText(m_cc.rgbResult);
    for (int i = 0; m_cc.lpCustColors != nullptr && i < 16; ++i)
        request.fields["custom" + std::to_string(i)] = ColorToText(m_cc.lpCustColors[i]);
    int answer = IDCANCEL;
    if (AskModalAnswerer(request, &answer)) {
        if (answer != IDOK)
            return IDCANCEL;
        COLORREF chosen = 0;
        // Checked before anything is stored, so an unreadable colour counts as a cancel and leaves
        // both the colour and the custom colours alone.
        if (!ColorFromText(request.fields["color"], &chosen))
            return IDCANCEL;
        m_cc.rgbResult = chosen;
        for (int i = 0; m_cc.lpCustColors != nullptr && i < 16; ++i)
            ColorFromText(request.fields["custom" + std::to_string(i)], &m_cc.lpCustColors[i]);
        return IDOK;
    }
    for (int i = 0; m_cc.lpCustColors != nullptr && i < 16; ++i) {
        COLORREF c = m_cc.lpCustColors[i];
        // Qt keeps one set of custom colours for the whole process, so the caller's sixteen are
        // loaded before the dialog is built and read back afterwards.
        QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    COLORREF c = m_cc.rgbResult;
    QColorDialog dialog(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), OwnerWidget(m_owner));
    // An invalid colour stands for a cancel, which puts off the return until the custom colours
    // are copied back.
    const QColor chosen =
        ExecAsModalLoop(dialog) == QDialog::Accepted ? dialog.selectedColor() : QColor();
    // The custom colours are the user's even when the dialog was cancelled.
    for (int i = 0; m_cc.lpCustColors != nullptr && i < 16; ++i) {
        QColor custom = QColorDialog::customColor(i);
        m_cc.lpCustColors[i] = RGB(custom.red(), custom.green(), custom.blue());
    }
    if (!chosen.isValid())
        return IDCANCEL;
    m_cc.rgbResult = RGB(chosen.red(), chosen.green(), chosen.blue());
    return IDOK;
}

// ---- font dialog ----

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CWnd* parent) : m_owner(parent)
{
    if (initial != nullptr)
        m_lf = *initial;
    m_cf.Flags = flags;
    // Points into this object, so what SetChoice writes to m_lf is also seen through m_cf.
    m_cf.lpLogFont = &m_lf;
    // Pixels at 96 per inch to tenths of a point: a height of -16 or 16 gives 16 * 720 / 96 = 120,
    // that is 12 points.
    m_cf.iPointSize = m_lf.lfHeight < 0 ? -m_lf.lfHeight * 720 / 96 : m_lf.lfHeight * 720 / 96;
}

void CFontDialog::SetChoice(const std::u16string& face, int pointTenths, int weight, bool italic)
{
    std::fill(std::begin(m_lf.lfFaceName), std::end(m_lf.lfFaceName), u'\0');
    // At most LF_FACESIZE - 1 units are copied, so the zero fill above always leaves a terminator.
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), m_lf.lfFaceName);
    m_cf.iPointSize = pointTenths;
    // The reverse of the constructor's sum, with 360 added to round to the nearest pixel: 110
    // tenths give 10920 / 720 = 15, stored as -15. Negative means character height without the
    // internal leading.
    m_lf.lfHeight = -((pointTenths * 96 + 360) / 720);
    m_lf.lfWeight = weight;
    m_lf.lfItalic = italic ? 1 : 0;
    if (m_cf.Flags & CF_FIXEDPITCHONLY)
        m_lf.lfPitchAndFamily = FIXED_PITCH;
}

INT_PTR CFontDialog::DoModal()
{
    ModalRequest request;
    request.kind = "FontDialog";
    request.fields["face"] = m_lf.lfFaceName;
    request.fields["size"] = FieldFromInt(m_cf.iPointSize);
    request.fields["weight"] = FieldFromInt(m_lf.lfWeight);
    request.fields["italic"] = m_lf.lfItalic ? u"1" : u"0";
    request.fields["fixedPitchOnly"] = (m_cf.Flags & CF_FIXEDPITCHONLY) ? u"1" : u"0";
    int answer = IDCANCEL;
    if (AskModalAnswerer(request, &answer)) {
        if (answer != IDOK || request.fields["face"].empty())
            return IDCANCEL;
        SetChoice(request.fields["face"], FieldToInt(request.fields["size"], m_cf.iPointSize),
                  FieldToInt(request.fields["weight"], m_lf.lfWeight),
                  request.fields["italic"] == u"1");
        return IDOK;
    }
    QFontDialog::FontDialogOptions options;
    if (m_cf.Flags & CF_FIXEDPITCHONLY)
        options |= QFontDialog::MonospacedFonts;
    QFont initial = QFontFromLogFont(m_lf);
    // The size in tenths overrides the one from the LOGFONT, which is in whole pixels; zero leaves
    // that one in place.
    if (m_cf.iPointSize > 0)
        initial.setPointSizeF(m_cf.iPointSize / 10.0);
    QFontDialog dialog(initial, OwnerWidget(m_owner));
    dialog.setOptions(options);
    if (ExecAsModalLoop(dialog) != QDialog::Accepted)
        return IDCANCEL;
    const QFont chosen = dialog.selectedFont();
    // Rounds to tenths, so 10.5 points become 105. The weight is reduced to bold or normal.
    SetChoice(U(chosen.family()), static_cast<int>(chosen.pointSizeF() * 10 + 0.5),
              chosen.bold() ? FW_BOLD : FW_NORMAL, chosen.italic());
    return IDOK;
}

// ---- folder browser ----

bool BrowseFolderDialog(CWnd* owner, const std::u16string& title, const std::u16string& initial,
                        std::u16string* chosen)
{
    ModalRequest request;
    request.kind = "BrowseForFolder";
    request.title = title;
    request.fields["folder"] = initial;
    int answer = IDCANCEL;
    if (AskModalAnswerer(request, &answer)) {
        // On a cancel or an empty folder the caller's string is not touched, here and in the Qt
        // branch.
        if (answer != IDOK || request.fields["folder"].empty())
            return false;
        *chosen = request.fields["folder"];
        return true;
    }
    QFileDialog dialog(OwnerWidget(owner), Q(title), Q(initial));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // value(0) yields an empty text for an empty list, so a cancel and a missing selection meet in
    // the same test below.
    const QString folder =
        ExecAsModalLoop(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (folder.isEmpty())
        return false;
    *chosen = U(folder);
    return true;
}
