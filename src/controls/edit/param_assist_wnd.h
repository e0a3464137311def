// CParamAssistWnd: the parameter hint, a small popup under the caret that shows one overload
// of a routine's signature, wrapped, with the argument at the caret selected and "n of m"
// paging arrows when the routine is overloaded. It never keeps the focus.
// Ownership: the signature lines are the owner's; the shown text and its view are the popup's.
// UI thread only.
#pragma once

#include "controls/edit/edit_ctrl.h"

inline constexpr int kParamAssistMaxArgs = 30;
// The part of a signature line up to its "(" is cut to this many characters.
inline constexpr int kParamAssistHeadMax = 1023;

class CParamAssistWnd : public CWnd {
public:
    CParamAssistWnd();
    ~CParamAssistWnd() override;

    // The popup and its read-only view; FALSE when a window could not be made.
    BOOL CreatePopup(CWnd* owner);
    void ShowOverload(int n);
    // Selects the current argument in the view, or drops the selection when there is none.
    void HighlightArg();
    // Size from the shown text, position from the anchor and the right limit.
    void Reposition();
    int GetOverloadCount() const;
    // Width of the "n of m" area at the left; 0 with fewer than two overloads.
    int GetPagingWidth();
    // Shows the previous (step -1) or next overload, wrapping at the ends.
    void StepOverload(int step);

    CEditData* m_pSignatures = nullptr;
    CEditData m_text;
    CEditCtrl m_view;
    CFont* m_pFont = nullptr;
    int m_wrapWidth = 80;
    CWnd* m_pOwner = nullptr;
    POINT m_anchor = {0, 0};
    int m_rightLimit = 0;
    int m_overload = 0;
    int m_currentArg = -1;
    int m_argCount = 0;
    POINT m_argPos[kParamAssistMaxArgs] = {};
    CString m_pageText;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnPaint() override;

private:
    // Appends a segment of the signature, first breaking the line (or adding a space) as the
    // wrap width says; an argument's start is recorded.
    void AppendSegment(std::u16string* out, POINT* end, std::u16string_view segment, bool isArg);
};
