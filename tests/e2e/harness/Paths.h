// Where things are: the build tree (a Unix path compiled in, seen through
// Wine's drive mapping), the harness's own programs, the readers, the sample.
#pragma once

#include <optional>
#include <string>

namespace e2e {

enum class Variant { Unicode, Ansi };
const wchar_t* VariantName(Variant variant);

std::wstring BuildDir();
std::wstring SampleDir();
std::wstring ReaderExe(Variant variant);
// A program or DLL that is built next to the test programs.
std::wstring HarnessFile(const std::wstring& name);

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// The Windows path under which Wine shows a Unix path.
std::wstring DosPathFromUnix(const std::string& unixPath);

std::optional<std::wstring> Environment(const wchar_t* name);

bool FileExists(const std::wstring& path);

}  // namespace e2e
