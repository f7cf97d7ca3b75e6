// The town round the lot, as one model (see scenery.cpp).
#pragma once
#include "assets/models/model_doc.h"

namespace modelgen {

// Nodes "Scenery" with "North", "East", "South", "West" under it.
ModelDoc MakeLotScenery();

}  // namespace modelgen
