// The stand-in window (probe/ProbeWindow.cpp) that the harness tests drive.
#pragma once

#include "../support/TestSupport.h"

#include <string>
#include <vector>

namespace e2e {

inline const wchar_t kProbeClass[] = L"QuilloraProbe";

class ProbeTest : public SessionTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(session.Start(HarnessFile(L"e2e_probe_window.exe"), folder, kProbeClass));
        seen_ = Log().size();
    }

    // Every line of the probe's log.
    std::vector<std::string> Log() const {
        std::string bytes;
        folder.ReadFile(L"probe.log", bytes);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(bytes.substr(start, end - start));
        return lines;
    }

    // The lines logged since the last call (or since start-up), without the
    // paints, which the tests of input do not care about.
    std::vector<std::string> NewInput() {
        const std::vector<std::string> all = Log();
        std::vector<std::string> fresh;
        for (size_t i = seen_; i < all.size(); ++i)
            if (all[i].rfind("PAINT", 0) != 0) fresh.push_back(all[i]);
        seen_ = all.size();
        return fresh;
    }

private:
    size_t seen_ = 0;
};

}  // namespace e2e
