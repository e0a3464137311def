// A view of a document in a shown top-level frame, as a document window holds it, for the
// benches that time the program's own painting.
#pragma once

#include "document/pevrane_doc.h"
#include "platform/ui/view.h"

#include <string>

class CFrameWnd;
class CPevraneApp;
class CSQLEditView;

#include <QApplication>

// Adds view to doc and makes frame (frameRect) with view inside it (viewRect); the document is
// the caller's to delete. False when a window cannot be made.
bool ShowDocumentView(CPevraneDoc& doc, CWnd& frame, CView& view, const CRect& frameRect,
                      const CRect& viewRect);

// The SQL editor view of the active document of frame, that document in *doc (when doc is not
// null); null when there is none.
CSQLEditView* ActiveEditorView(CFrameWnd* frame, CPevraneDoc** doc = nullptr);

// Answers every question OK, and the file dialog of File → Open with file.
void AnswerFileOpenWith(const std::u16string& file);

// Starts app as a person starts the program on the bench database, logged in as its user, with
// its settings and data in home; false (said on stderr) when it is not then logged in.
bool StartProgramOnBench(CPevraneApp& app, const std::string& home);

// The Qt application of a bench's child run, which has no command line of its own to give it.
class BenchApplication {
public:
    explicit BenchApplication(const char* name) : m_argv{const_cast<char*>(name), nullptr} {}

private:
    int m_argc = 1;
    char* m_argv[2];
    QApplication m_app{m_argc, m_argv};
};
