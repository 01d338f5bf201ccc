#pragma once

#include "document/TrackTime.h"

// The duration of the track file that the sound player opened last.
PlayTime& GetCurrentFileDuration();
