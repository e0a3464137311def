// A PL/SQL value, above the values folder; it includes a values header, which is no climb.
#pragma once
#include "number.h"
