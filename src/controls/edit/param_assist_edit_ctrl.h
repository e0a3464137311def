// CParamAssistEditCtrl: the editor layer that shows a parameter hint while the user types the
// arguments of a routine call: it opens on "(" typed in code or on the hint command, pages
// through overloads when asked again, follows the caret to the current argument and closes
// when the caret leaves the call.
// Ownership: the hint popup and the signature lines are the control's; the hint maker is
// borrowed and must outlive the control. UI thread only.
#pragma once

#include "controls/edit/code_assist_edit_ctrl.h"
#include "controls/edit/param_assist_list_maker.h"
#include "controls/edit/param_assist_wnd.h"

class CParamAssistEditCtrl : public CCodeAssistEditCtrl {
public:
    CParamAssistEditCtrl();
    ~CParamAssistEditCtrl() override;

    void SetFontObject(CFont* font) override;
    void SetColor(int index, COLORREF color) override;
    // Hides the hint and the completion popup.
    void HideCodeAssist() override;

    // TRUE when a hint is shown or paged to its next overload.
    BOOL ShowHint();
    void HideHint();

    int m_paramAssist = 1;
    CParamAssistListMaker* m_hintMaker = nullptr;
    int m_hintShown = 0;
    POINT m_nameStart = {0, 0};
    POINT m_parenPos = {0, 0};
    CEditData m_signatures;
    POINT m_placedAt = {0, 0};
    // The text's state when the hint was last shown or followed: undo step and length.
    struct TextMark {
        int undoId = 0;
        long long chars = 0;
        bool operator==(const TextMark&) const = default;
    };
    TextMark m_textMark;
    CParamAssistWnd m_hintWnd;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCaretMoved() override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnChar(UINT nChar, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;

private:
    void PlaceHint();
    // Finds the argument the caret is in and highlights it when it changed.
    void TrackCurrentArg();
    TextMark CurrentTextMark() const;
    // TRUE while the caret stays inside the shown call.
    BOOL CaretInsideCall();
};
