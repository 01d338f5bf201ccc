// The objects that live for the whole process are built in a fixed order
// before WinMain (and so destroyed in the reverse order at exit).

#include <gtest/gtest.h>

#include "window/ProcessObjects.h"

namespace {

TEST(ProcessObjects, AreBuiltLoaderFirstAndDocumentLast) {
    EXPECT_EQ(ProcessObject::BookLoader, ProcessObjectBuilt(0));
    EXPECT_EQ(ProcessObject::AudioLock, ProcessObjectBuilt(1));
    EXPECT_EQ(ProcessObject::CurrentFileDuration, ProcessObjectBuilt(2));
    EXPECT_EQ(ProcessObject::BookDocument, ProcessObjectBuilt(3));
    EXPECT_EQ(ProcessObject::None, ProcessObjectBuilt(4));
}

}  // namespace
