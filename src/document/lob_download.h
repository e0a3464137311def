// Saving the value of one LOB cell of the result grid to a file: BLOB and BFILE values byte for
// byte, CLOB values as text in the encoding the user chooses. The grid view's LOB commands call
// them on the UI thread; the reads go through the main session.
#pragma once

struct oci_lob_info;

// The closing message box's result, or 0 when the save prompt was cancelled. A BFILE proposes
// its own file name (without any folder part).
int DownloadLobToFile(oci_lob_info* lob);
// A NULL value asks nothing. Line ends are written as the value holds them.
void SaveClobToFile(oci_lob_info* lob);
