// The SQL document: a new document's state, loading with detection and saving back in the
// same format, the blank-row skip, and hint batches reaching the views in order.
#include "document/open_encoding.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "oracle/oci_dataset.h"
#include "platform/base/archive.h"
#include "platform/base/utf8.h"
#include "platform/ui/view.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"
#include "text/line_end.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the SQL document without a window: its defaults, a load and save through Serialize, the
// blank-row search, and hints passing from DispatchViewHint through the document to an attached
// view. Loading stores the detected encoding and line end in the document, and saving reads them
// back from there, so the round trip must give the same bytes. The hint test attaches a recording
// view and compares the exact sequence it received.
TEST(PevraneDocTest, NewDocumentIsEmptyAndSavesAsShiftJisWithCrLf)
{
    CPevraneDoc doc;
    EXPECT_EQ(doc.m_sqlText.IsEmpty(), 1);
    EXPECT_EQ(doc.m_resultText.IsEmpty(), 1);
    ASSERT_NE(doc.m_dataset, nullptr);
    EXPECT_EQ(doc.m_dataset->row_cnt, 0);
    EXPECT_EQ(doc.m_dataset->col_cnt, 0);
    EXPECT_EQ(doc.m_gridData.GetDataset(), doc.m_dataset);
    EXPECT_EQ(doc.m_swapGridData.GetSource(), &doc.m_gridData);
    EXPECT_EQ(doc.GetActiveGridData(), &doc.m_gridData);
    EXPECT_TRUE(doc.m_bindVars.empty());
    EXPECT_TRUE(doc.m_bindValues.empty());
    EXPECT_EQ(doc.m_kanjiCode, KANJI_CODE_SJIS);
    EXPECT_EQ(doc.m_lineEnd, LINE_END_CRLF);
    EXPECT_EQ(doc.m_isLogFile, 0);
    EXPECT_EQ(doc.m_sqlBuffer.GetKind(), SQL_KIND_NONE);
    // The SQL text keeps every undo step: 200 edits undo back to the empty text.
    for (int i = 0; i < 200; ++i)
        doc.m_sqlText.InsertText(u"x");
    for (int i = 0; i < 200; ++i)
        doc.m_sqlText.Undo();
    EXPECT_EQ(doc.m_sqlText.IsEmpty(), 1);
    EXPECT_EQ(doc.m_sqlText.IsModified(), 0);
}

TEST(PevraneDocTest, LoadingWithDetectionKeepsTheFormatThatSavingWritesBack)
{
    ProfileSandbox sandbox;
    const std::string in = sandbox.folder() + "in.sql";
    const std::string out = sandbox.folder() + "out.sql";
    // "select '表' from dual;" and a second row, in EUC-JP with LF line ends.
    const std::string bytes = "select '\xC9\xBD' from dual;\nselect 1 from dual;\n";
    write_file_bytes(in, bytes);

    CPevraneDoc doc;
    // Detection is requested through this global, which has to be set before Serialize reads the
    // file.
    g_open_encoding = KANJI_CODE_AUTO;
    {
        // The archive is declared after the file, so it is destroyed first, while the file is
        // still open.
        CFile file;
        ASSERT_TRUE(file.Open(utf8_to_u16(in).c_str(), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
    }
    EXPECT_EQ(doc.m_kanjiCode, KANJI_CODE_EUC);
    EXPECT_EQ(doc.m_lineEnd, LINE_END_LF);
    // Shows that the two EUC-JP bytes became one character, not merely that the encoding was named
    // correctly.
    EXPECT_EQ(to_utf8(doc.m_sqlText.GetLineText(0)), "select '表' from dual;");
    {
        CFile file;
        ASSERT_TRUE(file.Open(utf8_to_u16(out).c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        // Closed explicitly so that a failed write is reported; the file itself closes at the end
        // of the block, before its bytes are read back.
        ASSERT_TRUE(ar.Close());
    }
    EXPECT_EQ(read_file_bytes(out), bytes);
}

TEST(PevraneDocTest, SkipBlankLinesStopsAtTheFirstRowWithAnyCharacter)
{
    CPevraneDoc doc;
    doc.m_sqlText.SetText(u"\n\n  \nselect 1\n\n");
    struct Case {
        int start;
        int expected;
    };
    // Rows 0 and 1 are empty and row 2 holds two spaces, which count as characters, so a search
    // from 0 stops at 2. From 4 only empty rows follow and the result is 6, the row count. A start
    // at or past the end comes back unchanged, as 6 and 9 show.
    const Case kCases[] = {{0, 2}, {2, 2}, {3, 3}, {4, 6}, {6, 6}, {9, 9}};
    for (const Case& c : kCases)
        EXPECT_EQ(doc.SkipBlankLines(c.start), c.expected) << c.start;
    CEditData other;
    other.SetText(u"\n\n");
    // The optional second argument replaces the document's own text; with three empty rows the
    // result is again the row count.
    EXPECT_EQ(doc.SkipBlankLines(0, &other), other.GetLineCount());
}

// Records the hints a view receives, with the text of the text-carrying ones.
class HintRecorder : public CView {
public:
    void OnUpdate(CView*, LPARAM hint, void* object) override
    {
        std::string entry = std::to_string(hint);
        // Only this hint is known here to carry text, so the object of the others is not touched.
        if (hint == HINT_OUTPUT_APPEND)
            entry += ":" + to_utf8(static_cast<const WCHAR*>(object));
        m_hints.push_back(entry);
    }
    std::vector<std::string> m_hints;
};

TEST(ViewHintsTest, BatchesReachTheViewsPairByPairInOrder)
{
    CPevraneDoc doc;
    // The document is on the stack and must not delete itself when its last view goes.
    doc.m_bAutoDelete = FALSE;
    HintRecorder view;
    doc.AddView(&view);
    const ViewHint inner[] = {{HINT_STATUS_TEXT, nullptr}, {HINT_BATCH_END, nullptr}};
    // A batch has no count and runs up to HINT_BATCH_END, which is not passed on. The nested batch
    // is delivered in its place, then the outer one continues with the separator; the clear after
    // the end mark must not arrive.
    ViewHint batch[] = {{HINT_OUTPUT_BEGIN, nullptr},
                        {HINT_OUTPUT_APPEND, const_cast<char16_t*>(u"select 1")},
                        {HINT_BATCH, const_cast<ViewHint*>(inner)},
                        {HINT_OUTPUT_SEPARATOR, nullptr},
                        {HINT_BATCH_END, nullptr},
                        {HINT_OUTPUT_CLEAR, nullptr}};
    DispatchViewHint(&doc, HINT_BATCH, batch);
    DispatchViewHint(&doc, HINT_GRID_CHANGED, nullptr);
    const std::vector<std::string> expected = {"1302", "1301:select 1", "1305", "1304", "1402"};
    EXPECT_EQ(view.m_hints, expected);
}

} // namespace
