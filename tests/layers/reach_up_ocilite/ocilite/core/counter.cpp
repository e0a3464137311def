/*
 * Returns twice what open_sessions() reports, asking anew on each call.
 */
#include "counter.h"

int sessions_doubled() { return 2 * open_sessions(); }
