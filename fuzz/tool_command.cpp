// Harness: the tool-command interpreter of script runs. The input (UTF-8) is lines of a script,
// each run as a tool line ("!" and the command words, DESC, ...) of a document connected to a
// database of the harnesses' own, with get_source reaching the DDL generator. Commands that
// reach files, the connection or the program (connect, disconnect, save_grid_data, save_file,
// data_export, exit_program) are passed over: the rest must answer every line without a fault.
#include <algorithm>
#include <string>

#include "document/object_source_generator.h"
#include "document/pevrane_doc.h"
#include "document/sql_exec_param.h"
#include "document/tool_command.h"
#include "document/tool_handlers.h"
#include "harnesses.h"
#include "objects/ddl_generator.h"
#include "platform/base/utf8.h"
#include "tests/support/quiet_worker_link.h"
#include "text/wstr.h"

namespace {

constexpr int kMaxLines = 8;
constexpr int kCommandWordChars = 127;

// The cancel dialog's side of a run that asks nothing and shows nothing.
class SilentLink : public QuietWorkerLink {
public:
    void UpdateViews(LPARAM, void*) override {}
};

bool PassedOver(const std::u16string& line)
{
    CString word;
    ReadToolWord(!line.empty() && line[0] == u'!' ? line.c_str() + 1 : line.c_str(), &word,
                 kCommandWordChars);
    for (const WCHAR* command : {u"connect", u"disconnect", u"save_grid_data", u"save_file",
                                 u"data_export", u"exit_program"})
        if (wstr_icmp(word, command) == 0)
            return true;
    return false;
}

} // namespace

int fuzz_tool_command(const uint8_t* data, size_t size)
{
    fuzz_main_session_tns();
    static CPevraneDoc& doc = *new CPevraneDoc;
    static const bool generator_set = (SetObjectSourceGenerator(create_object_source), true);
    (void)generator_set;
    const std::u16string text = utf8_to_u16(std::string(reinterpret_cast<const char*>(data), size));
    SilentLink link;
    size_t start = 0;
    for (int n = 0; n < kMaxLines && start <= text.size(); ++n) {
        const size_t end = std::min(text.find(u'\n', start), text.size());
        const std::u16string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find(u'\0') != std::u16string::npos || PassedOver(line))
            continue;
        SqlExecParam param;
        param.doc = &doc;
        param.link = &link;
        exec_macro_command(&doc, line.c_str(), &link, &param);
    }
    doc.m_bindVars.clear();
    doc.m_bindValues.clear();
    return 0;
}
