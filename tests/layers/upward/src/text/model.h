// A text-layer header that reaches up into the application: the check must report it.
#pragma once
#include "app/frame.h"
