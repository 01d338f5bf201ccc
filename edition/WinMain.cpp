// The program's entry: the engine with this edition's reader window. It is
// built into the program only: a test composes the engine with an edition
// itself.
#include <windows.h>

#include "edition/EditionWindow.h"
#include "window/RunReader.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState) {
    return RunReader(AllocateReaderWindow, instance, showState);
}
