#pragma once

// The trace line moved to base/, where the sound player can reach it too.
#include "base/TraceLine.h"
