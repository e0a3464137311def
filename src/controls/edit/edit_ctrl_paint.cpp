// CEditCtrl painting: per-line attribute buffers (syntax colours, selection, links, brackets),
// runs of equal attributes drawn with the width cache's advances, marks for tabs, spaces and
// line ends, the line-number margin and the column ruler, double-buffered into one bitmap.
#include "controls/common/draw_text_run.h"
#include "controls/edit/edit_ctrl.h"
#include "controls/edit/edit_disp_gdi.h"
#include "platform/ui/caret.h"
#include "platform/ui/dc.h"
#include "text/edit_line.h"
#include "text/str_token.h"

#include <algorithm>
#include <string>

namespace {

// XOR with this flips the three colour bytes and leaves the top byte alone: red, 0x0000FF, becomes
// cyan, 0xFFFF00. Applying it twice gives the first colour back.
constexpr COLORREF kInvert = 0xFFFFFF;

// The kind of b must be plain text, and DrawLineText extends a run only from plain text. Tabs,
// spaces and wide spaces are therefore drawn one at a time, which lets each have its own mark.
bool SameRun(const CLineAttr& a, const CLineAttr& b)
{
    return b.kind == ATTR_TEXT && a.color == b.color && a.kind == b.kind && a.flags == b.flags;
}

// Characters outside ASCII end a link too, so text in another script that follows an address
// without a space stays out of it.
bool EndsLink(WCHAR c)
{
    return c >= 0x80 || c == 0 || c == u' ' || c == u'\t' || c == u'"' || c == u'<' || c == u'>' ||
           c == u'[' || c == u']';
}

bool IsAsciiAlnumOrPath(WCHAR c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'.' || c == u'/';
}

// The part before the @ may also contain a plus sign, the part after it may not.
bool IsMailChar(WCHAR c, bool local)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'.' || (local && c == u'+');
}

// Covers from up to but not including to. It overwrites the syntax colour, so it has to run after
// ColorizeLine.
void MarkLink(CLineAttr* attrs, int from, int to, COLORREF color)
{
    for (int i = from; i < to; ++i) {
        attrs[i].flags |= ATTR_LINK;
        attrs[i].color = color;
    }
}

// LineTo leaves out the end point, so a line from y to y + m_lineHeight fills exactly one row.
void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

} // namespace

// ---- attribute buffers

void CEditCtrl::ColorizeLine(CLineAttr* attrs, int line, const WCHAR* text, int length)
{
    // Walks the line token by token: each turn picks a length, updates the comment and tag state,
    // chooses one colour and fills it in. attrs needs length + 1 entries, because the end of the
    // line gets an entry of its own.
    const COLORREF* colors = m_pData->m_disp.m_colors;
    CStrToken* token = m_pData->GetStrToken();
    const bool tags = (m_options & EOPT_TAGS) != 0;
    // The state at the start of the line comes from its flags. EOPT_NOCOMMENTSTATE drops what
    // earlier lines left open, but a block comment opened on this line is still coloured.
    bool inComment =
        m_pData->GetLineFlags(line, LINE_IN_COMMENT) != 0 && !(m_options & EOPT_NOCOMMENTSTATE);
    bool inTag = m_pData->GetLineFlags(line, LINE_IN_TAG) != 0 && tags;
    bool lineComment = false;
    const std::u16string& commentEnd = token->getBlockCommentEnd();
    const std::u16string& commentStart = token->getBlockCommentStart();
    // Besides the token's own delimiters, the ideographic space, comma and full stop and the
    // full-width comma and full stop end a word.
    auto isWordBreak = [token](WCHAR c) {
        return token->isDelimiter(c) || c == 0x3000 || c == 0x3001 || c == 0x3002 || c == 0xFF0C ||
               c == 0xFF0E;
    };
    int pos = 0;
    while (pos < length && text[pos] != u'\n') {
        const WCHAR* at = text + pos;
        // With tags on, strings exist only inside a tag, so an apostrophe in the running text does
        // not start one. Such a character becomes a one-character token below.
        bool quote = token->isQuote(at) != 0 && !inComment && (!tags || inTag);
        int len;
        if (quote) {
            len = std::min(token->getQuotedLength(at, 1), length - pos);
        } else if (token->isQuote(at) != 0 || isWordBreak(at[0])) {
            len = 1;
        } else {
            len = 0;
            while (pos + len < length && !isWordBreak(text[pos + len]) && text[pos + len] != u'\n')
                ++len;
            len = std::max(len, 1);
        }
        bool endsComment = false;
        // Inside a block comment only its end matters. Keywords may still be looked up further
        // down, but the comment colour comes first there.
        if (inComment) {
            if (!commentEnd.empty() && token->isBlockCommentEnd(at)) {
                len = static_cast<int>(commentEnd.size());
                endsComment = true;
            }
        } else if (!quote) {
            if (token->isLineCommentStart(at)) {
                lineComment = true;
            } else if (!commentStart.empty() && token->isBlockCommentStart(at)) {
                inComment = true;
                len = static_cast<int>(commentStart.size());
            }
        }
        len = std::min(len, length - pos);
        int kwType = 0;
        int matched = len;
        bool op = false;
        bool closeTag = false;
        if (!tags) {
            kwType = token->getKeywordType(at, &matched, len);
            op = token->isOperator(at[0]);
        } else {
            // The tag state is entered before the lookup, so the < itself can be coloured as part
            // of the tag. The closing > is handled the other way round: closeTag waits until its
            // colour has been set.
            if (at[0] == u'<' && !inComment && !lineComment)
                inTag = true;
            if (inTag) {
                kwType = token->getKeywordType(at, &matched, len);
                op = token->isOperator(at[0]);
                closeTag = at[0] == u'>';
            }
        }
        COLORREF color;
        // The order of the tests is the priority: comment, first keyword set, second keyword set,
        // string, operator, default.
        if (lineComment || inComment) {
            color = colors[2];
        } else if (kwType == KWTYPE_KEYWORD) {
            color = colors[1];
            // A keyword match may differ in length from the token found above. At least 1 keeps
            // the loop moving, and the upper limit keeps the fill within the line.
            len = std::clamp(matched, 1, length - pos);
        } else if (kwType == KWTYPE_KEYWORD2) {
            color = colors[10];
            len = std::clamp(matched, 1, length - pos);
        } else if (quote && at[0] != m_noColorQuote) {
            // Strings that begin with m_noColorQuote do not get the string colour and go on to the
            // operator and default cases.
            color = colors[5];
        } else if (op) {
            color = colors[9];
        } else {
            color = colors[0];
        }
        for (int i = 0; i < len; ++i)
            attrs[pos + i].color = color;
        // Cleared after the fill, so the characters that close the comment still have its colour.
        if (endsComment)
            inComment = false;
        if (closeTag)
            inTag = false;
        pos += len;
    }
    attrs[pos].kind = ATTR_EOL;
}

