// CLogEditData: the result text of a document (what every run prints), which can also copy
// what is inserted into an attached text file, line ends converted to the file's own; a
// script's save_file and the result export of a download capture a run's output this way.
// The file is not owned: whoever attaches it detaches, closes and deletes it. UI thread, or
// the execution worker inside its synchronous messages.
#pragma once

#include "text/edit_data.h"

class CTextFile;

class CLogEditData : public CEditData {
public:
    using CEditData::InsertText;
    // Writes the text to the attached file first, then inserts it as the base does.
    int InsertText(std::u16string_view text, int resetColumnMemory = 1) override;

    void AttachFile(CTextFile* file);
    void DetachFile() { m_fileAttached = 0; }
    int IsFileAttached() const { return m_fileAttached; }
    CTextFile* GetFile() const { return m_file; }

private:
    int m_fileAttached = 0;
    CTextFile* m_file = nullptr;
};
