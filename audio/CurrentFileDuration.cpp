/*
 * Keeps the duration handed to SetCurrentFileDuration; GetCurrentFileDuration must not be called
 * before it is set.
 */
#include "audio/CurrentFileDuration.h"

namespace {
PlayTime* theDuration = nullptr;
}  // namespace

PlayTime& GetCurrentFileDuration() { return *theDuration; }

void SetCurrentFileDuration(PlayTime& duration) { theDuration = &duration; }
