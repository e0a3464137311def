// Reading back what a test printed to PDF, with poppler's command-line tools: the text of each
// page, and a page rendered to PNG for a person to look at (kept under the build folder).
#pragma once

#include <string>
#include <vector>

// The text of every page as laid out on it (pdftotext -layout), NFKC-normalised so that glyphs
// shared by an ideograph and a radical read as the ideograph; false when the file cannot be read.
bool ReadPdfPages(const std::string& path, std::vector<std::u16string>* pages);
// Renders one page (from 1) to <png_base>.png at the given resolution; false on failure.
bool RenderPdfPage(const std::string& path, int page, int dpi, const std::string& png_base);
// The folder for artefacts a person looks at: build/<flavour>/artefacts, made when missing.
std::string ArtefactFolder();
// A fresh temporary folder with a final '/'; empty when none can be made.
std::string MakeTempFolder();
// Removes the folder and what it holds.
void RemoveFolder(const std::string& folder);
