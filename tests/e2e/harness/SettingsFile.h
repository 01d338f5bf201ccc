// The reader's settings file "quillor.ini": the system's settings functions,
// given the bare name, use the file of that name in the Windows directory of
// the prefix, which every process of the prefix shares.
#pragma once

#include <optional>
#include <string>

namespace e2e {

inline const wchar_t kSettingsFile[] = L"quillor.ini";
inline const wchar_t kStartSection[] = L"Start";
inline const wchar_t kScrollKey[] = L"MarrowgateNineVertshift";

namespace settings {

std::wstring Path();  // where the file is
bool Remove();        // true when there is no file afterwards (read-only or not)
bool Exists();
// Makes the file read-only, or writable again; it must exist.
bool SetReadOnly(bool readOnly);

// The value as the file holds it now (no cached copy); nothing when the file,
// section or key is missing.
std::optional<std::wstring> Read(const wchar_t* section, const wchar_t* key);
std::optional<int> ReadInt(const wchar_t* section, const wchar_t* key);
bool Write(const wchar_t* section, const wchar_t* key, const std::wstring& value);

// The saved scroll offset of the reader.
std::optional<int> SavedScrollOffset();
bool SaveScrollOffset(int offset);

}  // namespace settings
}  // namespace e2e
