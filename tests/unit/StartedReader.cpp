#include "tests/unit/StartedReader.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <vector>

#include "document/BookLoader.h"
#include "window/Application.h"

namespace {
// Long enough for every chapter start and both cover pictures.
const std::wstring& FixtureBookText() {
    static std::wstring text;
    if (!text.empty()) return text;
    text = L"Marrowgate Nine: a sample title\r\n";
    for (int i = 1; i < 1700; ++i) {
        text += L"Line " + std::to_wstring(i) +
                L" holds enough plain words to wrap across two rows of the page, since every row keeps "
                L"its margins and a line of this length never fits on one row of a wide desktop.\r\n";
    }
    return text;
}

void WriteFixtureBook(const wchar_t* folder) {
    std::wstring path = std::wstring(folder) + L"\\book.txt";
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return;
    const wchar_t bom = 0xFEFF;
    fwrite(&bom, sizeof(bom), 1, file);
    fwrite(FixtureBookText().data(), sizeof(wchar_t), FixtureBookText().size(), file);
    fclose(file);
}
}  // namespace

ReaderWindow& StartedReader() {
    static ReaderWindow* reader = nullptr;
    if (reader) return *reader;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t folder[MAX_PATH];
    swprintf(folder, MAX_PATH, L"%lsquill-reader-%lu", temp, GetCurrentProcessId());
    CreateDirectoryW(folder, nullptr);
    WriteFixtureBook(folder);
    SetCurrentDirectoryW(folder);
    Application* application = Application::Instance();
    if (!application->Start(GetModuleHandle(nullptr), SW_SHOWNORMAL)) ADD_FAILURE() << "the reader window was not created";
    PumpMessages();
    reader = application->Window();
    return *reader;
}

void PumpMessages() {
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

void MakeLines(LineTable& lines, const std::wstring& text) {
    BookLoader& loader = BookLoader::Instance();
    unsigned count = 0;
    loader.CountLines(count, text.data(), static_cast<unsigned>(text.size()));
    EXPECT_TRUE(lines.Resize(count));
    loader.SplitLines(lines, text.data(), static_cast<unsigned>(text.size()));
}

// Other tests load books of their own into the document, so the started book
// is laid out from a table of its own.
ReaderWindow& ReaderAtTopOfBook() {
    ReaderWindow& reader = StartedReader();
    if (!IsZoomed(reader.Hwnd())) ShowWindow(reader.Hwnd(), SW_SHOWMAXIMIZED);
    PumpMessages();
    reader.UpdateClientRect();
    static LineTable lines;
    if (lines.count == 0) MakeLines(lines, FixtureBookText());
    EXPECT_TRUE(reader.GetTextLayer().SetCellCount(static_cast<unsigned>(FixtureBookText().size()) - (lines.count - 1)));
    reader.LayoutText(lines);
    reader.GetTextLayer().UpdateMaxScroll();
    reader.ScrollUp(reader.ScrollOffset(), 1);
    PumpMessages();
    return reader;
}

int SavedScrollOffset(int missing) {
    return static_cast<int>(GetPrivateProfileIntW(L"Start", L"MarrowgateNineVertshift", missing, L"quillor.ini"));
}

bool WriteBitmapFile(const wchar_t* name, int width, int height, COLORREF colour) {
    const int rowBytes = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + rowBytes * height;
    std::vector<unsigned char> pixels(static_cast<size_t>(rowBytes * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>(y * rowBytes + x * 3)];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    }
    FILE* f = _wfopen(name, L"wb");
    if (!f) return false;
    bool ok = fwrite(&file, sizeof(file), 1, f) == 1 && fwrite(&info, sizeof(info), 1, f) == 1 &&
              fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return fclose(f) == 0 && ok;
}
