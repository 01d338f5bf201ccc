/*
 * Starts one reader application per test process and hands its window to every test. A UTF-16
 * fixture book is written into a temporary folder named after the process id, that folder becomes
 * the current directory, and the started window is cached. ReaderAtTopOfBook maximizes the window,
 * lays out the fixture text again from a line table built once, and scrolls back to the top.
 * PumpMessages drains the queue so that posted messages take effect before a test checks anything.
 */
#include "tests/unit/StartedReader.h"

#include <gtest/gtest.h>
#include <stdio.h>


#include "document/BookLoader.h"
#include "edition/EditionWindow.h"
#include "window/Application.h"

namespace {
// Long enough for every chapter start and both cover pictures.
const std::wstring& FixtureBookText() {
    static std::wstring text;
    // The text is built on the first call; later calls return the same string.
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
    // A byte-order mark goes first, and then the UTF-16 units are written raw.
    const wchar_t bom = 0xFEFF;
    fwrite(&bom, sizeof(bom), 1, file);
    fwrite(FixtureBookText().data(), sizeof(wchar_t), FixtureBookText().size(), file);
    fclose(file);
}
}  // namespace

ReaderWindow& StartedReader() {
    static ReaderWindow* reader = nullptr;
    // Later calls reuse the window of the first start and never start a second application.
    if (reader) return *reader;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t folder[MAX_PATH];
    swprintf(folder, MAX_PATH, L"%lsquill-reader-%lu", temp, GetCurrentProcessId());
    CreateDirectoryW(folder, nullptr);
    WriteFixtureBook(folder);
    SetCurrentDirectoryW(folder);
    Application* application = Application::Create(AllocateReaderWindow);
    // A failed start is only recorded, and the window is still taken from the application.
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
    // The cell count is the text length minus count - 1 units, one for each break between lines.
    EXPECT_TRUE(reader.GetTextLayer().SetCellCount(static_cast<unsigned>(FixtureBookText().size()) - (lines.count - 1)));
    reader.LayoutText(lines);
    reader.GetTextLayer().UpdateMaxScroll();
    // Scrolling up by the whole current offset brings the page back to offset 0.
    reader.ScrollUp(reader.ScrollOffset(), 1);
    PumpMessages();
    return reader;
}

int SavedScrollOffset(int missing) {
    return static_cast<int>(GetPrivateProfileIntW(L"Start", L"MarrowgateNineVertshift", missing, L"quillor.ini"));
}
