// TempDataset: a dataset that a routine fills for itself and frees on every way out, as the
// dictionary helpers do with the partial results they combine; and emptying a dataset for a
// query that fills it again. Same threads as any dataset.
#pragma once

#include "oracle/oci_dataset.h"

#include <memory>

struct TempDatasetDeleter {
    void operator()(oci_dataset* ds) const { oci_delete_dataset(&ds); }
};
using TempDataset = std::unique_ptr<oci_dataset, TempDatasetDeleter>;

// Null when out of memory.
inline TempDataset make_temp_dataset()
{
    return TempDataset(oci_init_dataset(nullptr));
}

// Frees everything the dataset holds and zeroes it, ready to be filled again.
inline void oci_empty_dataset(oci_dataset* ds)
{
    oci_free_dataset(ds);
    *ds = oci_dataset{};
}
