#pragma once

// The objects that live for the whole process, in the order in which they
// are built before WinMain runs (and destroyed, in reverse, at exit).
enum class ProcessObject : unsigned char {
    None,
    BookLoader,
    AudioLock,
    CurrentFileDuration,
    BookDocument,
};

// The object that was built n-th (0 = first), or None. Lets the order be
// checked: nothing else can see it, and a wrong order shows only at exit.
ProcessObject ProcessObjectBuilt(unsigned n);
