// The result text that copies its insertions into an attached file, segment by segment, each
// line end (CR LF, lone LF or lone CR) replaced by the file's own.
#include "document/log_edit_data.h"

#include "text/text_file.h"

void CLogEditData::AttachFile(CTextFile* file)
{
    m_file = file;
    m_fileAttached = 1;
}

int CLogEditData::InsertText(std::u16string_view text, int resetColumnMemory)
{
    if (m_fileAttached != 0) {
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u'\r' && text[i] != u'\n')
                continue;
            if (i > start)
                m_file->Write(text.data() + start, i - start);
            m_file->Write(m_file->GetLineEndStr());
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        if (start < text.size())
            m_file->Write(text.data() + start, text.size() - start);
    }
    return CEditData::InsertText(text, resetColumnMemory);
}