void CEditCtrl::MarkSelection(CLineAttr* attrs, int line)
{
    if (!HasSelection())
        return;
    CEditDispData& disp = m_pData->m_disp;
    if (line < disp.m_selStart.y || line > disp.m_selEnd.y)
        return;
    int length = m_pData->GetLineLength(line);
    int start;
    int end;
    if (disp.m_boxSel) {
        m_pData->GetBoxColumns(line, &start, &end);
    } else {
        start = line == disp.m_selStart.y ? disp.m_selStart.x : 0;
        end = line == disp.m_selEnd.y ? disp.m_selEnd.x : length;
    }
    // A box selection can reach past the end of a short line, so both columns are limited to its
    // text.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    for (int i = start; i < end; ++i)
        attrs[i].flags |= ATTR_SELECTED;
}

// Marks the links that start with one given prefix. The comparison is case-sensitive, and a prefix
// with nothing after it is not a link.
void CEditCtrl::MarkUrlPrefix(CLineAttr* attrs, const WCHAR* text, int length,
                              std::u16string_view prefix)
{
    const int n = static_cast<int>(prefix.size());
    for (int pos = 0; pos + n <= length;) {
        if (std::u16string_view(text + pos, static_cast<std::size_t>(n)) != prefix) {
            ++pos;
            continue;
        }
        int end = pos + n;
        while (end < length && !EndsLink(text[end])) {
            if (text[end] == u'(' || text[end] == u')') {
                // A parenthesis belongs to the link only when more of an address follows.
                int k = end;
                while (k < length && !EndsLink(text[k]) && !IsAsciiAlnumOrPath(text[k]))
                    ++k;
                if (k >= length || EndsLink(text[k]))
                    break;
            }
            ++end;
        }
        if (end > pos + n)
            MarkLink(attrs, pos, end, m_pData->m_disp.m_colors[1]);
        pos = std::max(end, pos + 1);
    }
}

// Starts from each @ and widens it in both directions over the permitted characters. One character
// on either side is enough, and a dot is not required, so a@b counts as an address.
void CEditCtrl::MarkMailAddresses(CLineAttr* attrs, const WCHAR* text, int length)
{
    for (int pos = 0; pos < length;) {
        if (IS_HIGH_SURROGATE(text[pos]) && pos + 1 < length && IS_LOW_SURROGATE(text[pos + 1])) {
            pos += 2;
            continue;
        }
        if (text[pos] != u'@') {
            ++pos;
            continue;
        }
        int start = pos;
        while (start > 0 && IsMailChar(text[start - 1], true))
            --start;
        int end = pos + 1;
        while (end < length && IsMailChar(text[end], false))
            ++end;
        if (start < pos && end > pos + 1) {
            MarkLink(attrs, start, end, m_pData->m_disp.m_colors[1]);
            pos = end;
        } else {
            ++pos;
        }
    }
}

