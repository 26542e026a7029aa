// Kept for the includes that still name it: handOffset now lives with the
// rest of the cabin's figures in render/CabinGeometry.h; include that.
#pragma once

#include "render/CabinGeometry.h"
