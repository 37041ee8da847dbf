// The help pages shown for the answer "?".
#include "kat.h"

namespace kat {

bool HELP(Console&) { return true; }

}  // namespace kat