void CEditCtrl::MarkLinks(CLineAttr* attrs, const WCHAR* text, int length)
{
    if (!(m_options & EOPT_LINKS))
        return;
    for (std::u16string_view prefix : {u"http://", u"https://", u"ftp://", u"www."})
        MarkUrlPrefix(attrs, text, length, prefix);
    MarkMailAddresses(attrs, text, length);
}

void CEditCtrl::MarkBrackets(CLineAttr* attrs, int line)
{
    const CEditDispData& disp = m_pData->m_disp;
    int length = m_pData->GetLineLength(line);
    // The range test also covers a pair that is not set or that lies beyond the line's present
    // end.
    for (POINT mark : {disp.m_encloseOpen, disp.m_encloseClose})
        if (mark.y == line && mark.x >= 0 && mark.x < length)
            attrs[mark.x].flags |= ATTR_BRACKET;
}

// Returns the cached attributes of a line, building them on a miss. A hit reuses colours, links
// and search hits, and adds the selection and brackets again, since those change without the text
// changing. Null means no slot was to be had, and DrawLine then leaves the line undrawn.
CLineAttrEntry* CEditCtrl::GetLineAttrs(int line)
{
    CLineAttrCache& cache = m_pData->m_disp.m_lineCache;
    cache.m_owner = m_pData;
    CLineAttrEntry* slot = cache.Lookup(line);
    if (slot != nullptr) {
        if (HasSelection())
            MarkSelection(slot->m_attrs.data(), line);
        MarkBrackets(slot->m_attrs.data(), line);
        return slot;
    }
    slot = cache.Prepare(line);
    if (slot == nullptr)
        return nullptr;
    CLineAttr* attrs = slot->m_attrs.data();
    const WCHAR* text = m_pData->GetLineText(line);
    int length = m_pData->GetLineLength(line);
    // Colours come first because MarkLinks replaces them inside a link. The selection only adds a
    // flag and does not touch the colour.
    ColorizeLine(attrs, line, text, length);
    MarkSelection(attrs, line);
    for (int i = 0; i < length; ++i) {
        if (text[i] == 0x3000)
            attrs[i].kind = ATTR_WIDESPACE;
        else if (text[i] == u'\t')
            attrs[i].kind = ATTR_TAB;
        else if (text[i] == u' ')
            attrs[i].kind = ATTR_SPACE;
    }
    MarkLinks(attrs, text, length);
    MarkSearchHits(attrs, line, length);
    MarkBrackets(attrs, line);
    CEditLine* record = m_pData->GetLine(line);
    slot->m_line = record;
    slot->m_index = line;
    // The slot now matches the line's text, so the dirty mark has done its work.
    record->m_flags &= ~LINE_DIRTY;
    return slot;
}

// ---- painting

void CEditCtrl::OnPaint()
{
    // The paint DC is made before the early return, because its construction and destruction are
    // what mark the window as painted. Without that the system would go on sending paint messages.
    CPaintDC paintDc(this);
    CRect client;
    GetViewClientRect(&client);
    if (m_pData == nullptr || !RectVisibleIn(&paintDc, client))
        return;
    // The window's surface is kept between paints and shown only once the paint is over, so it
    // is the back buffer: drawing there, clipped to what was exposed, never flickers, and a
    // scroll moves its pixels instead of drawing them again.
    paintDc.SetBkMode(TRANSPARENT);
    // One measuring DC serves the whole paint and is released at its end. DrawContent makes its
    // own when called without one.
    m_paintMeasure = NewMeasureDC();
    DrawContent(&paintDc, &paintDc);
    m_paintMeasure.reset();
    // The drop feedback of a drag over the window, inverted as the XOR bar it stands for.
    if (m_dropCaretRect.right > m_dropCaretRect.left &&
        m_dropCaretRect.bottom > m_dropCaretRect.top)
        paintDc.InvertRect(&m_dropCaretRect);
}

