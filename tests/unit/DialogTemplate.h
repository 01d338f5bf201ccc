#pragma once

// A dialog template of the program's resources, read back from the compiled
// resource (the DLGTEMPLATE form that a DIALOG statement compiles to).

#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

struct ControlTemplate {
    std::wstring className;  // "Button", "Static" (the predefined class ordinals)
    int id;
    std::wstring text;       // "#n" for a resource ordinal
    short x, y, cx, cy;
    DWORD style;             // the bits compared, see kComparedStyle
};

struct DialogTemplate {
    DWORD style;
    short x, y, cx, cy;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring face;
    std::vector<ControlTemplate> controls;
};

// The kind of a static or button, prefix handling, sunken frame, group,
// tab stop, child and visible.
inline const DWORD kComparedStyle = 0x0F | SS_NOPREFIX | SS_SUNKEN | WS_GROUP | WS_TABSTOP | WS_CHILD | WS_VISIBLE;
inline const DWORD kShown = WS_CHILD | WS_VISIBLE;

// Reads a DLGTEMPLATE (the form that a DIALOG statement compiles to).
class TemplateReader {
public:
    explicit TemplateReader(const BYTE* data) : at(data), start(data) {}

    DWORD Dword() {
        DWORD value;
        memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    }
    WORD Word() {
        WORD value;
        memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    }
    short Short() { return static_cast<short>(Word()); }
    // A string, or an ordinal written as "#n"; empty for none.
    std::wstring StringOrOrdinal() {
        const WORD first = Word();
        if (first == 0xFFFF) return L"#" + std::to_wstring(Word());
        std::wstring text;
        for (WORD unit = first; unit != 0; unit = Word()) text.push_back(static_cast<wchar_t>(unit));
        return text;
    }
    void AlignToDword() {
        while ((at - start) % 4 != 0) ++at;
    }

private:
    const BYTE* at;
    const BYTE* start;
};

inline std::wstring ClassName(const std::wstring& read) {
    if (read == L"#128") return L"Button";
    if (read == L"#130" || read == L"STATIC") return L"Static";  // windres writes the class of CONTROL by name
    return read;
}

// Reads dialog template `id` of `module` (a program loaded as data, or this
// program); false when it has none.
inline bool LoadTemplate(WORD id, DialogTemplate& out, HMODULE module = GetModuleHandleW(nullptr)) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    if (!found) return false;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    if (!data) return false;
    TemplateReader reader(data);
    out.style = reader.Dword();
    (void)reader.Dword();  // extended style
    const WORD count = reader.Word();
    out.x = reader.Short();
    out.y = reader.Short();
    out.cx = reader.Short();
    out.cy = reader.Short();
    EXPECT_EQ(reader.StringOrOrdinal(), L"") << "menu";
    EXPECT_EQ(reader.StringOrOrdinal(), L"") << "window class";
    out.caption = reader.StringOrOrdinal();
    if (out.style & DS_SETFONT) {
        out.pointSize = reader.Word();
        out.face = reader.StringOrOrdinal();
    }
    for (WORD i = 0; i < count; ++i) {
        reader.AlignToDword();
        ControlTemplate control;
        control.style = reader.Dword();
        (void)reader.Dword();
        control.x = reader.Short();
        control.y = reader.Short();
        control.cx = reader.Short();
        control.cy = reader.Short();
        control.id = reader.Short();
        control.className = ClassName(reader.StringOrOrdinal());
        control.text = reader.StringOrOrdinal();
        const WORD extra = reader.Word();
        for (WORD b = 0; b < extra; b += 2) (void)reader.Word();
        out.controls.push_back(control);
    }
    return true;
}

