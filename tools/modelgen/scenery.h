// The town round the lot, as one model (see scenery.cpp).
#pragma once
#include "tools/modelgen/model_doc.h"

namespace modelgen {

// Nodes "Scenery" with "North", "East", "South", "West" under it.
ModelDoc MakeLotScenery();

}  // namespace modelgen
