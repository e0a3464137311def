// Running a statement, the highest folder here.
#pragma once
#include "plsql/value.h"
