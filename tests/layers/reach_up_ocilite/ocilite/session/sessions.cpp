/*
 * Reduces sessions_doubled() to a flag: 1 when positive, otherwise 0.
 */
#include "counter.h"

int open_sessions() { return sessions_doubled() > 0 ? 1 : 0; }
