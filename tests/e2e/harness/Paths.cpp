/*
 * Resolves the harness's paths: the build tree, compiled in as the Unix path QUILLORAS_BUILD_DIR,
 * is mapped once to a Windows path, and the readers, the sample and harness files are joined onto
 * it or onto the test program's own folder.
 */
#include "Paths.h"

#include "Report.h"

#include <windows.h>

#ifndef QUILLORAS_BUILD_DIR
#error "QUILLORAS_BUILD_DIR must name the build tree"
#endif

namespace e2e {

const wchar_t* VariantName(Variant variant) { return variant == Variant::Unicode ? L"unicode" : L"ansi"; }

std::wstring DosPathFromUnix(const std::string& unixPath) {
    // Wine's own mapping honours every configured drive; the fallback is the
    // default Z: drive for "/".
    using DosName = WCHAR*(CDECL*)(LPCSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto toDos = kernel ? reinterpret_cast<DosName>(reinterpret_cast<void*>(
                              GetProcAddress(kernel, "wine_get_dos_file_name")))
                        : nullptr;
    if (toDos) {
        if (WCHAR* dos = toDos(unixPath.c_str())) {
            std::wstring result(dos);
            (void)HeapFree(GetProcessHeap(), 0, dos);  // failure leaks one path at worst
            return result;
        }
    }
    // Without Wine's mapping, "/home/b" becomes "Z:\home\b"; each byte is widened on its own, so
    // only ASCII paths come through unchanged.
    std::wstring result = L"Z:";
    for (char c : unixPath) result.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return result;
}

std::wstring BuildDir() {
    // Mapped on the first call only; later calls return a copy of the stored path.
    static const std::wstring dir = DosPathFromUnix(QUILLORAS_BUILD_DIR);
    return dir;
}

std::wstring SampleDir() { return JoinPath(BuildDir(), L"sample"); }

std::wstring ReaderExe(Variant variant) {
    return JoinPath(JoinPath(BuildDir(), VariantName(variant)), L"Quilloras.exe");
}

std::wstring HarnessFile(const std::wstring& name) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A length of MAX_PATH means the path was cut short; the bare name is then returned after the
    // failure is reported.
    if (length == 0 || length == MAX_PATH) {
        FailWithLastError("GetModuleFileNameW");
        return name;
    }
    std::wstring folder(self, length);
    folder.erase(folder.find_last_of(L"\\/"));
    return JoinPath(folder, name);
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    const wchar_t last = folder.back();
    // A separator is added only when the folder lacks one: "C:\a" with "b" and "C:\a\" with "b"
    // both give "C:\a\b".
    return (last == L'\\' || last == L'/') ? folder + name : folder + L'\\' + name;
}

std::optional<std::wstring> Environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;  // unset (or empty, which counts the same)
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    // The first call counts the closing null and the second returns the length without it, so a
    // length not below size means the value changed between the calls.
    if (length == 0 || length >= size) return std::nullopt;
    value.resize(length);
    return value;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Directories count as absent.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace e2e