// Draws the ruler first, then the lines from top to bottom, passing y from one to the next, so
// that what remains below the last line is known and can be filled. The caret line follows the
// rows because they would paint over it.
void CEditCtrl::DrawContent(CDC* dc, CDC* paintDc)
{
    CEditDispData& disp = m_pData->m_disp;
    if (!m_paintMeasure)
        m_paintMeasure = NewMeasureDC();
    // The pens are made on first use; SetColor renews them.
    CEditDispGdi& gdi = EditDispGdi(disp);
    if (!gdi.m_markPen.IsCreated())
        gdi.m_markPen.CreatePen(PS_SOLID, 0, disp.m_colors[4]);
    if (!gdi.m_rulerPen.IsCreated())
        gdi.m_rulerPen.CreatePen(PS_SOLID, 0, disp.m_colors[8]);
    dc->SetBkColor(disp.m_colors[kColorBackground]);
    CFont* oldFont = dc->SelectObject(&m_font);
    DrawRuler(dc, paintDc);
    int y = m_textTop;
    if (disp.m_rowCount > 0) {
        int first = GetTopLine();
        int last = GetBottomLine();
        // The top line may begin above the view when it is wrapped, and then this y lies above
        // m_textTop.
        y = GetLineTopY(first);
        for (int line = first; line <= last; ++line)
            y = DrawLine(dc, paintDc, line, y);
    }
    if (m_options & EOPT_CARETLINE)
        DrawCaretLine(dc);
    int width = ClientWidth();
    int height = ClientHeight();
    if (y < height)
        FillBackground(dc, CRect(0, y, width, height), disp.m_colors[kColorBackground]);
    FillBackground(dc, CRect(0, 0, width, m_topMargin), disp.m_colors[kColorBackground]);
    dc->SelectObject(oldFont);
}

// Returns where the next line begins, also when this one is skipped, so the caller's y stays
// right. The bottom is limited to the text area.
int CEditCtrl::DrawLine(CDC* dc, CDC* paintDc, int line, int y)
{
    int height = ClientHeight();
    // The height is worked out in 64 bits, as a long line wrapped into very many rows could exceed
    // an int before the limit is applied.
    long long bottom =
        static_cast<long long>(y) + static_cast<long long>(m_lineHeight) * DispRowCount(line);
    CRect rect(0, y, ClientWidth(),
               static_cast<int>(std::min<long long>(height - m_bottomMargin, bottom)));
    // The region itself, not its box: after a caret move it holds the ruler's cell and the
    // caret's row, whose box spans every row between them.
    if (height < y || rect.bottom < m_textTop || !paintDc->RectVisible(&rect))
        return rect.bottom;
    CLineAttrEntry* slot = GetLineAttrs(line);
    if (slot == nullptr)
        return rect.bottom;
    DrawLineText(dc, paintDc, slot->m_attrs.data(), line, m_pData->GetLineText(line), y);
    // The attributes stay in the cache after this paint, while the selection may change before the
    // next. GetLineAttrs marks it afresh on a hit, and flags left here would show text as selected
    // that no longer is.
    if (IsLineSelected(line))
        for (int i = 0; i < slot->m_length; ++i)
            slot->m_attrs[static_cast<std::size_t>(i)].flags &= ~ATTR_SELECTED;
    return rect.bottom;
}

