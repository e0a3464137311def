// The options that shape generated DDL, set to their defaults for a test and put back after it.
#pragma once

#include "settings/option_data.h"

// Holds six fields of the global g_option for its own lifetime, so instances that overlap must end
// in reverse order of creation.
class DdlOptions {
public:
    // The member initializers have read the old values before this body overwrites them.
    DdlOptions()
    {
        g_option.OBJECT_NAME_FORMAT = 1;
        g_option.GET_GRANT_SQL = 1;
        g_option.GET_BODY_SQL = 0;
        g_option.STORAGE_FORMAT = 0;
        g_option.COPY_QUOTED_NAME = 0;
        g_option.COPY_LOWER_NAME = 0;
    }
    ~DdlOptions()
    {
        g_option.OBJECT_NAME_FORMAT = m_nameFormat;
        g_option.GET_GRANT_SQL = m_grants;
        g_option.GET_BODY_SQL = m_bodies;
        g_option.STORAGE_FORMAT = m_storage;
        g_option.COPY_QUOTED_NAME = m_quoted;
        g_option.COPY_LOWER_NAME = m_lower;
    }
    // A copy's destructor would write the saved values back a second time, undoing changes made in
    // between.
    DdlOptions(const DdlOptions&) = delete;
    DdlOptions& operator=(const DdlOptions&) = delete;

private:
    // Read at construction: a 0 here becomes 1 in the constructor and 0 again in the destructor.
    int m_nameFormat = g_option.OBJECT_NAME_FORMAT;
    int m_grants = g_option.GET_GRANT_SQL;
    int m_bodies = g_option.GET_BODY_SQL;
    int m_storage = g_option.STORAGE_FORMAT;
    int m_quoted = g_option.COPY_QUOTED_NAME;
    int m_lower = g_option.COPY_LOWER_NAME;
};
