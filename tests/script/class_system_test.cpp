// Classes, instances and the system builtins that fill the interpreter's own classes: slots
// by name, the integer-only slots of <sys-tm>, local time and its formatting, file status,
// starting a program without a shell, and the length limit of its command line.
#include "scheme_fixture.h"

#include "support/profile_sandbox.h"

#include "support/u16.h"
#include "support/wait_until.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using ClassSystemTest = SchemeTest;

TEST_F(ClassSystemTest, SlotsAreFoundInTheClassOwnList)
{
    Check({
        {u"(define c (_define-class \"c\" '() '(a b))) (define o (make c)) (slot-ref o 'a)",
         u"#<undef>"},
        {u"(slot-set! o 'b 5) (slot-ref o 'b)", u"5"},
        {u"c", u"#<class c>"},
        {u"(define d (_define-class \"d\" (cons c '()) '(y))) (slot-ref (make d) 'a)",
         u"Error: slot-ref: object doesn't have such slot: a "},
        {u"(slot-set! (make d) 'x 7)", u"Error: slot-ref: object doesn't have such slot: 7 "},
        {u"(make 1)", u"Error: make: class required: 1 "},
        {u"(define tm (make <sys-tm>)) (slot-set! tm 'year \"x\")",
         u"Error: exact integer required, but got \"x\" "},
        {u"(slot-set! tm 'year 120) (slot-ref tm 'year)", u"120"},
    });
}

TEST_F(ClassSystemTest, TimeRecordsAndFileStatus)
{
    setenv("TZ", "UTC", 1);
    tzset();
    ProfileSandbox sandbox;
    write_file_bytes(sandbox.folder() + "f.txt", "12345");
    const std::u16string path(sandbox.folder().begin(), sandbox.folder().end());
    Check({
        {u"(define t (sys-localtime 0)) (cons (slot-ref t 'year) (slot-ref t 'mday))", u"(70 . 1)"},
        {u"(sys-strftime \"%Y-%m-%d\" (sys-localtime 86400))", u"\"1970-01-02\""},
        {(u"(slot-ref (sys-stat \"" + path + u"f.txt\") 'size)").c_str(), u"5"},
        {u"(sys-stat \"/no/such/path\")", u"Error: sys-stat: stat error: \"/no/such/path\" "},
        {u"(number? (sys-time))", u"#t"},
    });
    const std::u16string other = Run(u"(sys-strftime \"%Y\" (make (_define-class \"x\" '() '())))");
    EXPECT_EQ(other.rfind(u"Error: sys-strftime: <sys-tm> required: #<x 0x", 0), 0u)
        << to_utf8(other);
}

TEST_F(ClassSystemTest, WinExecStartsTheProgramWithItsWords)
{
    ProfileSandbox sandbox;
    const std::string marker = sandbox.folder() + "started";
    const std::u16string target(marker.begin(), marker.end());
    Check({
        {(u"(win-exec \"touch\" \"" + target + u"\")").c_str(), u"0"},
        {u"(win-exec \"no-such-program-here\")",
         u"Error: win-exec: can not execute \"no-such-program-here \" "},
        {u"(win-exec (make-string 1022 #\\a) \"\")", u"Error: command is too long "},
        {u"(win-exec \"a\" 1)", u"Error: win-exec: string required: 1 "},
        {u"(win-exec \"true;\" \"false\")", u"Error: win-exec: can not execute \"true; false \" "},
    });
    // The program runs on its own; its mark shows that it got its argument.
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(marker); }));
}