void CEditCtrl::DrawLineText(CDC* dc, CDC* paintDc, CLineAttr* attrs, int line, const WCHAR* text,
                             int y)
{
    // Splits the line into runs of equal attributes and sets colours and font for each.
    // DrawLineSegment draws the run and moves x, y and rowInLine on, across wrap breaks where
    // needed, so the loop itself advances just the column.
    const CEditDispData& disp = m_pData->m_disp;
    const COLORREF* colors = disp.m_colors;
    const int scrolledLeft = m_textLeft - GetScrollPosEx(SB_HORZ) * m_charWidth;
    const int rightLimit = ClientWidth() - m_rightMargin;
    const int bottomLimit = ClientHeight() - m_bottomMargin;
    const CEditLine* record = m_pData->GetLine(line);
    const int lastRow = DispRowCount(record) - 1;
    const int length = record->GetLength();
    int x = scrolledLeft;
    int rowInLine = 0;
    int col = 0;
    // Skips the rows above the view. With m_textTop 20, y -28 and rows of 16 pixels, 48 / 16 = 3
    // rows are passed over, and drawing starts at y 20 with the text of row 3.
    if (y < m_textTop) {
        rowInLine = std::min(lastRow, (m_textTop - y) / m_lineHeight);
        y += rowInLine * m_lineHeight;
        col = RowStart(line, rowInLine);
    }
    COLORREF oldBk = dc->GetBkColor();
    dc->SetBkColor(colors[kColorBackground]);
    while (col < length && text[col] != u'\n') {
        // Running past the right edge ends the line on its last row only; on an earlier row there
        // is still text to show further down.
        if ((rowInLine == lastRow && x > rightLimit) || y > bottomLimit)
            break;
        int n = 1;
        if (attrs[col].kind == ATTR_TEXT)
            while (col + n < length && text[col + n] != u'\n' &&
                   SameRun(attrs[col], attrs[col + n]))
                ++n;
        const CLineAttr& a = attrs[col];
        COLORREF textColor = a.color;
        // The selection hides the search-hit background. Its text is drawn in the inverted colour
        // unless EOPT_KEEPSELCOLOR asks for the normal one.
        if (a.flags & ATTR_SELECTED) {
            dc->SetBkColor(colors[7]);
            if (!(m_options & EOPT_KEEPSELCOLOR))
                textColor ^= kInvert;
        } else {
            dc->SetBkColor((a.flags & ATTR_SEARCHHIT) ? colors[6] : colors[kColorBackground]);
        }
        dc->SetTextColor(textColor);
        // A character that is both a link and a bracket gets the link's underline, not the bold
        // font.
        CFont* font = (a.flags & ATTR_LINK)      ? &m_underlineFont
                      : (a.flags & ATTR_BRACKET) ? &m_boldFont
                                                 : &m_font;
        CFont* previous = dc->SelectObject(font);
        // Saved because the segment call moves x and y, while a mark belongs where the character
        // began.
        int x0 = x;
        int y0 = y;
        DrawLineSegment(dc, paintDc, attrs, line, text, col, n, &x, &y, &rowInLine);
        dc->SelectObject(previous);

        BYTE kind = a.kind;
        bool mark = (kind == ATTR_SPACE && (m_options & EOPT_SHOWSPACE)) ||
                    (kind == ATTR_TAB && (m_options & EOPT_SHOWTAB)) ||
                    (kind == ATTR_WIDESPACE && (m_options & EOPT_SHOWWIDESPACE));
        // A changed y means the character was drawn in the next row, so the saved position no
        // longer fits it and the mark is left out.
        if (mark && y0 == y) {
            CCharWidthCache& cache = m_pData->m_disp.m_widthCache;
            // A tab's mark is sized from the letter x, so it keeps one shape however far the tab
            // reaches.
            WCHAR measured = kind == ATTR_TAB ? u'x' : text[col];
            int w = cache.GetAdvance(m_paintMeasure.get(), measured);
            int fh = m_fontHeight;
            int top = y0 + m_halfRowSpacing;
            if (top + fh >= m_textTop && x0 + w >= m_textLeft && x0 < rightLimit &&
                top < bottomLimit) {
                CPen* oldPen = dc->SelectObject(&EditDispGdi(m_pData->m_disp).m_markPen);
                if (kind == ATTR_SPACE) {
                    // The space mark is a shallow open bracket along the foot of the cell. A tab
                    // gets an angle pointing right, and a wide space a hollow box.
                    dc->MoveTo(x0, top + fh - 2);
                    dc->LineTo(x0, top + fh - 1);
                    dc->LineTo(x0 + w - 2, top + fh - 1);
                    dc->LineTo(x0 + w - 2, top + fh - 3);
                } else if (kind == ATTR_TAB) {
                    Line(dc, x0 + w - w / 4 - 1, top + fh / 2, x0 + w / 4, top + fh / 2 + fh / 4);
                    Line(dc, x0 + w - w / 4 - 1, top + fh / 2, x0 + w / 4, top + fh / 2 - fh / 4);
                } else {
                    dc->MoveTo(x0 + 1, top + 2);
                    dc->LineTo(x0 + w - 2, top + 2);
                    dc->LineTo(x0 + w - 2, top + fh - 2);
                    dc->LineTo(x0 + 1, top + fh - 2);
                    dc->LineTo(x0 + 1, top + 2);
                }
                dc->SelectObject(oldPen);
            }
        }
        col += n;
    }
    dc->SetBkColor(oldBk);
    // Finishes the row the text ended in. Rows completed before it were finished inside
    // DrawLineSegment.
    DrawRowEnd(dc, paintDc, attrs, line, rowInLine, y, x);
    for (POINT flash : m_pData->m_disp.m_flashPos)
        if (flash.y == line)
            InvertBracketFlash(dc, flash);
}

// Draws n characters from col and breaks them at the wrap offsets. With rows starting at 0, 10 and
// 20, col 8 and n 15 are drawn as 8 to 9, 10 to 19 and 20 to 22. x, y and rowInLine come back at
// the place where the next run begins.
void CEditCtrl::DrawLineSegment(CDC* dc, CDC* paintDc, CLineAttr* attrs, int line,
                                const WCHAR* text, int col, int n, int* x, int* y, int* rowInLine)
{
    const CEditLine* record = m_pData->GetLine(line);
    const int lastRow = DispRowCount(record) - 1;
    const int scrolledLeft = m_textLeft - GetScrollPosEx(SB_HORZ) * m_charWidth;
    const int bottomLimit = ClientHeight() - m_bottomMargin;
    const int right = ClientWidth();
    auto draw = [&](int from, int count) {
        if (count <= 0 || *y + m_lineHeight <= m_textTop)
            return;
        CRect rect(*x, *y, right, *y + m_lineHeight);
        DrawTextAt(dc, paintDc, text + from, count, rect);
        // Tabs in a run that starts inside the row reach the row's stops, as they were drawn.
        *x += MeasureTextWidthFrom(text + from, m_pData->m_disp.m_widthCache, m_paintMeasure.get(),
                                   count, *x - scrolledLeft);
    };
    // A run that stops exactly on a break stays in its row. The next run then starts by closing
    // that row and moving down.
    while (*rowInLine < lastRow && col + n > RowStart(line, *rowInLine + 1)) {
        int rowEnd = RowStart(line, *rowInLine + 1);
        // If the break falls inside a surrogate pair, the row ends one unit earlier, so both
        // halves are drawn together in the next row.
        if (rowEnd > col && IS_HIGH_SURROGATE(text[rowEnd - 1]))
            --rowEnd;
        draw(col, rowEnd - col);
        n -= rowEnd - col;
        col = rowEnd;
        DrawRowEnd(dc, paintDc, attrs, line, *rowInLine, *y, *x);
        ++*rowInLine;
        *y += m_lineHeight;
        *x = scrolledLeft;
        if (*y > bottomLimit)
            return;
    }
    draw(col, n);
}

