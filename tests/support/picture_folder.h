// Where a test process saves the pictures it renders for a person to look at: a temporary
// folder of its own, so that suites running side by side never write over each other's
// pictures, nor into the program's folder or the sources. The folder is kept for looking at.
#pragma once

#include <QString>

// The path of a picture file named name in this process's folder, made at first use; the name
// alone (in the temporary folder's parent) when no folder can be made.
QString PicturePath(const char* name);
