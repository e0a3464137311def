// The client interface's declarations as ocilite exports them. The library is built with hidden
// visibility and a declaration keeps the visibility it was first seen with, so every ocilite
// file reads the interface through this header, whichever header it meets it in first.
#pragma once

#pragma GCC visibility push(default)
#include "oracle/oci_abi.h"
#pragma GCC visibility pop
