// The main database session of the program: made at login, ended at logout by the connection
// code of the application; the statement runners, the LOB downloads and the dictionary
// routines work on it. Written on the UI thread while no worker runs; read by the SQL worker
// while it runs a request.
#pragma once

struct oci_session;

// Null while not connected.
extern oci_session* g_session;
