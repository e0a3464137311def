// The per-thread last error and the texts of the codes this program's platform calls set.
#include "platform/base/last_error.h"

#include <string>

namespace {

// Holds one code per thread and turns codes into text. Reading the code does not clear it, so it
// stays until the same thread sets another. SystemErrorText works from its argument alone and
// leaves the stored code untouched.
thread_local DWORD t_last_error = ERROR_SUCCESS;

struct ErrorText {
    DWORD code;
    const char16_t* text;
};

const ErrorText kTexts[] = {
    {ERROR_SUCCESS, u"正常に終了しました。"},
    {ERROR_ACCESS_DENIED, u"アクセスが拒否されました。"},
    {ERROR_NOT_ENOUGH_MEMORY, u"メモリが不足しています。"},
    {ERROR_WRITE_FAULT, u"書き込みに失敗しました。"},
    {ERROR_PRINT_CANCELLED, u"印刷が取り消されました。"},
    {ERROR_INVALID_PARAMETER, u"パラメータが正しくありません。"},
    {ERROR_OPEN_FAILED, u"ファイルを開けませんでした。"},
    {ERROR_DISK_FULL, u"ディスクに十分な空き領域がありません。"},
    {ERROR_CANCELLED, u"操作は取り消されました。"},
    {ERROR_INVALID_PRINTER_NAME, u"プリンタ名が正しくありません。"},
};

} // namespace

DWORD GetLastError()
{
    return t_last_error;
}

void SetLastError(DWORD code)
{
    t_last_error = code;
}

std::u16string SystemErrorText(DWORD code)
{
    for (const ErrorText& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    // Decimal digits are ASCII, so widening each char gives the same character; code 5000 ends in
    // "5000".
    const std::string digits = std::to_string(code);
    return u"エラー " + std::u16string(digits.begin(), digits.end());
}
