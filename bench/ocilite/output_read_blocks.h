// The two server-output read blocks the program's runner sends after every statement, as it
// sends them: the single GET_LINE call it asks first, and the gathering block it runs when a
// line is there. Shared by the benchmarks that time them.
#pragma once

inline constexpr char kOutputGatheringBlock[] =
    "declare \n\tresult\t\tvarchar2(32767) := ''; \n\tline\t\tvarchar2(32767) := ''; "
    "\n\tresult_len\tinteger := 0; \n\tline_len\tinteger := 0; \n\tstatus\t\tinteger := 0; "
    "\nbegin \n\tresult := ''; \n\tline := ''; \n\tloop \n\t\tdbms_output.get_line(line, "
    "status); \n\t\tif status = 1 then exit; end if; \n\t\tline_len := nvl(lengthb(line), 0) + "
    "1; \n\t\tif result_len + line_len > 10240 then \n\t\t\texit; \n\t\tend if; \n\t\tresult := "
    "result || line || chr(10); \n\t\tresult_len := result_len + line_len; \n\t\tline := ''; "
    "\n\tend loop; \n\t:X0 := status; \n\t:X1 := result; \n\t:X2 := line; \nend; \n";

inline constexpr char kOutputFirstLineCall[] =
    "begin \n\tdbms_output.get_line(:X2, :X0); \nend; \n";
