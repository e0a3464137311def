// Ports and loading: UTF-16 and CP932 files, string ports, character I/O, output files and
// the load-path search.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/utf8.h"
#include "scheme_fixture.h"
#include "support/u16.h"

namespace fs = std::filesystem;

// Gives each test a fresh interpreter and a temporary folder of its own, with helpers that turn a
// file name into a full path or into a Scheme string literal.
class PortsTest : public SchemeTest {
protected:
    void SetUp() override
    {
        SchemeTest::SetUp();
        // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
        char tmpl[] = "/tmp/scm_ports_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // The interpreter goes first, as it may still hold files open in the folder.
        SchemeTest::TearDown();
        fs::remove_all(dir);
    }
    std::u16string Path(const std::string& name) { return utf8_to_u16((dir / name).string()); }
    void WriteFile(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a script reads it.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& name)
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Adds quotes but no escapes, so the name must not contain quotes or backslashes. An empty
    // name gives the folder with a trailing slash, the form used for *load-path* entries below.
    std::u16string Quoted(const std::string& name) { return u"\"" + Path(name) + u"\""; }

    fs::path dir;
};

namespace {

// Writes the low byte of each unit first whatever the byte order of the host; a surrogate pair
// simply passes as two units.
std::string Utf16le(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

} // namespace

TEST_F(PortsTest, Utf16FilesWithAndWithoutMarkLoad)
{
    WriteFile("bom.scm", "\xFF\xFE" + Utf16le(u"(define a \"あ\")"));
    // Has no mark, so the loader must recognize UTF-16 from the bytes themselves.
    WriteFile("plain.scm", Utf16le(u"(define b 2)"));
    EXPECT_EQ(scm_load(ctx, Path("bom.scm").c_str()), 0);
    EXPECT_EQ(scm_load(ctx, Path("plain.scm").c_str()), 0);
    EXPECT_EQ(to_utf8(Run(u"(cons a b)")), "(\"あ\" . 2)");
    EXPECT_EQ(to_utf8(err), "");
}

TEST_F(PortsTest, ShiftJisCharacterAcrossARefillReadsWhole)
{
    // The first refill reads 257 bytes; the lead byte of あ (82 A0) is the 257th.
    std::string text = "(define s \"" + std::string(245, 'a') + "\x82\xA0\")";
    // The opening text is 11 bytes, and 11 + 245 puts the lead byte at index 256, with its second
    // byte left for the next refill. The check guards this sum against edits to the text.
    ASSERT_EQ(static_cast<unsigned char>(text[256]), 0x82);
    WriteFile("sjis.scm", text);
    EXPECT_EQ(scm_load(ctx, Path("sjis.scm").c_str()), 0);
    std::u16string s = scm_display_to_string(ctx, scm_eval_string(ctx, u"s"));
    EXPECT_EQ(s, std::u16string(245, u'a') + u"あ");
}

// The lead byte promises a second one that never comes. The load must still end, and the
// definition before it must stand.
TEST_F(PortsTest, LeadByteAtTheVeryEndOfAFileDoesNotHang)
{
    WriteFile("cut.scm", "(define t 1)\x82");
    EXPECT_EQ(scm_load(ctx, Path("cut.scm").c_str()), 0);
    EXPECT_EQ(to_utf8(Run(u"t")), "1");
}

TEST_F(PortsTest, OutputStringPortGrowsByDoubling)
{
    scm_cell* p = scm_eval_string(ctx, u"(open-output-string)");
    scm_port* port = scm_port_of(p);
    // Starting from 1000, one doubling gives 2000, still too few for 2500 characters, so a single
    // write may have to double more than once.
    scm_port_reserve(ctx, port, 1000);
    std::u16string first(1000, u'x');
    std::u16string second(1500, u'y');
    scm_port_write(ctx, p, first);
    scm_port_write(ctx, p, second);
    // One unit more than the text, for the terminating zero that the comparison of the buffer
    // relies on.
    EXPECT_GE(port->capacity, 2501);
    EXPECT_EQ(port->position, 2500);
    EXPECT_EQ(std::u16string(port->buffer), first + second);
}

// peek-char leaves the character in place, so a second peek sees x again, while read-char moves on
// to y. Reading from a closed port is an error and not an end of file.
TEST_F(PortsTest, StringPortsAndCharacters)
{
    Check({
        {u"(define p (open-output-string)) (display \"ab\" p) (clear-output-string p)"
         u" (get-output-string p)",
         u"\"\""},
        {u"(define p (open-output-string)) (write \"a\" p) (write-char #\\b p) (newline p)"
         u" (get-output-string p)",
         u"\"\\\"a\\\"b\\n\""},
        {u"(read-char (open-input-string \"\"))", u"#<eof>"},
        {u"(define p (open-input-string \"xy\")) (peek-char p) (peek-char p)", u"#\\x"},
        {u"(define p (open-input-string \"xy\")) (read-char p) (read-char p)", u"#\\y"},
        {u"(read (open-input-string \"(1 . 2)\"))", u"(1 . 2)"},
        {u"(define p (open-input-string \"x\")) (close-input-port p) (read-char p)",
         u"Error: I/O attempted on closed port #<iport(closed) (string)> "},
        {u"(eof-object? (read (open-input-string \"\")))", u"#t"},
        {u"(input-port? (current-input-port))", u"#t"},
        {u"(output-port? (current-input-port))", u"#f"},
        {u"(port-closed? (open-output-string))", u"#f"},
        {u"(get-output-string (current-output-port))",
         u"Error: get-output-string: output string port required: #<oport (stdout)> "},
        {u"(write-char 5)", u"Error: write-char: character required: 5 "},
    });
}

TEST_F(PortsTest, OutputFilesAreUtf16LittleEndian)
{
    // The second close of the same port must have no effect, which the empty error text confirms.
    Run(u"(define p (open-output-file " + Quoted("out.txt") +
        u"))"
        u" (write-char #\\a p) (close-output-port p) (close-output-port p)");
    EXPECT_EQ(to_utf8(err), "");
    // The length is given because the literal contains a zero byte. Exactly two bytes also means
    // that no byte order mark is written.
    EXPECT_EQ(ReadFile("out.txt"), std::string("a\0", 2));
    EXPECT_EQ(to_utf8(Run(u"(file-exists? " + Quoted("out.txt") + u")")), "#t");
    EXPECT_EQ(to_utf8(Run(u"(open-input-file " + Quoted("none.txt") + u")")),
              "Error: file cannot open \"" + to_utf8(Path("none.txt")) + "\" ");
}

TEST_F(PortsTest, LoadSearchesTheLoadPath)
{
    WriteFile("x.scm", "(define from-x 1)");
    WriteFile("lib.scm", "(define from-lib 2)");
    // On this file system a drive prefix and a backslash are ordinary characters in a file name.
    // The lower-case c: name is looked up along the load path and found, while the upper-case C:
    // name is not, although its file lies in the same folder.
    WriteFile("c:\\y.scm", "(define from-y 3)");
    WriteFile("C:\\z.scm", "(define from-z 4)");
    Run(u"(define *load-path* (cons " + Quoted("") + u" '()))");
    EXPECT_EQ(to_utf8(Run(u"(load \"x.scm\") from-x")), "1");
    EXPECT_EQ(to_utf8(Run(u"(load \"nothing.scm\")")),
              "Error: load: can not find file \"nothing.scm\" ");
    EXPECT_EQ(to_utf8(Run(u"(require \"lib\") from-lib")), "2");
    // The variable is reset first, so getting 2 again shows that use loads the file once more
    // after require did.
    EXPECT_EQ(to_utf8(Run(u"(set! from-lib 0) (use lib) from-lib")), "2");
    EXPECT_EQ(to_utf8(Run(u"(use \"lib\")")), "Error: : symbol required: \"lib\" ");
    EXPECT_EQ(to_utf8(Run(u"(load \"c:\\\\y.scm\") from-y")), "3");
    EXPECT_EQ(to_utf8(Run(u"(load \"C:\\\\z.scm\")")),
              "Error: load: can not find file \"C:\\\\z.scm\" ");
}

// The error leaves the load and the script that called it: definitions made before it remain,
// while the rest of both texts is not run.
TEST_F(PortsTest, ErrorInsideALoadedFileStopsEverythingAndClosesIt)
{
    WriteFile("bad.scm", "(define before 1) (car 1) (define after 2)");
    Run(u"(define *load-path* (cons " + Quoted("") + u" '()))");
    EXPECT_EQ(to_utf8(Run(u"(load \"bad.scm\") (define outer 3)")),
              "Error: car: pair required: 1 ");
    EXPECT_EQ(to_utf8(Run(u"(symbol-bound? 'before)")), "#t");
    EXPECT_EQ(to_utf8(Run(u"(symbol-bound? 'after)")), "#f");
    EXPECT_EQ(to_utf8(Run(u"(symbol-bound? 'outer)")), "#f");
}

// Here exit stops only the file being loaded. The calling script goes on and can use a, which was
// defined before the exit.
TEST_F(PortsTest, ExitInsideALoadedFileEndsOnlyTheLoad)
{
    WriteFile("ex.scm", "(define a 1) (exit) (define b 2)");
    Run(u"(define *load-path* (cons " + Quoted("") + u" '()))");
    EXPECT_EQ(to_utf8(Run(u"(load \"ex.scm\") (list? (cons a '()))")), "#t");
    EXPECT_EQ(to_utf8(Run(u"(symbol-bound? 'b)")), "#f");
}

TEST_F(PortsTest, AFileThatLoadsItselfStopsWithAnError)
{
    WriteFile("self.scm", "(load \"self.scm\")");
    Run(u"(define *load-path* (cons " + Quoted("") + u" '()))");
    EXPECT_EQ(to_utf8(Run(u"(load \"self.scm\")")), "Error: load: nested too deeply \"self.scm\" ");
    // The depth must return to 0 after the error, or later loads would reach the limit too soon.
    EXPECT_EQ(ctx->load_depth, 0);
    EXPECT_EQ(to_utf8(Run(u"(+ 1 2)")), "3");
}

// Output sent to the closed port vanishes without an error.
TEST_F(PortsTest, ClosingAStandardPortLeavesTheProcessStreamOpen)
{
    EXPECT_EQ(to_utf8(Run(u"(close-output-port (current-output-port))"
                          u" (display 1) (port-closed? (current-output-port))")),
              "#t");
    EXPECT_EQ(to_utf8(out), "");
    // F_GETFD fails only when the descriptor is not open, so this shows that the process still has
    // its standard output.
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
}
