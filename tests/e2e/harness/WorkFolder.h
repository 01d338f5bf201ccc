// A fresh working folder per test, holding only the sample files that the
// test asks for. Removed at the end unless kept for a look after a failure.
#pragma once

#include <initializer_list>
#include <string>

namespace e2e {

// File names of the sample edition.
inline const wchar_t kBookFile[] = L"book.txt";
inline const wchar_t kTranslationFile[] = L"book_t1.txt";
inline const wchar_t kFirstPicture[] = L"mrgn_1.bmp";
inline const wchar_t kSecondPicture[] = L"mrgn_3.bmp";
std::wstring TrackFileName(int track);  // 1 -> "mrg9_01.WAV"

class WorkFolder {
public:
    // Creates <work root>\<name>, emptied first. The root is the Unix path in
    // QUILLORAS_E2E_WORK, or the temporary folder.
    explicit WorkFolder(const std::wstring& name);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool Ready() const { return ready_; }
    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const;

    // Copies files of the sample edition.
    bool AddSample(const std::wstring& name);
    bool AddSamples(std::initializer_list<const wchar_t*> names);
    // The book, its translation and both pictures: what the reader shows.
    bool AddSampleText();
    // Track files are large: hard-linked (copied where linking fails). A
    // sample format other than the default ("pcm8-mono-8k", ...) comes from
    // the folder sample-<format> beside the sample.
    bool AddTrack(int track, const std::wstring& format = L"");

    bool WriteFile(const std::wstring& name, const std::string& bytes);
    bool ReadFile(const std::wstring& name, std::string& bytes) const;
    bool RemoveFile(const std::wstring& name);

    void Keep() { keep_ = true; }

private:
    std::wstring path_;
    bool ready_ = false;
    bool keep_ = false;
};

// Deletes a folder with everything in it; true when it is gone.
bool RemoveTree(const std::wstring& folder);
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

}  // namespace e2e
