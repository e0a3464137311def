// The layer's writes into a caller's message buffer: OCI_MSG_LEN units, or none when the
// caller passed null. One text for a failed allocation, so that every path says it alike.
#pragma once

#include "platform/base/win_types.h"

inline constexpr char16_t OCI_NO_MEMORY_TEXT[] = u"メモリ確保に失敗しました\n";

void oci_put_msg(WCHAR* msg, const WCHAR* text);
// oci_put_msg of OCI_NO_MEMORY_TEXT.
void oci_put_no_memory(WCHAR* msg);