void CEditCtrl::DrawTextAt(CDC* dc, CDC* paintDc, const WCHAR* text, int n, const RECT& rect)
{
    // The origin handed over is the scrolled left edge of the row, the same one DrawLineSegment
    // measures from, so that tabs are drawn and measured alike.
    DrawTextRun(kTabToStops, dc, paintDc, text, n, rect, m_pData->m_disp.m_widthCache,
                m_paintMeasure.get(), m_textLeft - GetScrollPosEx(SB_HORZ) * m_charWidth,
                ETO_OPAQUE, m_halfRowSpacing, 0);
}

// Completes one display row around its text: the space to the right, the line-end cell, then the
// margin with its bookmark, edit mark and line number. It expects x to be where the row's text
// ended.
void CEditCtrl::DrawRowEnd(CDC* dc, CDC*, CLineAttr* attrs, int line, int rowInLine, int y, int x)
{
    if (y < m_textTop)
        return;
    const CEditDispData& disp = m_pData->m_disp;
    const COLORREF* colors = disp.m_colors;
    const int right = ClientWidth();
    const CEditLine* record = m_pData->GetLine(line);
    const bool lastRow = rowInLine >= DispRowCount(record) - 1;
    COLORREF oldBk = dc->GetBkColor();
    if (x < right) {
        FillBackground(dc, CRect(std::max(x, m_textLeft), y, right, y + m_lineHeight),
                       colors[kColorBackground]);
        if (lastRow && x >= m_textLeft) {
            CRect cell(x, y, std::min(x + m_charWidth, right - m_rightMargin), y + m_lineHeight);
            // The cell after the text shows the line break as selected when the selection goes on
            // into a later line. A box selection holds no line breaks and is left out. A search
            // hit shows here only if the selection does not.
            if (!disp.m_boxSel && HasSelection() && disp.m_selStart.y <= line &&
                disp.m_selEnd.y > line)
                FillBackground(dc, cell, colors[7]);
            else if (attrs[record->GetLength()].flags & ATTR_SEARCHHIT)
                FillBackground(dc, cell, colors[6]);
            if (m_options & EOPT_SHOWLINEFEED) {
                // The last line has no line break, so it gets the end-of-text mark instead.
                if (line == m_pData->GetLineCount() - 1)
                    DrawEofMark(dc, x, y);
                else
                    DrawLineFeedMark(dc, x, y);
            }
        }
    }
    // The margin is painted after the text because text scrolled sideways starts left of
    // m_textLeft and has to be covered.
    FillBackground(dc, CRect(0, y, m_textLeft, y + m_lineHeight), colors[kColorBackground]);
    if (m_leftMargin > 1) {
        // The margin is shared by two bars. At a width of 10 the bookmark takes pixels 1 to 5, on
        // the first row only, and the edit mark takes 6 to 9 on each row of the line.
        if (rowInLine == 0 && (record->m_flags & LINE_BOOKMARK))
            FillBackground(dc, CRect(1, y, m_leftMargin / 2 + 1, y + m_lineHeight), colors[5]);
        if ((m_options & EOPT_EDITMARK) && m_pData->IsLineModified(line))
            FillBackground(dc, CRect(m_leftMargin / 2 + 1, y, m_leftMargin, y + m_lineHeight),
                           colors[1]);
    }
    if (m_options & EOPT_LINENUMBERS) {
        POINT caret = m_pData->m_caret;
        bool caretRow = false;
        // The caret's row is worked out just for the caret's own line, and in a wrapped line a
        // single row is highlighted.
        if (caret.y == line) {
            POINT shown;
            TextPosToDispPos(caret.x, caret.y, &shown, FALSE);
            caretRow = shown.y == FirstDispRow(line) + rowInLine;
        }
        if (caretRow)
            FillBackground(dc, CRect(m_leftMargin, y, m_textLeft - m_digitWidth, y + m_lineHeight),
                           colors[7]);
        if (rowInLine == 0) {
            std::u16string number;
            for (char c : std::to_string(line + 1))
                number += static_cast<char16_t>(c);
            int len = static_cast<int>(number.size());
            // Aligns the number to the right with one digit of space before it: with 4 digits
            // reserved, 42 starts 3 digit widths in. Lines count from 0 internally, hence the + 1
            // above.
            int nx = (m_lineNumberDigits - len + 1) * m_digitWidth + m_leftMargin;
            dc->SetBkColor(caretRow ? colors[7] : colors[kColorBackground]);
            dc->SetTextColor(
                caretRow ? ((m_options & EOPT_KEEPSELCOLOR) ? colors[1] : colors[1] ^ kInvert)
                         : colors[8]);
            CFont* previous = dc->SelectObject(&m_font);
            dc->TextOut(nx, y + m_halfRowSpacing, number.data(), len);
            dc->SelectObject(previous);
        }
        CPen* oldPen = dc->SelectObject(&EditDispGdi(m_pData->m_disp).m_rulerPen);
        int rx = m_textLeft - m_charWidth / 2 - 1;
        Line(dc, rx, y, rx, y + m_lineHeight);
        dc->SelectObject(oldPen);
    }
    dc->SetBkColor(oldBk);
}

