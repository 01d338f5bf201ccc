/*
 * Names each test's working folder after the running gtest test and, after a failure, keeps that
 * folder with a picture of the window saved in it.
 */
#include "TestSupport.h"

#include "../harness/Report.h"

namespace e2e {

std::wstring CurrentTestName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return L"outside-a-test";
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::wstring wide;
    // Each byte widens through unsigned char, so a byte like 0xE9 becomes U+00E9 instead of a
    // negative value.
    for (char c : name) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

void KeepEvidence(WorkFolder& folder, ReaderSession& session) {
    folder.Keep();
    // A picture is taken only while the program still runs and has a window.
    if (session.Running() && session.Window()) {
        const Image picture = session.WindowScreenshot();
        if (!picture.Empty() && picture.SaveBmp(folder.File(L"failure.bmp")))
            std::fprintf(stderr, "e2e: the window at the failure: %s\n", Narrow(folder.File(L"failure.bmp")).c_str());
    }
}

std::string VariantTestName(const testing::TestParamInfo<Variant>& info) {
    // Every variant other than Unicode is named Ansi.
    return info.param == Variant::Unicode ? "Unicode" : "Ansi";
}

}  // namespace e2e
