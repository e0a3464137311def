// Test texts for the SQL completion tests: SQL with "|" where the caret stands, loaded into a
// text model that uses the SQL tokenizer, with its comment state computed as the editor does.
#pragma once

#include <string_view>

class CEditData;

// Rows are separated by "\n"; the text must hold exactly one "|".
void SetSqlText(CEditData& data, std::u16string_view withCaret);
