// A values header that reaches up into the session by the header's name alone: the check must
// find the folder that holds it and report the include.
#pragma once
#include "number.h"
#include "plsql/value.h"
#include "statement_run.h"
