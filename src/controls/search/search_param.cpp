// The search record's one instance, built before any window exists.
#include "controls/search/search_param.h"

SearchParam g_search_param;
