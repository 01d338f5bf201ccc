#pragma once

#include <windows.h>

// The web addresses that this edition's links open, each a complete address
// preceded by one space, so that it stands directly behind the browser's
// quoted program path on the command line.
extern const TCHAR DictionaryLink[];   // "Dictionaries" > "Babylon"
extern const TCHAR WebSiteLink[];      // "More..." of the About dialog
extern const TCHAR UsStoreLink[];      // "About the audio book", "In U.S."
extern const TCHAR FrenchStoreLink[];  // "In France"
extern const TCHAR GlossaryLink[];     // commands 4101 to 4199
