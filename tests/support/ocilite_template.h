// Test databases from a kept copy: making one costs seconds under the sanitizers (the demo
// schema, the dictionary, a password hash) and every test runs in a process of its own, so the
// first fixture of a library build makes the database once and keeps a copy beside the library
// for every later fixture, in any process, to copy instead.
#pragma once

#include <functional>
#include <string>

// Fills home, an empty folder, with what make builds there: from the copy kept for this build of
// library_file and kind when there is one, else by running make and keeping a copy of its
// result. Processes wait for each other on a file lock. False when make fails or the copy
// cannot be read.
bool fill_from_template(const std::string& home, const std::string& library_file,
                        const std::string& kind, const std::function<bool()>& make);
