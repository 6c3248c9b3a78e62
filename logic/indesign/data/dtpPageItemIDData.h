// Page item identity lives with the data records, below the model that keys
// its maps by it; this name stays for the host binding's own sources.
#pragma once

#include "logic/data/dtpPageItemIDData.h"
