/*
 * Words the messages about characters a kanji code cannot hold, and settles how a file written
 * with such losses ends. The refusal and the question are built on one shared description, so both
 * give the same count, row and characters. The question comes after the writing but before Close,
 * while Abort can still drop the file.
 */
#include "document/lost_chars.h"

#include "platform/base/message_box.h"
#include "text/text_file.h"

const WCHAR* KanjiCodeText(int code)
{
    switch (code) {
    case KANJI_CODE_SJIS:
        return u"SJIS";
    case KANJI_CODE_EUC:
        return u"EUC";
    case KANJI_CODE_JIS:
        return u"JIS";
    case KANJI_CODE_UNICODE:
        return u"UNICODE";
    case KANJI_CODE_UTF8:
        return u"UTF8";
    case KANJI_CODE_UNICODE_NOBOM:
        return u"UNICODE(no sig.)";
    case KANJI_CODE_UTF8N:
        return u"UTF8(no sig.)";
    case KANJI_CODE_UTF16BE:
        return u"UTF16BE";
    case KANJI_CODE_UTF16BE_NOBOM:
        return u"UTF16BE(no sig.)";
    default:
        return u"";
    }
}

CString DescribeLostChars(int kanjiCode, const UnencodableChars& lost)
{
    CString where;
    // firstRow counts from 0 and the user's rows from 1, so 2 is shown as row 3; a negative row
    // leaves the phrase empty.
    if (lost.firstRow >= 0)
        where.Format(u"（最初は %d 行目）", lost.firstRow + 1);
    CString message;
    message.Format(u"%s では保存できない文字が %lld 個あります%s。\n%s", KanjiCodeText(kanjiCode),
                   lost.count, where.GetString(), DescribeUnencodableChars(lost).c_str());
    return message;
}

CString LostCharsRefusal(int kanjiCode, const UnencodableChars& lost)
{
    return DescribeLostChars(kanjiCode, lost) + u"\n\n文字コードを変えてから保存してください。";
}

TextFileEnd EndTextFileAsking(CTextFile& file)
{
    if (file.GetLostChars().count > 0) {
        const CString question = DescribeLostChars(file.GetKanjiCode(), file.GetLostChars()) +
                                 u"\n\nこれらを「?」に置き換えて保存しますか？";
        // Only an explicit yes goes on to Close; any other answer drops the file.
        if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
            file.Abort();
            return TextFileEnd::kDeclined;
        }
    }
    return file.Close() ? TextFileEnd::kSaved : TextFileEnd::kFailed;
}
