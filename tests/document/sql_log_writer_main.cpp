// A second program for the SQL log tests, standing in for another running instance:
//   sql_log_writer write FOLDER ID COUNT   appends COUNT entries as user "wID" to FOLDER's log
//   sql_log_writer hold MARKER              takes the log mutex, creates MARKER, waits for ever
// Exit code 0 when every entry was written.
#include "document/sql_logger.h"
#include "platform/base/named_mutex.h"
#include "platform/base/utf8.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
        NamedMutex mutex(kSqlLogMutexName);
        NamedMutex::Hold hold = mutex.Lock();
        if (!hold.owns())
            return 2;
        if (FILE* marker = std::fopen(argv[2], "w"))
            std::fclose(marker);
        for (;;)
            pause();
    }
    if (argc != 5 || std::strcmp(argv[1], "write") != 0)
        return 2;
    CSqlLogger logger(0);
    logger.SetLogDir(utf8_to_u16(argv[2]).c_str());
    const std::u16string user = u"w" + utf8_to_u16(argv[3]);
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        const std::u16string sql = u"select " + utf8_to_u16(std::to_string(i)) +
                                   u" as n,\n       'padding to make the entry long' as p\n"
                                   u"  from dual";
        // Each entry written alone: the writers then compete for every one.
        if (logger.Write(user.c_str(), u"TESTDB", sql.c_str()) != 0 || logger.Flush() != 0)
            return 1;
    }
    return 0;
}
