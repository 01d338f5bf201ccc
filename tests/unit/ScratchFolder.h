#pragma once

// A fresh, empty folder that is the current directory while a test runs: the
// reader opens its files by bare name, so this is where fixtures go.

#include <windows.h>

#include <string>

#include "tests/unit/Utf16Bytes.h"

class ScratchFolder {
public:
    ScratchFolder() {
        wchar_t previous[MAX_PATH];
        DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
        if (length == 0 || length >= MAX_PATH) return;
        previousFolder = previous;

        wchar_t temp[MAX_PATH];
        length = GetTempPathW(MAX_PATH, temp);
        if (length == 0 || length >= MAX_PATH) return;
        static unsigned serial = 0;
        for (unsigned attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
            std::wstring candidate = std::wstring(temp) + L"quilloras-unit-" +
                                     std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
            if (CreateDirectoryW(candidate.c_str(), nullptr)) folder = candidate;
        }
        if (!folder.empty() && !SetCurrentDirectoryW(folder.c_str())) {
            RemoveDirectoryW(folder.c_str());
            folder.clear();
        }
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    ~ScratchFolder() {
        if (folder.empty()) return;
        if (!SetCurrentDirectoryW(previousFolder.c_str())) return;  // keep the files rather than lose the way back
        WIN32_FIND_DATAW entry;
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
            } while (FindNextFileW(search, &entry));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }

    // False when the folder could not be made or entered; tests stop then.
    bool Ready() const { return !folder.empty(); }
    // The folder's full path; empty when it could not be made.
    const std::wstring& Path() const { return folder; }

    static bool Write(const wchar_t* name, const std::string& bytes) {
        HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        BOOL ok = bytes.empty() ||
                  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        BOOL closed = CloseHandle(file);
        return ok && closed && written == bytes.size();
    }

    static bool Remove(const wchar_t* name) { return DeleteFileW(name) != 0; }

private:
    std::wstring previousFolder;
    std::wstring folder;
};
