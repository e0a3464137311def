/*
 * Runs pdftotext and pdftoppm through the shell for reading and rendering pages, and makes and
 * removes the folders that tests write to. Both tools go through one helper, which collects
 * standard output and judges success by the exit status, with the paths quoted first.
 */
#include "support/pdf_text.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool RunCapture(const std::string& command, std::string* out)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out->append(buffer, n);
    int status = pclose(pipe);
    // Death by a signal counts as failure too; out may then already hold part of the output.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool ReadPdfPages(const std::string& path, std::vector<std::u16string>* pages)
{
    std::string text;
    if (!RunCapture("pdftotext -layout -enc UTF-8 " + Quoted(path) + " - 2>/dev/null", &text))
        return false;
    pages->clear();
    // Two pages arrive as "a\fb\f" and split into three parts, of which the loop keeps two.
    const QStringList parts = QString::fromUtf8(text).split(u'\f');
    // pdftotext ends every page with a form feed: the last part is what follows the last one.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        pages->push_back(parts[i].normalized(QString::NormalizationForm_KC).toStdU16String());
    return true;
}

bool RenderPdfPage(const std::string& path, int page, int dpi, const std::string& png_base)
{
    std::string out;
    const std::string number = std::to_string(page);
    return RunCapture("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + number +
                          " -l " + number + " " + Quoted(path) + " " + Quoted(png_base) + " 2>&1",
                      &out);
}

std::string ArtefactFolder()
{
    const std::string folder = TARNWICK_ARTEFACT_DIR;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder + "/";
}

std::string MakeTempFolder()
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/tarnwick_test_XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return std::string();
    return std::string(pattern) + "/";
}

void RemoveFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
