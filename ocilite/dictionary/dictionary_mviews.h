// The dictionary of materialized views and their logs: the catalog table of the properties the
// snapshot table lacks, and the MVIEWS and MVIEW_LOGS view families.
#pragma once

#include <vector>

#include "dictionary_family.h"

namespace ocilite {

extern const char kMviewTables[];
const std::vector<DictionaryFamily>& mview_families();

} // namespace ocilite
