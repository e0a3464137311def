// The text PL/SQL wrote with DBMS_OUTPUT, printed after each statement of a run: read in blocks
// until the server says nothing is left, gathered into one buffer and appended as one text.
// Also the re-enabling of the output after the server discarded the package state. Runs on the
// execution worker; the buffer belongs to one run's statement loop.
#pragma once

#include "document/exec_worker_link.h"

#include <string>

// Gathers one statement's output. Starts with room for 32 KB and grows by doubling; a buffer
// that reached 4 MB gives its memory back once the text is sent.
class OutputTextBuffer {
public:
    OutputTextBuffer();
    // False when the chunk could not be kept (out of memory): the chunk is dropped.
    bool Append(const WCHAR* text, size_t length);
    const std::u16string& Text() const { return m_text; }
    // Empties the text; shrinks back to the starting room after a very large output.
    void Release();
    size_t CapacityBytes() const { return m_capacityBytes; }

private:
    std::u16string m_text;
    size_t m_capacityBytes;
};

// Reads the pending output of the main session into buffer and appends it to the result text,
// queued for the views when mayQueue (ExecWorkerLink::QueueViews). 0, or the reader's code after
// its message was printed (the run ends then).
int PrintServerOutput(ExecWorkerLink* link, OutputTextBuffer* buffer, bool mayQueue);
// After a statement failed with ORA-04068 while the output is on: enable it again, since the
// discarded package state switched it off.
void RestoreServerOutputAfterDiscard(const WCHAR* message);
