#pragma once

// The bytes of the UTF-16 little-endian files that the reader reads, made
// from text and read back.

#include <random>
#include <string>

// The bytes of a UTF-16 little-endian file holding `text`, with the
// byte-order mark in front unless asked otherwise.
inline std::string Utf16Bytes(const std::wstring& text, bool withMark = true) {
    std::string bytes;
    if (withMark) bytes += "\xFF\xFE";
    for (wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

// The text of a UTF-16 little-endian file's bytes, after its byte-order mark.
inline std::wstring Utf16Text(const std::string& bytes) {
    std::wstring text;
    for (size_t at = 2; at + 1 < bytes.size(); at += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    return text;
}

// A byte-order mark, then `count` bytes of no sense (always the same ones),
// as a damaged copy of a UTF-16 file may hold.
inline std::string MarkAndRandomBytes(size_t count) {
    std::string bytes = "\xFF\xFE";
    std::mt19937 random(20240601);
    for (size_t i = 0; i < count; ++i) bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}
