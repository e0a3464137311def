// The one letter-case rule of the program: ASCII A-Z and the full-width capitals fold to their
// small letters, everything else stays. Shared by the text routines (wstr_fold_case) and the
// file services that match names on disk ignoring case.
#pragma once

inline unsigned fold_case(unsigned cp)
{
    if (cp <= 0x80)
        return (cp >= u'A' && cp <= u'Z') ? cp + 0x20 : cp;
    if (cp >= 0xFF21 && cp <= 0xFF3A)
        return cp + 0x20;
    return cp;
}