// Draws an arrow pointing down, a stem with two barbs. With a font height of 16 the stem runs from
// y + 4 to y + 12, and the barbs end at y + 8.
void CEditCtrl::DrawLineFeedMark(CDC* dc, int x, int y)
{
    int w = m_pData->m_disp.m_widthCache.GetAdvance(m_paintMeasure.get(), u'x');
    int fh = m_fontHeight;
    if (y + fh < m_textTop || x + 2 * w < m_textLeft || x >= ClientWidth() - m_rightMargin ||
        y >= ClientHeight() - m_bottomMargin)
        return;
    CPen* oldPen = dc->SelectObject(&EditDispGdi(m_pData->m_disp).m_markPen);
    int h = x + w / 2 + 1;
    int foot = y + fh - fh / 8 - 2;
    Line(dc, h, y + fh / 8 + 2, h, foot);
    Line(dc, h, foot, h + w / 2, foot - fh / 4);
    Line(dc, h, foot, x + 1, foot - fh / 4);
    dc->SelectObject(oldPen);
}

// Draws an arrow pointing left that spans about two characters, with its tip near x and both barbs
// a quarter of the font height away from the shaft.
void CEditCtrl::DrawEofMark(CDC* dc, int x, int y)
{
    int w = m_pData->m_disp.m_widthCache.GetAdvance(m_paintMeasure.get(), u'x');
    int fh = m_fontHeight;
    if (y + fh < m_textTop || x + 2 * w < m_textLeft || x >= ClientWidth() - m_rightMargin ||
        y >= ClientHeight() - m_bottomMargin)
        return;
    CPen* oldPen = dc->SelectObject(&EditDispGdi(m_pData->m_disp).m_markPen);
    int mid = y + fh / 2;
    int left = x + w / 4 + 1;
    Line(dc, x + 2 * w - m_charWidth / 4 - 3, mid, left, mid);
    Line(dc, left, mid, left + w / 2, mid + fh / 4);
    Line(dc, left, mid, left + w / 2, mid - fh / 4);
    dc->SelectObject(oldPen);
}

void CEditCtrl::DrawCaretLine(CDC* dc)
{
    CEditDispData& disp = m_pData->m_disp;
    // This is the bottom pixel line of the caret's row. With m_textTop 20, rows of 16 pixels and
    // the caret two rows below the top, it is 20 + 48 - 1 = 67.
    int y = m_textTop + (disp.m_caretDispRow - GetScrollPosEx(SB_VERT) + 1) * m_lineHeight - 1;
    if (y <= m_textTop || y > ClientHeight())
        return;
    int right = ClientWidth();
    // With a fixed wrap column the line stops there, shifted by the horizontal scroll.
    if (disp.m_wrapMode == 2)
        right =
            std::min(right, m_textLeft + (disp.m_wrapCols - GetScrollPosEx(SB_HORZ)) * m_charWidth);
    CPen* oldPen = dc->SelectObject(&EditDispGdi(disp).m_rulerPen);
    Line(dc, m_textLeft, y, right, y);
    dc->SelectObject(oldPen);
}

// Inverts the cell of one character, found by way of its display row so that wrapping and
// scrolling are taken into account. Inverting the same pixels twice restores them, so a cell must
// be inverted once for each time it is drawn.
void CEditCtrl::InvertBracketFlash(CDC* dc, POINT pos)
{
    if (pos.y < 0 || pos.y >= m_pData->GetLineCount() || pos.x < 0 ||
        pos.x >= m_pData->GetLineLength(pos.y))
        return;
    POINT shown;
    TextPosToDispPos(pos.x, pos.y, &shown, FALSE);
    POINT at;
    DispPosToClient(&at, shown.x, shown.y);
    int w = m_pData->m_disp.m_widthCache.GetAdvance(m_paintMeasure.get(),
                                                    m_pData->GetCharAt(pos.y, pos.x));
    CRect cell(at.x, at.y + m_halfRowSpacing, at.x + w, at.y + m_halfRowSpacing + m_fontHeight);
    dc->InvertRect(&cell);
}

