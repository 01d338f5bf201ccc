// The unit tests try the engine with the program's own edition. The reader
// window hands the edition's segment data to the loader when it is made;
// tests that load or fill a table before any window exists get it here,
// once the process's objects are built and before the first test runs.

#include <gtest/gtest.h>

#include "document/BookLoader.h"
#include "edition/ThisEdition.h"

namespace {
class EditionUnderTest : public testing::Environment {
public:
    void SetUp() override { BookLoader::Instance().UseSegmentData(ThisEdition.fillSegmentTable); }
};

testing::Environment* const editionUnderTest = testing::AddGlobalTestEnvironment(new EditionUnderTest);
}  // namespace
