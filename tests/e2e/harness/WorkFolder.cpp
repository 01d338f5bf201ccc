/*
 * Creates per-test working folders and handles their files. A WorkFolder lies under a root taken
 * from QUILLORAS_E2E_WORK or from the temp folder, named after the test. Construction deletes what
 * an earlier run left there and creates the path. Destruction removes the folder unless `keep_` is
 * set. Samples are copied in from SampleDir, while tracks are hard-linked where possible and
 * copied otherwise. Failures are reported and give false.
 */
#include "WorkFolder.h"

#include "Paths.h"
#include "Report.h"

#include <windows.h>

#include <cstdio>

namespace e2e {
namespace {

std::wstring WorkRoot() {
    // The variable holds a Unix path, which is converted to its DOS form.
    if (auto unixRoot = Environment(L"QUILLORAS_E2E_WORK")) return DosPathFromUnix(Narrow(*unixRoot));
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    // A fixed folder is used when the temp path cannot be read or does not fit.
    if (length == 0 || length >= MAX_PATH) return L"C:\\quilloras-e2e";
    return JoinPath(std::wstring(temp, length), L"quilloras-e2e");
}

// "Scrolling.PageDown" stays as it is, while "a/b:c" becomes "a_b_c". A test name thus gives one
// folder and never a nested path.
std::wstring SafeName(std::wstring name) {
    for (wchar_t& c : name)
        if (wcschr(L"\\/:*?\"<>|", c)) c = L'_';
    return name;
}

// CreateDirectoryW for every missing folder on the way.
bool CreateFolders(const std::wstring& path) {
    // The search starts at index 3 to pass a drive root like "C:\". For "C:\w\t" the parts are
    // "C:\w" and then the whole "C:\w\t", because substr with npos takes everything. Folders that
    // already exist are accepted.
    for (size_t at = path.find_first_of(L"\\/", 3); ; at = path.find_first_of(L"\\/", at + 1)) {
        const std::wstring part = path.substr(0, at);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return FailWithLastError("CreateDirectoryW " + Narrow(part));
        // The last pass has created the full path.
        if (at == std::wstring::npos) return true;
    }
}

}  // namespace

std::wstring TrackFileName(int track) {
    wchar_t name[32];
    // Track 3 gives "mrg9_03.WAV"; numbers of three or more digits keep all their digits.
    swprintf(name, 32, L"mrg9_%02d.WAV", track);
    return name;
}

// Deletes depth first: the files and subfolders inside, then the folder itself. A missing folder
// counts as success, so this also serves for folders that may not exist.
bool RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(JoinPath(folder, L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = JoinPath(folder, name);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else if (!DeleteFileW(path.c_str())) {
                FailWithLastError("DeleteFileW " + Narrow(path));
            }
        } while (FindNextFileW(search, &found));
        (void)FindClose(search);  // the search is over either way
    }
    // RemoveDirectoryW only removes an empty folder, which is why the contents go first.
    if (!RemoveDirectoryW(folder.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
        GetLastError() != ERROR_PATH_NOT_FOUND)
        return FailWithLastError("RemoveDirectoryW " + Narrow(folder));
    return true;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    // These share flags allow reading a file that the program still holds open for writing or
    // deleting.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;  // callers decide whether a missing file is a failure
    char buffer[64 * 1024];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0) bytes.append(buffer, got);
    if (!ok) FailWithLastError("ReadFile " + Narrow(path));
    (void)CloseHandle(file);  // read-only handle: nothing to lose
    return ok;
}

// Leftovers of a killed run are cleared before the folder is created, so each test starts empty.
// `ready_` records whether creating the path worked.
WorkFolder::WorkFolder(const std::wstring& name) : path_(JoinPath(WorkRoot(), SafeName(name))) {
    RemoveTree(path_);
    ready_ = CreateFolders(path_);
}

WorkFolder::~WorkFolder() {
    // A kept folder stays for inspection, and its path is printed so it can be found.
    if (keep_) {
        std::fprintf(stderr, "e2e: kept the working folder %s\n", Narrow(path_).c_str());
        return;
    }
    RemoveTree(path_);
}

std::wstring WorkFolder::File(const std::wstring& name) const { return JoinPath(path_, name); }

bool WorkFolder::AddSample(const std::wstring& name) {
    const std::wstring source = JoinPath(SampleDir(), name);
    if (!CopyFileW(source.c_str(), File(name).c_str(), FALSE))
        return FailWithLastError("copying the sample file " + Narrow(source));
    return true;
}

bool WorkFolder::AddSamples(std::initializer_list<const wchar_t*> names) {
    bool ok = true;
    // AddSample is called before `&& ok`, so every file is tried even after a failure. The result
    // is false if any file failed.
    for (const wchar_t* name : names) ok = AddSample(name) && ok;
    return ok;
}

bool WorkFolder::AddSampleText() {
    return AddSamples({kBookFile, kTranslationFile, kFirstPicture, kSecondPicture});
}

bool WorkFolder::AddTrack(int track, const std::wstring& format) {
    const std::wstring name = TrackFileName(track);
    // An empty format takes SampleDir itself; format "x" takes the folder SampleDir + "-x".
    const std::wstring source = JoinPath(format.empty() ? SampleDir() : SampleDir() + L"-" + format, name);
    // A hard link gives the file the sample's contents without copying them. When linking fails,
    // the file is copied.
    if (CreateHardLinkW(File(name).c_str(), source.c_str(), nullptr)) return true;
    if (!CopyFileW(source.c_str(), File(name).c_str(), FALSE))
        return FailWithLastError("copying the sample track " + Narrow(source));
    return true;
}

bool WorkFolder::WriteFile(const std::wstring& name, const std::string& bytes) {
    // CREATE_ALWAYS replaces an existing file, and share mode 0 keeps other openers out while
    // writing.
    HANDLE file = CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FailWithLastError("creating " + Narrow(File(name)));
    DWORD written = 0;
    // Comparing `written` with the size makes a short write count as a failure.
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    if (!ok) FailWithLastError("writing " + Narrow(File(name)));
    // A failed close is reported on its own; the result is false if writing or closing failed.
    if (!CloseHandle(file)) return FailWithLastError("closing " + Narrow(File(name)));
    return ok;
}

bool WorkFolder::ReadFile(const std::wstring& name, std::string& bytes) const {
    return ReadWholeFile(File(name), bytes);
}

bool WorkFolder::RemoveFile(const std::wstring& name) {
    if (!DeleteFileW(File(name).c_str())) return FailWithLastError("deleting " + Narrow(File(name)));
    return true;
}

}  // namespace e2e