void CEditCtrl::FillBackground(CDC* dc, const RECT& rect, COLORREF color)
{
    dc->FillSolidRect(&rect, color);
}

// Works in blocks of ten columns and in two passes: backgrounds and numbers first, then the rule
// and its ticks on top of them.
void CEditCtrl::DrawRuler(CDC* dc, CDC* paintDc)
{
    if (!(m_options & EOPT_RULER))
        return;
    const CEditDispData& disp = m_pData->m_disp;
    const COLORREF* colors = disp.m_colors;
    const int right = ClientWidth() - m_rightMargin;
    if (!RectVisibleIn(paintDc, CRect(0, 0, right, m_textTop)))
        return;
    CEditDispData& shared = m_pData->m_disp;
    const int top = m_topMargin;
    const int rule = m_textTop - 3;
    const int start = m_textLeft - GetScrollPosEx(SB_HORZ) * m_charWidth;
    const int blockWidth = 10 * m_charWidth;
    POINT caret = {0, 0};
    // The system caret's position is used only if the caret belongs to this view. Otherwise x
    // stays 0, and the highlighted cell falls in the left part that is cleared at the end when the
    // margin covers it.
    if (GetCaretOwner() == this)
        ::GetCaretPos(&caret);
    const int cellLeft = caret.x + 1;
    const int cellRight = std::min(right, caret.x + m_charWidth);
    const int wrapCols = disp.m_wrapCols;
    const COLORREF caretText = (m_options & EOPT_KEEPSELCOLOR) ? colors[1] : colors[1] ^ kInvert;
    int end = start;
    for (int block = 0; block <= wrapCols && start + block * m_charWidth < right; block += 10) {
        int left = start + block * m_charWidth;
        CRect area(left, top, std::min(left + blockWidth, right), m_textTop - 2);
        FillBackground(dc, area, colors[kColorBackground]);
        // This is the part of the caret's cell that lies in the block; left is not less than right
        // when they do not meet. The caret may straddle two blocks, and each then fills its own
        // share.
        CRect cell(std::max(cellLeft, area.left), top, std::min(cellRight, area.right), rule);
        if (cell.left < cell.right)
            FillBackground(dc, cell, colors[7]);
        std::string digits = std::to_string(block);
        for (std::size_t i = 0; i < digits.size(); ++i) {
            int dx = left + 2 + static_cast<int>(i) * m_charWidth;
            WCHAR d = static_cast<WCHAR>(digits[i]);
            // A digit takes the highlight colours if its left edge is inside the caret's cell.
            bool inCell = dx >= cellLeft && dx < cellRight;
            dc->SetBkColor(inCell ? colors[7] : colors[kColorBackground]);
            dc->SetTextColor(inCell ? caretText : colors[8]);
            dc->TextOut(dx, top, &d, 1);
        }
        end = area.right;
    }
    CPen* oldPen = dc->SelectObject(&EditDispGdi(shared).m_rulerPen);
    for (int block = 0; block <= wrapCols && start + block * m_charWidth < right; block += 10) {
        int left = start + block * m_charWidth;
        int ruleEnd = std::min(left + blockWidth, right);
        // Cuts the rule off at the wrap column. For 84 columns the block at 80 gets a rule of 4
        // characters plus one pixel, which includes the foot of the last tick because LineTo
        // leaves out its end point.
        if (wrapCols - block < 10)
            ruleEnd = std::min(ruleEnd, left + 1 + (wrapCols % 10) * m_charWidth);
        Line(dc, left, rule, ruleEnd, rule);
        Line(dc, left, top, left, rule);
        for (int c = 1; c <= 9 && block + c <= wrapCols; ++c) {
            int tx = left + c * m_charWidth;
            if (tx >= right)
                break;
            // The fifth column's tick is half a row high and the others a quarter, while the start
            // of a block has a line of full height.
            int len = c == 5 ? m_lineHeight / 2 : m_lineHeight / 4;
            Line(dc, tx, rule, tx, rule - len);
        }
    }
    FillBackground(dc, CRect(0, rule + 1, right, m_textTop), colors[kColorBackground]);
    // Blocks scrolled to the left have drawn numbers and ticks over the margin. They are cleared
    // here, which takes the rule with them, so the next line draws that part again.
    FillBackground(dc, CRect(0, 0, m_textLeft, m_textTop), colors[kColorBackground]);
    Line(dc, m_leftMargin, rule, m_textLeft, rule);
    if (end < ClientWidth())
        FillBackground(dc, CRect(end, 0, ClientWidth(), m_textTop), colors[kColorBackground]);
    dc->SelectObject(oldPen);
}
