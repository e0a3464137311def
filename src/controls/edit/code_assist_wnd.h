// CCodeAssistWnd: the completion popup, a grid of candidates that floats under (or over) the
// typed word. It never keeps the focus; it follows the typed word by narrowing a private copy
// of the list (incremental search) or by marking the candidates that do not match, and it
// posts acceptance and application deactivation to its editor.
// Ownership: the source list is the editor's; the private copy is the popup's. UI thread only.
#pragma once

#include "controls/edit/code_assist_data.h"
#include "controls/grid/grid_ctrl.h"

#include <string>
#include <vector>

// Posted by the popups to their editor.
inline constexpr UINT WM_CODEASSIST_ACCEPT = WM_APP + 0x511;
inline constexpr UINT WM_CODEASSIST_HIDE = WM_APP + 0x512;

class CCodeAssistWnd : public CGridCtrl {
public:
    CCodeAssistWnd();
    ~CCodeAssistWnd() override;

    // Shows source (or, in incremental mode, a private copy of it), fits the columns and
    // switches the soft cursor on.
    void SetData(CCodeAssistData* source);
    void CopyAllRows();
    // Matches the candidates against prefix; bestRow gets the first row sharing the most
    // characters with it (-1 for an empty prefix). Probing only marks, even in incremental
    // mode. TRUE when some candidate starts with the whole prefix.
    BOOL MatchPrefix(const WCHAR* prefix, int* bestRow, BOOL probe);
    void FilterList(const WCHAR* prefix);
    // Size and place from the anchor: below the word, or above it when the list would pass the
    // bottom of the work area.
    void PlacePopup();
    void SetSoftSelection(int soft);
    void SelectPrevMatch(BOOL wrap, const WCHAR* prefix);
    void SelectNextMatch(BOOL wrap, const WCHAR* prefix);

    CCodeAssistData* GetShownList() const { return m_shownList; }

    // 1: the current row is shown without highlight; 0: highlighted, Tab, Enter or a
    // delimiter accepts it.
    int m_softCursor = 2;
    CWnd* m_pOwner = nullptr;
    int m_incremental = 0;
    CCodeAssistData* m_shownList = nullptr;
    CCodeAssistData* m_sourceList = nullptr;
    CCodeAssistData m_privateList;
    POINT m_anchor = {0, 0};
    int m_anchorLineHeight = 0;
    int m_popupRows = 10;
    int m_commentWidth = 240;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    // The source rows whose text starts with a typed prefix, and the first row sharing the most
    // characters with it.
    struct PrefixMatch {
        std::u16string prefix;
        std::vector<int> rows;
        int best = -1;
    };
    // The match of a non-empty prefix. A longer prefix is matched among the rows of the
    // shorter one it extends, and a prefix typed again (Backspace) is found as it was: the
    // matches of the prefixes since the list was set are kept, each extending the one before.
    const PrefixMatch& MatchOf(const WCHAR* prefix, int length);
    // The nearest row from the cursor in direction step whose text starts with prefix; -1.
    int FindMatch(int step, const WCHAR* prefix);
    void SelectMatch(int step, BOOL wrap, const WCHAR* prefix);

    std::vector<PrefixMatch> m_matches;
};
