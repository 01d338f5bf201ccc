#pragma once

#include "document/TrackTime.h"

// The duration of the track file that the sound player opened last. The
// program builds it before anything runs and hands it over with
// SetCurrentFileDuration.
PlayTime& GetCurrentFileDuration();
void SetCurrentFileDuration(PlayTime& duration);
