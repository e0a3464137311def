// A query result shown as a user's run shows it: the program's login with its date model, and
// the bench query fetched into a document's dataset and handed to its grid views.
#pragma once

class CPevraneDoc;

// Logs in to the bench database as the program does: after a login it sets the session's date
// model of its options (NLS_DATE_FORMAT, "YYYY-MM-DD" unless the user changed it), in which
// every date of a result is then written.
void ProgramLogin();

// Runs the bench query into the document's result and shows it in its grid views, as a run
// does; the rows fetched.
long long ShowBenchResult(CPevraneDoc& doc);
