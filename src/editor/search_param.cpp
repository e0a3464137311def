// The search record's one instance, built before any window exists.
#include "editor/search_param.h"

SearchParam g_search_param;
