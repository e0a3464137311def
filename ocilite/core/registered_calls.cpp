#include "registered_calls.h"

namespace ocilite {

constinit RegisteredCalls g_registered_calls;

} // namespace ocilite
