// The open command: the file prompt with its encoding choice, then the document loaded in the
// encoding chosen there.
#include "app/pevrane_app.h"
#include "document/doc_file_prompt.h"
#include "document/open_encoding.h"
#include "text/text_file.h"

void CPevraneApp::OnOpenFileWithEncoding()
{
    CString path;
    int kanjiCode = KANJI_CODE_AUTO;
    CDocTemplate* docTemplate = GetDocTemplates().empty() ? nullptr : GetDocTemplates()[0].get();
    if (!PromptDocFileName(path, kOpenTitle, 0, TRUE, docTemplate, &kanjiCode, nullptr))
        return;
    const int previous = g_open_encoding;
    g_open_encoding = kanjiCode;
    OpenDocumentFile(path);
    g_open_encoding = previous;
}
