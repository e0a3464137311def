// Declared in core, but defined in session: the reach-up the link check must find.
#pragma once

int open_sessions();
int sessions_doubled();
