// The engine keeps a transaction's read of each file at the commit it first read there, to the
// transaction's end; the server reads, at each statement, what was committed before that
// statement began, and restarts a write that waited for another's lock on the rows as they are
// then. A file the transaction has only read can have its read moved to the newest commit where no
// other statement of the session still reads from it; a file it wrote holds the newest already.
// Files not in WAL mode, and the dictionary's, keep their reads. Call under the session's call.
#pragma once

namespace ocilite {

struct Conn;

// Moves c's read of each schema file its open transaction has only read, and that another
// session has committed to since, to that file's newest commit. True when any moved; false when
// none did, also because another statement of c still reads.
bool read_newest_commits(Conn& c);

} // namespace ocilite
