// The game's steering wheel has no behaviour of its own beyond the package's.
#include "controls/Steering.h"
