// The close-all state.
#include "document/close_all_state.h"

int g_close_all_state = CLOSE_ALL_STATE_NONE;
