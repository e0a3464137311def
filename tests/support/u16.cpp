/*
 * Converts UTF-16 to UTF-8 by calling u16_to_utf8 for the tests.
 */
#include "support/u16.h"

#include "platform/base/utf8.h"

std::string to_utf8(const std::u16string& s)
{
    return u16_to_utf8(s);
}
