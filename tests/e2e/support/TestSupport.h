// What every end-to-end test needs: a working folder named after the test
// and a session, with evidence kept when the test fails.
#pragma once

#include "../harness/Paths.h"
#include "../harness/ReaderSession.h"
#include "../harness/WorkFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {

// "Suite.Test" of the running test, with parameters, as a folder name.
std::wstring CurrentTestName();

// After a failure: keeps the working folder and saves a picture of the
// window in it as "failure.bmp".
void KeepEvidence(WorkFolder& folder, ReaderSession& session);

// Fixture for tests that run a program once per test.
class SessionTest : public testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) KeepEvidence(folder, session);
    }
    WorkFolder folder{CurrentTestName()};
    ReaderSession session;  // declared last: ends the program before the folder goes
};

// The same, run for both variants of the reader.
class ReaderTest : public testing::TestWithParam<Variant> {
protected:
    void TearDown() override {
        if (HasFailure()) KeepEvidence(folder, reader);
    }
    WorkFolder folder{CurrentTestName()};
    ReaderSession reader;
};

std::string VariantTestName(const testing::TestParamInfo<Variant>& info);

}  // namespace e2e

// Instantiates a ReaderTest suite for the UTF-16 and the ANSI reader.
#define E2E_FOR_BOTH_VARIANTS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Variants, Suite, testing::Values(e2e::Variant::Unicode, e2e::Variant::Ansi), \
                             e2e::VariantTestName)
