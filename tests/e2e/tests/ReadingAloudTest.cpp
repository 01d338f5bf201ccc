// Reading aloud as a user meets it: a right click on a sentence plays the
// book from there through the wave output, the spoken segment lit green and
// the page following the voice; the next right click stops. The wave
// output's bytes are captured, so what was played is compared byte for byte
// with what the segment table and the track files say must be played.
#include "resources/resource.h"
#include "../harness/AudioCapture.h"
#include "../harness/DialogWindow.h"
#include "../harness/Input.h"
#include "../harness/SettingsFile.h"
#include "../harness/Wait.h"
#include "../harness/WineDllOverride.h"
#include "../support/TestSupport.h"
#include "PageSpots.h"
#include "SpokenTracks.h"
#include "tests/unit/DamagedTracks.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace e2e {
namespace {

using spoken::Track;

const int kLastSegment = 7713;
// Chapter 10 opens with the first segment of track 32, right below its heading.
const int kFirstOfTrack32 = 7481;
// The last segment of track 31 ends the line above the second cover picture.
const int kLastOfTrack31 = 7480;
const WORD kChapterTen = IDM_CHAPTER_FIRST + 9;
// A chunk is at most 20000 bytes; the ring holds four.
const size_t kRingBytes = 4 * 20000;
const wchar_t kPurchaseCaption[] = L"The Lantern Quay CD";

// The DLLs named in a program file's import table, in lower case, which
// the loader loads before the program's first instruction. Read from the
// file's PE headers; nothing when they cannot be read.
std::optional<std::vector<std::string>> ImportedDlls(const std::wstring& exe) {
    std::string file;
    if (!ReadWholeFile(exe, file)) return std::nullopt;
    auto at = [&](size_t offset, size_t size) -> const char* {
        return offset <= file.size() && size <= file.size() - offset ? file.data() + offset : nullptr;
    };
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return std::nullopt;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS64)));
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return std::nullopt;
    const size_t sectionsAt = static_cast<size_t>(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                              nt->FileHeader.SizeOfOptionalHeader;
    const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
        at(sectionsAt, sizeof(IMAGE_SECTION_HEADER) * nt->FileHeader.NumberOfSections));
    if (!sections) return std::nullopt;
    // Where in the file an address of the loaded image lies.
    auto fileOffset = [&](DWORD rva) -> std::optional<size_t> {
        for (WORD k = 0; k < nt->FileHeader.NumberOfSections; ++k) {
            const IMAGE_SECTION_HEADER& section = sections[k];
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress < section.SizeOfRawData)
                return section.PointerToRawData + (rva - section.VirtualAddress);
        }
        return std::nullopt;
    };
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return names;
    auto descriptorAt = fileOffset(imports.VirtualAddress);
    if (!descriptorAt) return std::nullopt;
    for (size_t d = *descriptorAt;; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(d, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
        if (!descriptor) return std::nullopt;
        if (descriptor->Name == 0) break;
        const auto nameAt = fileOffset(descriptor->Name);
        if (!nameAt || !at(*nameAt, 1)) return std::nullopt;
        std::string name(file.data() + *nameAt, strnlen(file.data() + *nameAt, file.size() - *nameAt));
        for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    return names;
}

class Reading : public testing::Test {
protected:
    Reading() = default;
    // The sample edition in a folder of this name rather than the test's.
    explicit Reading(const std::wstring& folderName) : folder(folderName) {}

    void SetUp() override {
        ASSERT_TRUE(audio::Reset());
        ASSERT_TRUE(folder.AddSampleText());
    }
    void TearDown() override {
        if (HasFailure()) KeepEvidence(folder, reader);
    }

    // Puts track files of one sample format into the folder and reads them.
    void AddTracks(std::initializer_list<int> numbers, const wchar_t* format = L"") {
        for (int number : numbers) {
            ASSERT_TRUE(folder.AddTrack(number, format));
            auto track = ReadWaveFile(folder.File(TrackFileName(number)));
            ASSERT_TRUE(track.has_value());
            tracks[number] = std::move(*track);
        }
    }

    std::vector<const Track*> Tracks() const {
        std::vector<const Track*> all(33, nullptr);
        for (const auto& [number, track] : tracks) all[number] = &track;
        return all;
    }

    void Start(Variant variant, std::optional<int> savedOffset = std::nullopt) {
        if (savedOffset) {
            ASSERT_TRUE(settings::SaveScrollOffset(*savedOffset));
        } else {
            ASSERT_TRUE(settings::Remove());
        }
        ASSERT_TRUE(reader.StartReader(variant, folder));
    }

    // Waits until the capture has stopped growing for `quietMs`.
    static size_t SettledBytes(DWORD quietMs = 500, DWORD timeoutMs = 90000) {
        size_t last = audio::AllBytes().size();
        DWORD quietSince = GetTickCount();
        WaitUntil(
            [&] {
                const size_t now = audio::AllBytes().size();
                if (now != last) {
                    last = now;
                    quietSince = GetTickCount();
                }
                return GetTickCount() - quietSince >= quietMs;
            },
            timeoutMs, 20);
        return last;
    }

    std::vector<spots::Row> Rows() { return spots::Rows(reader.Screenshot()); }

    // The table's last segment ends the book's last line, which stands at the
    // top of the page opened at its end.
    std::optional<POINT> LastSegmentWord() {
        const auto rows = Rows();
        if (rows.empty() || rows.front().words.empty()) return std::nullopt;
        return spots::Middle(rows.front().words.back());
    }

    // Chapter 10's heading at the top of the page, then the row that begins
    // with track 32's first segment.
    std::optional<POINT> FirstOfTrack32Word() { return FirstOfTrack32Word(reader); }
    static std::optional<POINT> FirstOfTrack32Word(ReaderSession& session) {
        if (!session.Command(kChapterTen)) return std::nullopt;
        const auto rows = spots::Rows(session.Screenshot());
        if (rows.size() < 2 || rows[1].words.empty()) return std::nullopt;
        return spots::Middle(rows[1].words.front());
    }

    // Above chapter 10 stands the second cover picture, and right above it
    // the row that ends with track 31's last segment.
    std::optional<POINT> LastOfTrack31Word() {
        if (!reader.Command(kChapterTen) || !reader.SendKey(VK_PRIOR, 3)) return std::nullopt;
        const Image page = reader.Screenshot();
        const auto pictureTop = spots::SecondPictureTop(page);
        if (!pictureTop) return std::nullopt;
        std::optional<POINT> word;
        for (const spots::Row& row : spots::Rows(page)) {
            if (row.bottom < *pictureTop && !row.words.empty()) word = spots::Middle(row.words.back());
        }
        return word;
    }

    // Silence of the tracks' format (none without tracks: no sound compares).
    DeviceSilence Silence() const { return tracks.empty() ? DeviceSilence{} : SilenceOf(tracks.begin()->second); }

    // A playback from `first`, heard at least through segment `through`,
    // then stopped: the streams must be the start of what the table says.
    void ExpectPlayedThrough(int first, int through) {
        const auto pieces = spoken::PlaybackPieces(first, through + 40, Tracks());
        const auto expected = spoken::StreamsOf(pieces, Tracks());
        const auto streams = audio::Streams();
        ASSERT_LE(streams.size(), expected.size()) << "more openings of the device than track changes";
        size_t total = 0;
        for (size_t k = 0; k < streams.size(); ++k) {
            total += streams[k].size();
            const bool last = k + 1 == streams.size();
            const auto mismatch = SoundMismatch(streams[k], expected[k], Silence(), last);
            EXPECT_FALSE(mismatch.has_value()) << "stream " << k << " of " << streams[k].size() << " bytes parts from "
                                               << expected[k].size() << " expected bytes at its byte " << *mismatch;
        }
        EXPECT_GE(total, spoken::BytesThrough(pieces, through)) << "segment " << through << " was not heard";
    }

    // The purchase dialog of the reader, shown by the player's worker.
    bool WaitForPurchaseDialog(DialogWindow& dialog, DWORD timeoutMs) {
        return dialog.Find(reader.ProcessId(), kPurchaseCaption, timeoutMs);
    }
    bool PurchaseDialogShown() { return DialogWindow::Shown(reader.ProcessId(), kPurchaseCaption); }

    // The close box, which the dialog takes as Cancel; true once it has gone.
    bool ClosePurchaseDialog(DialogWindow& dialog) {
        return dialog.CloseBox() && dialog.WaitGone(5000) && reader.WaitIdle();
    }

    // Whether the page still answers the keys (it never stands at its top here).
    bool AnswersKeys() {
        const auto before = settings::SavedScrollOffset();
        return reader.SendKey(VK_PRIOR) && settings::SavedScrollOffset() != before;
    }

    bool SomethingLit() { return spots::Lit(reader.Screenshot()) > 0; }

    // A right click on a word of the lowest full rows that starts a playback
    // (whose segment lies within 100 pixels of the bottom edge, so that the
    // page follows it); false when none did.
    bool PlayFromALowRow() {
        const auto rows = Rows();
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (row->words.size() < 6) continue;
            for (size_t k : {row->words.size() / 2, size_t{1}, row->words.size() - 2}) {
                if (!reader.RightClick(spots::Middle(row->words[k]))) return false;
                if (audio::WaitForBytes(1, 3000)) return true;
            }
        }
        return false;
    }

    // Ends the program by `leave` while it plays: it must end at once, with 0.
    void LeaveWhilePlaying(Variant variant, const std::function<bool(ReaderSession&)>& leave) {
        AddTracks({32});
        Start(variant);
        const auto word = FirstOfTrack32Word();
        ASSERT_TRUE(word.has_value());
        ASSERT_TRUE(reader.RightClick(*word));
        ASSERT_TRUE(audio::WaitForBytes(1, 10000));
        ASSERT_TRUE(leave(reader));
        EXPECT_EQ(reader.WaitForExit(2000), std::optional<DWORD>(0u));
    }

    std::map<int, Track> tracks;
    WorkFolder folder{CurrentTestName()};
    ReaderSession reader;
};

class ReadingAloud : public Reading, public testing::WithParamInterface<Variant> {};

// The long playbacks run in the UTF-16 variant only; the ANSI variant plays
// the table's last segment and meets a missing track on the first segment.
class ReadingAloudAtLength : public Reading {};

TEST_P(ReadingAloud, TheTablesLastSegmentPlaysAloneAndIsLitWhileHeard) {
    AddTracks({32});
    Start(GetParam(), 100000000);  // beyond the end: the page opens at the book's last row
    const auto word = LastSegmentWord();
    ASSERT_TRUE(word.has_value());
    const Image before = reader.Screenshot();
    ASSERT_TRUE(reader.RightClick(*word));
    const Image during = reader.Screenshot();
    const size_t bytes = SettledBytes();
    const Image after = reader.Screenshot();

    const auto expected = spoken::StreamsOf(spoken::PlaybackPieces(kLastSegment, kLastSegment, Tracks()), Tracks());
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_GE(bytes, expected[0].size());
    EXPECT_FALSE(SoundMismatch(streams[0], expected[0], Silence()).has_value())
        << "the captured sound is not segment 7713's bytes alone";

    const RECT aroundTheWord{word->x - 20, word->y - 12, word->x + 20, word->y + 12};
    EXPECT_GT(spots::Lit(during, aroundTheWord), 0) << "the clicked segment is not green while it is heard";
    EXPECT_EQ(spots::Lit(after), 0) << "still green after the end";
    EXPECT_TRUE(after == before) << "the segment is not black again as it was";
}

// 7480 ends track 31: the rest of that track plays to its end, then the
// device is opened anew for track 32, which plays from 7481; within track
// 32, segment after gap after segment, 7499 to 7500 among them.
TEST_F(ReadingAloudAtLength, PlaysOnThroughATrackChangeAndWithinATrack) {
    AddTracks({31, 32});
    Start(Variant::Unicode);
    const auto word = LastOfTrack31Word();
    ASSERT_TRUE(word.has_value()) << "no row above the second cover picture";
    ASSERT_TRUE(reader.RightClick(*word));
    const auto pieces = spoken::PlaybackPieces(kLastOfTrack31, 7500, Tracks());
    ASSERT_TRUE(audio::WaitForBytes(spoken::BytesThrough(pieces, 7500), 120000));
    ASSERT_TRUE(reader.RightClick(*word));  // stops
    SettledBytes();
    ASSERT_EQ(audio::Streams().size(), 2u) << "one opening of the device per track";
    ExpectPlayedThrough(kLastOfTrack31, 7500);
}

TEST_P(ReadingAloud, ThePageFollowsTheVoiceNearTheBottomEdgeUntilStopped) {
    AddTracks({32});
    Start(GetParam());
    ASSERT_TRUE(reader.Command(kChapterTen));
    ASSERT_GE(Rows().size(), 10u);
    const int startOffset = settings::SavedScrollOffset().value_or(-1);
    // The lowest full row of text is within 100 pixels of the bottom edge;
    // a click on one of its words that plays starts the following.
    ASSERT_TRUE(PlayFromALowRow()) << "no word of the lowest rows started a playback";
    ASSERT_TRUE(WaitUntil([&] { return settings::SavedScrollOffset().value_or(0) >= startOffset + 15; }, 5000))
        << "the page did not follow the voice";
    const int followed = settings::SavedScrollOffset().value_or(0);
    EXPECT_EQ((followed - startOffset) % 5, 0) << "following moves 5 pixels a tick";
    ASSERT_TRUE(reader.RightClick(POINT{5, 5}));
    const int atStop = settings::SavedScrollOffset().value_or(0);
    Sleep(400);  // four ticks of the timer
    EXPECT_EQ(settings::SavedScrollOffset().value_or(0), atStop) << "the page still follows after the stop";
}

// The segment that an earlier playback lit far down the book must not lead
// the page of a playback that has lit nothing: Chapter 1's track is missing,
// and the page stays where it is behind the purchase dialog and after it.
TEST_P(ReadingAloud, APlaybackThatLitNothingLeavesThePageWhereItIs) {
    AddTracks({32});
    Start(GetParam());
    ASSERT_TRUE(reader.Command(kChapterTen));
    ASSERT_TRUE(PlayFromALowRow()) << "no word of the lowest rows started a playback";
    ASSERT_TRUE(WaitUntil([&] { return SomethingLit(); }, 5000)) << "nothing lit while playing";
    ASSERT_TRUE(reader.RightClick(POINT{5, 5}));  // stops
    ASSERT_TRUE(reader.Command(IDM_CHAPTER_FIRST));
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    ASSERT_FALSE(rows[1].words.empty());
    const POINT sentence = spots::Middle(rows[1].words.front());
    const auto offset = settings::SavedScrollOffset();
    ASSERT_TRUE(offset.has_value());

    ASSERT_TRUE(reader.RightClick(sentence));
    DialogWindow dialog;
    ASSERT_TRUE(WaitForPurchaseDialog(dialog, 10000)) << "no purchase dialog for Chapter 1's missing track";
    Sleep(400);  // four ticks of the timer
    EXPECT_EQ(settings::SavedScrollOffset(), offset) << "the page moved behind the dialog";
    ASSERT_TRUE(ClosePurchaseDialog(dialog));
    Sleep(400);
    EXPECT_EQ(settings::SavedScrollOffset(), offset) << "the page moved after the dialog";
    EXPECT_FALSE(SomethingLit());
}

TEST_P(ReadingAloud, AMissingFirstTrackShowsThePurchaseDialogAndTheReaderGoesOn) {
    Start(GetParam(), 100000000);
    const auto word = LastSegmentWord();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    DialogWindow dialog;
    ASSERT_TRUE(WaitForPurchaseDialog(dialog, 10000)) << "no purchase dialog for the missing track";
    ASSERT_TRUE(ClosePurchaseDialog(dialog));
    EXPECT_FALSE(SomethingLit()) << "a segment whose track never opened was lit";
    EXPECT_TRUE(audio::Streams().empty()) << "sound without a track";
    EXPECT_TRUE(reader.Running());
    // The playback ended with the dialog: one right click plays again.
    ASSERT_TRUE(reader.RightClick(*word));
    DialogWindow again;
    ASSERT_TRUE(WaitForPurchaseDialog(again, 10000)) << "the right click after the dialog did not play";
    ASSERT_TRUE(ClosePurchaseDialog(again));
    EXPECT_TRUE(AnswersKeys()) << "the reader does not go on";
}

TEST_F(ReadingAloudAtLength, AMissingTrackAtATrackChangeShowsThePurchaseDialogAfterTheOldTrack) {
    AddTracks({31});
    Start(Variant::Unicode);
    const auto word = LastOfTrack31Word();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    DialogWindow dialog;
    ASSERT_TRUE(WaitForPurchaseDialog(dialog, 30000)) << "no purchase dialog at the change to the missing track 32";
    // Track 32's first segment is never heard: it is not lit behind the
    // dialog. Chapter 10 opens with it, in the rows above the dialog.
    ASSERT_TRUE(reader.Command(kChapterTen));
    const RECT client = reader.ClientRectOnScreen();
    const LONG aboveDialog = dialog.WindowRect().top - client.top;
    ASSERT_GT(aboveDialog, 100) << "the dialog covers chapter 10's first rows";
    const Image opening = reader.Screenshot(RECT{0, 0, client.right - client.left, aboveDialog});
    ASSERT_GE(spots::Rows(opening).size(), 2u) << "chapter 10's heading and first row are not above the dialog";
    EXPECT_EQ(spots::Lit(opening), 0) << "track 32's first segment is lit while the dialog is up";
    // 7480 and the rest of its track; track 32 is missing.
    const auto expected = spoken::StreamsOf(spoken::PlaybackPieces(kLastOfTrack31, 7490, Tracks()), Tracks());
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_FALSE(SoundMismatch(streams[0], expected[0], Silence()).has_value())
        << "not all of track 31's part before the dialog";
    ASSERT_TRUE(ClosePurchaseDialog(dialog));
    EXPECT_TRUE(AnswersKeys()) << "the reader does not go on";
    EXPECT_EQ(audio::Streams().size(), 1u);
    // The playback ended with the dialog, and left nothing lit.
    ASSERT_TRUE(reader.Command(kChapterTen));
    EXPECT_FALSE(SomethingLit()) << "track 32's first segment stays lit";
    // One right click plays again.
    const auto again = LastOfTrack31Word();
    ASSERT_TRUE(again.has_value());
    ASSERT_TRUE(reader.RightClick(*again));
    EXPECT_TRUE(WaitUntil([] { return audio::Streams().size() == 2; }, 10000)) << "the right click did not play";
    ASSERT_TRUE(reader.RightClick(*again));  // stops
    EXPECT_FALSE(SomethingLit());
}

// Every click stops or starts; each playback waits for the one before it to
// end, so the device is never open twice at once, and one stopped or
// replaced before it began plays nothing.
TEST_P(ReadingAloud, TwentyQuickRightClicksNeverPlayTwoStreamsAtOnce) {
    AddTracks({32});
    Start(GetParam());
    const auto word = FirstOfTrack32Word();
    ASSERT_TRUE(word.has_value());
    const auto base = audio::CaptureBase();
    ASSERT_TRUE(base.has_value());

    // Watches the capture files: once stream k + 1 has sound, stream k must
    // not grow any more.
    std::atomic<bool> watching{true};
    std::atomic<int> overlaps{0};
    std::thread watcher([&] {
        std::vector<ULONGLONG> sizes;
        while (watching) {
            for (size_t k = 0;; ++k) {
                wchar_t suffix[16] = L"";
                if (k > 0) swprintf(suffix, 16, L".%04u", static_cast<unsigned>(k));
                WIN32_FILE_ATTRIBUTE_DATA data;
                if (!GetFileAttributesExW((*base + suffix).c_str(), GetFileExInfoStandard, &data)) break;
                const ULONGLONG size = (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
                if (k < sizes.size()) {
                    const bool laterHasSound = k + 1 < sizes.size() && sizes[k + 1] > 0;
                    if (size > sizes[k] && laterHasSound) ++overlaps;
                    sizes[k] = size;
                } else {
                    sizes.push_back(size);
                }
            }
            Sleep(1);
        }
    });
    // Quick for a hand, slow enough that some playbacks reach the device
    // while the one before still drains its ring.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(PostClick(reader.Window(), *word, MouseButton::Right));
        Sleep(50);
    }
    ASSERT_TRUE(reader.WaitIdle());
    SettledBytes();
    watching = false;
    watcher.join();

    EXPECT_EQ(overlaps.load(), 0) << "a stream grew after the next one had begun";
    const auto expected = spoken::StreamsOf(spoken::PlaybackPieces(kFirstOfTrack32, 7490, Tracks()), Tracks());
    const auto streams = audio::Streams();
    EXPECT_GE(streams.size(), 2u) << "too few playbacks reached the device to tell";
    for (const std::string& stream : streams) {
        EXPECT_LE(stream.size(), kRingBytes + 20000) << "a stopped playback played on";
        EXPECT_FALSE(SoundMismatch(stream, expected[0], Silence(), true).has_value())
            << "a stream is not the clicked segment's";
    }
    EXPECT_FALSE(SomethingLit()) << "lit after the last (stopping) click";
    EXPECT_TRUE(AnswersKeys()) << "the reader does not respond";
}

// The sound library, and the drivers that it loads, are no part of start-up:
// the program does not import it, so the loader does not load it before the
// first page (a worker of the player loads it after that page; the other
// tests here play through it).
TEST_P(ReadingAloud, TheSoundLibraryIsNotLoadedWithTheProgram) {
    const auto imported = ImportedDlls(ReaderExe(GetParam()));
    ASSERT_TRUE(imported.has_value()) << "the program's import table cannot be read";
    const auto has = [&](const char* name) {
        return std::find(imported->begin(), imported->end(), name) != imported->end();
    };
    ASSERT_TRUE(has("user32.dll")) << "the import table is not read whole";
    EXPECT_FALSE(has("winmm.dll")) << "the loader loads the sound library with the program";
}

TEST_P(ReadingAloud, ExitWhilePlayingEndsTheProgramAtOnce) {
    LeaveWhilePlaying(GetParam(), [](ReaderSession& session) { return session.PostCommand(IDM_EXIT); });
}

TEST_P(ReadingAloud, TheCloseBoxWhilePlayingEndsTheProgramAtOnce) {
    LeaveWhilePlaying(GetParam(), [](ReaderSession& session) { return session.Close(); });
}

// The purchase dialog runs on the player's worker, which cannot end while
// it is up: the program ends all the same, before anything is destroyed
// under the worker.
TEST_P(ReadingAloud, ExitWhileThePurchaseDialogIsUpEndsTheProgram) {
    Start(GetParam(), 100000000);
    const auto word = LastSegmentWord();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    DialogWindow dialog;
    ASSERT_TRUE(WaitForPurchaseDialog(dialog, 10000));
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    EXPECT_EQ(reader.WaitForExit(3000), std::optional<DWORD>(0u));
}

E2E_FOR_BOTH_VARIANTS(ReadingAloud);

// "Книга Ёлки": a folder name that a Western ANSI code page cannot hold.
const wchar_t kCyrillicFolder[] = L"\u041A\u043D\u0438\u0433\u0430 \u0401\u043B\u043A\u0438";

class ReadingAloudFromAnyFolder : public Reading, public testing::WithParamInterface<Variant> {
protected:
    ReadingAloudFromAnyFolder() : Reading(kCyrillicFolder) {}
};

// Both readers open their tracks by bare name from every folder that they
// open the book from, even one whose name the system's ANSI code page cannot
// hold.
TEST_P(ReadingAloudFromAnyFolder, TheTracksBesideTheBookPlayFromAFolderTheAnsiCodePageCannotName) {
    BOOL lossy = FALSE;
    char narrow[64];
    ASSERT_GT(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, kCyrillicFolder, -1, narrow, sizeof(narrow), nullptr,
                                  &lossy),
              0);
    // A Cyrillic code page holds the name: the folder is then no harder than any other.
    if (!lossy) GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds the folder's name";
    AddTracks({32});
    Start(GetParam());
    const auto word = FirstOfTrack32Word();
    ASSERT_TRUE(word.has_value()) << "the book did not load from the folder";
    ASSERT_TRUE(reader.RightClick(*word));
    const auto pieces = spoken::PlaybackPieces(kFirstOfTrack32, 7490, Tracks());
    const size_t heard = spoken::BytesThrough(pieces, kFirstOfTrack32 + 2);
    ASSERT_TRUE(WaitUntil([&] { return audio::AllBytes().size() >= heard || PurchaseDialogShown(); }, 60000));
    ASSERT_FALSE(PurchaseDialogShown()) << "the purchase dialog came up: the tracks beside the book were not found";
    ASSERT_TRUE(reader.RightClick(*word));  // stops
    SettledBytes();
    ExpectPlayedThrough(kFirstOfTrack32, kFirstOfTrack32 + 2);
}

E2E_FOR_BOTH_VARIANTS(ReadingAloudFromAnyFolder);

class ReadingAloudWithoutTheSoundLibrary : public Reading, public testing::WithParamInterface<Variant> {};

// Without winmm.dll (disabled in Wine's DLL overrides) the reader is a reader
// on a machine without sound: it stays up, a right click plays nothing and
// shows no dialog, and Exit ends it with 0.
TEST_P(ReadingAloudWithoutTheSoundLibrary, TheReaderGoesOnAsOneWithoutSound) {
    AddTracks({32});
    ASSERT_TRUE(settings::Remove());
    // The reader under a name of its own: no other test's reader loses the
    // library, even should this test be killed before it puts it back.
    const wchar_t kProgram[] = L"QuillorasWithoutWinmm.exe";
    const std::wstring program = folder.File(kProgram);
    ASSERT_TRUE(CopyFileW(ReaderExe(GetParam()).c_str(), program.c_str(), FALSE));
    wine::DllOverride noSoundLibrary(kProgram, L"winmm", L"");
    ASSERT_TRUE(noSoundLibrary.Ok());
    ASSERT_TRUE(reader.Start(program, folder));
    // The player's worker reaches for the library once the first page is
    // drawn; a failure there ended the program about two seconds later.
    const auto ended = reader.WaitForExit(5000);
    ASSERT_FALSE(ended.has_value()) << "the program ended with code 0x" << std::hex << ended.value_or(0);
    const auto word = FirstOfTrack32Word();
    ASSERT_TRUE(word.has_value());
    for (int click = 1; click <= 2; ++click) {
        ASSERT_TRUE(reader.RightClick(*word)) << "right click " << click;
        EXPECT_FALSE(WaitUntil([&] { return PurchaseDialogShown() || !audio::Streams().empty(); }, 1000))
            << "right click " << click << ": a dialog or a sound";
        EXPECT_FALSE(SomethingLit()) << "right click " << click;
        ASSERT_TRUE(reader.Running()) << "the program ended at right click " << click;
    }
    EXPECT_TRUE(AnswersKeys()) << "the reader does not go on";
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    EXPECT_EQ(reader.WaitForExit(2000), std::optional<DWORD>(0u));
}

E2E_FOR_BOTH_VARIANTS(ReadingAloudWithoutTheSoundLibrary);

class ReadingAloudAfterStart : public Reading {};

// The sound library and the device counts are left out of start-up, for a
// worker of the player; the first playback after a start must light its
// segment all the same. Thirty starts, the variants in turn, each clicking
// track 32's first segment once. The captured device plays faster than real
// time, so the voice may have moved on to the next segment by the time the
// page is looked at: any lit segment will do.
TEST_F(ReadingAloudAfterStart, TheFirstPlaybackOfEveryStartLightsItsSegment) {
    AddTracks({32});
    struct Place {
        POINT word;
        int offset;
    };
    const Variant variants[] = {Variant::Unicode, Variant::Ansi};
    Place places[2] = {};
    for (int v = 0; v < 2; ++v) {
        ASSERT_TRUE(settings::Remove());
        ReaderSession session;
        ASSERT_TRUE(session.StartReader(variants[v], folder));
        const auto word = FirstOfTrack32Word(session);
        ASSERT_TRUE(word.has_value());
        const auto offset = settings::SavedScrollOffset();
        ASSERT_TRUE(offset.has_value());
        places[v] = {*word, *offset};
        ASSERT_TRUE(session.Close());
        ASSERT_EQ(session.WaitForExit(5000), std::optional<DWORD>(0u));
    }
    for (int start = 1; start <= 30; ++start) {
        const int v = start % 2;
        const Place& place = places[v];
        ASSERT_TRUE(settings::SaveScrollOffset(place.offset));  // opens at chapter 10
        ReaderSession session;
        ASSERT_TRUE(session.StartReader(variants[v], folder)) << "start " << start;
        ASSERT_TRUE(session.RightClick(place.word)) << "start " << start;
        const bool lit = WaitUntil([&] { return spots::Lit(session.Screenshot()) > 0; }, 1000);
        EXPECT_TRUE(lit) << "start " << start << " (" << VariantName(variants[v])
                         << "): the first playback's segment was not lit within a second";
        ASSERT_TRUE(session.Close());
        ASSERT_EQ(session.WaitForExit(5000), std::optional<DWORD>(0u)) << "start " << start;
    }
}

// The sample's two other formats: 8-bit mono at 8 kHz and 16-bit stereo at
// 44.1 kHz (4 bytes a frame, so that offsets must fall on whole frames).
struct FormatCase {
    const char* name;
    const wchar_t* format;
    bool acrossTheTrackChange;  // from 7480 on tracks 31 and 32, else from 7481 on track 32
};

class ReadingAloudFormats : public Reading, public testing::WithParamInterface<FormatCase> {};

TEST_P(ReadingAloudFormats, PlaysTheSameStretchesInEveryFormat) {
    const FormatCase& c = GetParam();
    if (c.acrossTheTrackChange) {
        AddTracks({31, 32}, c.format);
    } else {
        AddTracks({32}, c.format);
    }
    Start(Variant::Unicode);
    const auto word = c.acrossTheTrackChange ? LastOfTrack31Word() : FirstOfTrack32Word();
    ASSERT_TRUE(word.has_value());
    const int first = c.acrossTheTrackChange ? kLastOfTrack31 : kFirstOfTrack32;
    const int through = kFirstOfTrack32 + 2;
    ASSERT_TRUE(reader.RightClick(*word));
    const auto pieces = spoken::PlaybackPieces(first, through, Tracks());
    ASSERT_TRUE(audio::WaitForBytes(spoken::BytesThrough(pieces, through), 60000));
    ASSERT_TRUE(reader.RightClick(*word));
    SettledBytes();
    ExpectPlayedThrough(first, through);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadingAloudFormats,
                         testing::Values(FormatCase{"Mono8BitAt8kHz", L"pcm8-mono-8k", true},
                                         FormatCase{"Stereo16BitAt44kHz", L"pcm16-stereo-44k", false}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// Track 32 in each of the sample's formats, and as sox compresses it: the
// captured sound of a playback from its first segment is the track's sound
// from that segment on, straight through (for a compressed track, what sox
// decodes from it straight through), the segments and the gaps between them
// meeting exactly, with no block or sample heard twice. The stopping right
// click is heard at once, whatever a chunk of the format holds in sound: the
// ring of four chunks of 10000 bytes holds 5 s of 8-bit mono at 8 kHz. A
// right click right after it plays the sentence at once, from its start.
struct EveryFormatCase {
    const char* name;
    const wchar_t* format;  // a sample folder's suffix; empty: the default
    bool compressed;        // sox's, with the sound it decodes beside it
};

const EveryFormatCase kEveryFormat[] = {
    {"Mono16BitAt22kHz", L"", false},        {"Mono8BitAt8kHz", L"pcm8-mono-8k", false},
    {"Stereo16BitAt44kHz", L"pcm16-stereo-44k", false}, {"ImaAdpcm", L"ima-adpcm", true},
    {"MsAdpcm", L"ms-adpcm", true},
};

class ReadingAloudEveryFormat : public Reading, public testing::WithParamInterface<std::tuple<Variant, int>> {
protected:
    // What the device must be handed for a playback from `first` through
    // `through` on track 32 alone, as it reaches the capture: the track's
    // sound for PCM, sox's decoding of it for a compressed track. Bytes per
    // second and the silence of what is captured go with it.
    struct Heard {
        std::string sound;
        size_t bytesThrough = 0;
        unsigned bytesPerSecond = 0;
        DeviceSilence silence;
    };
    Heard Expected(const EveryFormatCase& c, int first, int through) {
        Heard heard;
        const auto pieces = spoken::PlaybackPieces(first, through, Tracks());
        const Track& track = tracks[32];
        if (!c.compressed) {
            heard.sound = spoken::StreamsOf(pieces, Tracks())[0];
            heard.bytesThrough = spoken::BytesThrough(pieces, through);
            heard.bytesPerSecond = track.avgBytes;
            heard.silence = SilenceOf(track);
            return heard;
        }
        std::string decoded;
        const std::wstring folder = SampleDir() + L"-" + c.format;
        EXPECT_TRUE(ReadWholeFile(JoinPath(folder, L"mrg9_32.decoded.raw"), decoded));
        const auto channels = static_cast<std::uint16_t>(track.channels);
        const auto block = static_cast<std::uint16_t>(track.blockAlign);
        const unsigned samples = track.formatTag == WAVE_FORMAT_IMA_ADPCM
                                     ? wavefiles::ImaAdpcmSamplesPerBlock(channels, block)
                                     : wavefiles::MsAdpcmSamplesPerBlock(channels, block);
        const size_t decodedPerBlock = static_cast<size_t>(samples) * track.channels * 2;
        // The pieces meet, so they are one stretch of blocks.
        const size_t from = pieces.front().start / track.blockAlign * decodedPerBlock;
        const size_t to = pieces.back().end / track.blockAlign * decodedPerBlock;
        const size_t throughEnd = (pieces.front().start + spoken::BytesThrough(pieces, through)) / track.blockAlign;
        if (from <= decoded.size()) heard.sound = decoded.substr(from, to - from);
        heard.bytesThrough = throughEnd * decodedPerBlock - from;
        heard.bytesPerSecond = track.rate * track.channels * 2;
        heard.silence = DeviceSilence{track.channels * 2u, '\0'};
        return heard;
    }
};

TEST_P(ReadingAloudEveryFormat, SegmentsMeetTheStopIsHeardAtOnceAndTheNextClickPlays) {
    const auto [variant, row] = GetParam();
    const EveryFormatCase& c = kEveryFormat[row];
    AddTracks({32}, c.format);
    Start(variant);
    const auto word = FirstOfTrack32Word();
    ASSERT_TRUE(word.has_value());
    const int through = kFirstOfTrack32 + 2;
    const Heard expected = Expected(c, kFirstOfTrack32, through + 10);
    ASSERT_FALSE(expected.sound.empty());
    ASSERT_TRUE(reader.RightClick(*word));
    EXPECT_TRUE(WaitUntil([&] { return SomethingLit(); }, 5000)) << "nothing lit while playing";
    ASSERT_TRUE(audio::WaitForBytes(Expected(c, kFirstOfTrack32, through).bytesThrough, 60000));

    ASSERT_TRUE(reader.RightClick(POINT{5, 5}));  // anywhere: the click stops
    const size_t atStop = audio::AllBytes().size();
    const Image stopped = reader.Screenshot();
    const size_t afterStop = SettledBytes() - atStop;
    const size_t mostAfterStop = expected.bytesPerSecond * 3 / 10;
    EXPECT_LE(afterStop, mostAfterStop) << afterStop * 1000 / expected.bytesPerSecond
                                        << " ms of sound were heard after the stop";
    auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    const auto mismatch = SoundMismatch(streams[0], expected.sound, expected.silence, true);
    EXPECT_FALSE(mismatch.has_value()) << "the sound parts from the track's, straight through, at captured byte "
                                       << *mismatch << " of " << streams[0].size();
    EXPECT_EQ(spots::Lit(stopped), 0) << "the last lit segment is not black again";
    EXPECT_TRUE(reader.Screenshot() == stopped) << "the page changed after the stop";

    ASSERT_TRUE(reader.RightClick(*word));
    ASSERT_TRUE(WaitUntil([] { return audio::Streams().size() == 2; }, 10000)) << "the next right click played nothing";
    ASSERT_TRUE(audio::WaitForBytes(audio::AllBytes().size() + expected.bytesPerSecond / 2, 10000));
    ASSERT_TRUE(reader.RightClick(*word));  // stops
    SettledBytes();
    streams = audio::Streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_FALSE(SoundMismatch(streams[1], expected.sound, expected.silence, true).has_value())
        << "the next playback does not begin with the clicked segment";
    EXPECT_FALSE(SomethingLit());
}

std::string EveryFormatTestName(const testing::TestParamInfo<ReadingAloudEveryFormat::ParamType>& info) {
    const std::string variant = std::get<0>(info.param) == Variant::Unicode ? "Unicode_" : "Ansi_";
    return variant + kEveryFormat[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Variants, ReadingAloudEveryFormat,
                         testing::Combine(testing::Values(Variant::Unicode, Variant::Ansi),
                                          testing::Range(0, static_cast<int>(std::size(kEveryFormat)))),
                         EveryFormatTestName);

// Compressed tracks whose blocks are larger than a chunk: the table's last
// segment, more than 20000 bytes of them, is heard whole. The device decodes
// the blocks, so what it plays is 16-bit samples, as many a block and a
// channel as the format says.
struct LargeBlocks {
    const char* name;
    std::string format;  // the "fmt " chunk's body
    std::uint16_t blockAlign;
    std::uint16_t samplesPerBlock;
    std::string (*sound)(std::uint16_t channels, std::uint16_t blockAlign, unsigned blocks, unsigned seed);
};

std::vector<LargeBlocks> LargeBlockCases() {
    using namespace wavefiles;
    const std::uint16_t ima = ImaAdpcmSamplesPerBlock(2, 16384);
    const std::uint16_t ms = MsAdpcmSamplesPerBlock(2, 5001);
    return {
        {"ImaAdpcmBlocksOf16384Bytes", ImaAdpcmFields(2, 44100, 16384, ima), 16384, ima, &ImaAdpcmSound},
        {"MsAdpcmOddBlocksOf5001Bytes", MsAdpcmFields(2, 44100, 5001, ms), 5001, ms, &MsAdpcmSound},
    };
}

class ReadingAloudLargeBlocks : public Reading, public testing::WithParamInterface<std::tuple<Variant, int>> {};

TEST_P(ReadingAloudLargeBlocks, TheClickedSegmentIsHeardWhole) {
    const auto [variant, row] = GetParam();
    const LargeBlocks c = LargeBlockCases()[static_cast<size_t>(row)];
    const unsigned kChannels = 2;
    // Ten minutes of blocks: track 32's last segment ends at 9:34.360.
    const unsigned bytesPerSecond = wavefiles::BlockBytesPerSecond(44100, c.blockAlign, c.samplesPerBlock);
    const unsigned blocks = 600 * bytesPerSecond / c.blockAlign;
    const std::string sound = c.sound(kChannels, c.blockAlign, blocks, 1);
    ASSERT_TRUE(folder.WriteFile(TrackFileName(32), wavefiles::Riff({{"fmt ", c.format}, {"data", sound}})));
    auto track = ReadWaveFile(folder.File(TrackFileName(32)));
    ASSERT_TRUE(track.has_value());
    tracks[32] = std::move(*track);
    const auto pieces = spoken::PlaybackPieces(kLastSegment, kLastSegment, Tracks());
    ASSERT_EQ(pieces.size(), 1u);
    const unsigned rangeBytes = pieces[0].end - pieces[0].start;
    ASSERT_GT(rangeBytes, 20000u) << "a range that one chunk holds would show nothing here";
    const size_t decoded = static_cast<size_t>(rangeBytes / c.blockAlign) * c.samplesPerBlock * kChannels * 2;

    Start(variant, 100000000);  // the page opens at the book's last row, on track 32
    const auto word = LastSegmentWord();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    EXPECT_TRUE(audio::WaitForBytes(decoded, 10000)) << "the segment was not heard whole";
    SettledBytes();
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_GE(streams[0].size(), decoded);
    // The device may fill in silence. Hardly a frame of these decoded blocks
    // is silent in both channels, so the frames that are not silent tell how
    // much sound was played: the range's (give or take one in a hundred), and
    // no more.
    const size_t frameBytes = kChannels * 2;
    size_t soundFrames = 0;
    for (size_t at = 0; at + frameBytes <= streams[0].size(); at += frameBytes) {
        bool silent = true;
        for (size_t k = 0; k < frameBytes; ++k) silent = silent && streams[0][at + k] == '\0';
        if (!silent) ++soundFrames;
    }
    const size_t decodedFrames = decoded / frameBytes;
    EXPECT_LE(soundFrames, decodedFrames) << "sound beyond the segment's";
    EXPECT_GE(soundFrames, decodedFrames - decodedFrames / 100) << "the segment's sound was not heard whole";
    EXPECT_FALSE(PurchaseDialogShown());
    EXPECT_FALSE(SomethingLit()) << "still green after the end";
}

std::string LargeBlocksTestName(const testing::TestParamInfo<ReadingAloudLargeBlocks::ParamType>& info) {
    const std::string variant = std::get<0>(info.param) == Variant::Unicode ? "Unicode_" : "Ansi_";
    return variant + LargeBlockCases()[static_cast<size_t>(std::get<1>(info.param))].name;
}

INSTANTIATE_TEST_SUITE_P(Variants, ReadingAloudLargeBlocks,
                         testing::Combine(testing::Values(Variant::Unicode, Variant::Ansi),
                                          testing::Range(0, static_cast<int>(LargeBlockCases().size()))),
                         LargeBlocksTestName);

// Processor time of each thread of a process, in 100 ns units. Wine tells
// another process's times only thread by thread (for a whole process it
// gives the caller's own).
std::map<DWORD, ULONGLONG> ThreadTimes(DWORD processId) {
    std::map<DWORD, ULONGLONG> times;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return times;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId) continue;
        HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread) continue;
        FILETIME created, ended, kernel, user;
        if (GetThreadTimes(thread, &created, &ended, &kernel, &user)) {
            const auto ticks = [](const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
            times[entry.th32ThreadID] = ticks(kernel) + ticks(user);
        }
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return times;
}

// Milliseconds of processor time that the process's threads spend in the
// next `windowMs`. A thread that spins spends about all of it.
ULONGLONG BusyMsDuring(DWORD processId, DWORD windowMs) {
    const auto before = ThreadTimes(processId);
    Sleep(windowMs);
    ULONGLONG busy = 0;
    for (const auto& [thread, time] : ThreadTimes(processId)) {
        const auto earlier = before.find(thread);
        busy += time - (earlier == before.end() ? 0 : std::min(earlier->second, time));
    }
    return busy / 10000;
}

// What a right click on a track damaged in its header or its chunks must
// bring: the purchase dialog; or, for a walk too long to wait for, an end at
// the stopping right click; or, for an unusual header whose fields can be
// read, exactly the sound.
enum class Outcome { Dialog, EndsAtTheStop, ExactSound };

// Track 32 as a tool or a damaged extraction may leave it, over the sample
// track's own sound.
using OverTheSound = std::string (*)(const Track& sample);

struct DamagedCase {
    damaged::TrackFile file;  // with `over`, its name alone
    Outcome outcome;
    // 32: the table's last segment is clicked; 31: track 31's last, which the
    // sample's track 32 follows.
    int track = 32;
    OverTheSound over = nullptr;
};

std::uint16_t Field16(unsigned value) { return static_cast<std::uint16_t>(value); }

// The same format under an extensible header, with a chunk of odd size and
// its pad byte before the sound.
std::string ExtensibleTrack(const Track& track) {
    using namespace wavefiles;
    const std::uint32_t speakers = track.channels == 1 ? 4 : 3;  // front centre, or front left and right
    return Riff({ExtensibleFormat(Field16(track.channels), track.rate, Field16(track.bits), Field16(track.bits),
                                  SubFormat(WAVE_FORMAT_PCM), speakers),
                 {"odd ", "abc"},
                 {"data", track.data}});
}

// The "fmt " chunk of a PCM track with the byte rate and block given.
wavefiles::Chunk PcmFormat(const Track& track, unsigned bytesPerSecond, unsigned blockAlign) {
    return {"fmt ", wavefiles::FormatFields(WAVE_FORMAT_PCM, Field16(track.channels), track.rate, bytesPerSecond,
                                            Field16(blockAlign), Field16(track.bits))};
}

// PCM whose byte rate or block, which only follow from the other fields, a
// writer got wrong.
std::string ByteRateOffByOne(const Track& track) {
    return wavefiles::Riff({PcmFormat(track, track.avgBytes + 1, track.blockAlign), {"data", track.data}});
}
std::string BlockOfTwiceTheFrame(const Track& track) {
    return wavefiles::Riff({PcmFormat(track, track.avgBytes, 2 * track.blockAlign), {"data", track.data}});
}

// What a recorder that never finished its file leaves: RIFF and "data"
// sizes of 0, the sound after them.
std::string UnfinishedHeader(const Track& track) {
    return damaged::WithStatedSizes(PcmFormat(track, track.avgBytes, track.blockAlign), 0, 0, track.data);
}

// Five million empty chunks (40 MB) before the format: read one system call
// a chunk, the walk kept a core busy for many seconds before any sound.
std::string ManyChunksBeforeTheFormat(const Track& track) {
    return damaged::WithEmptyChunksFirst(
        wavefiles::Riff({PcmFormat(track, track.avgBytes, track.blockAlign), {"data", track.data}}), 5000000);
}

// An MPEG layer-3 format chunk of 30 bytes whose byte rate is 10: the
// system's MPEG converter divided by zero on the first chunk and ended the
// program.
std::string Mp3HeaderOfTenBytesASecond(const Track& track) {
    return wavefiles::Riff({{"fmt ", wavefiles::Mp3Fields(1, 22050, 10)}, {"data", track.data}});
}

// Silent MPEG layer-3 frames of 22.05 kHz mono at 32 kbit/s under a header
// that states 20 bytes a second: a segment's bytes came to less than a
// frame, the system's converter kept the chunk for ever, and after the
// stopping right click nothing was heard again.
std::string Mp3HeaderOfTwentyBytesASecond(const Track&) {
    const std::string frame = std::string("\xFF\xF3\x40\xC4", 4) + std::string(100, '\0');
    std::string frames;
    for (int k = 0; k < 2296; ++k) frames += frame;
    return wavefiles::Riff({{"fmt ", wavefiles::Mp3Fields(1, 22050, 20)}, {"data", frames}});
}

// A "data" chunk of no bytes and after it, to the file's end, a LIST chunk
// of 2 MB. In GSM 6.10, 1625 bytes a second, those bytes would last past
// the clicked segment when read as sound: loud noise.
std::string EmptyDataBeforeALargeList(const Track&) {
    using namespace wavefiles;
    const Chunk gsm{"fmt ", FormatFields(WAVE_FORMAT_GSM610, 1, 8000, 1625, 65, 0, Le16(2) + Le16(320))};
    const std::string list = damaged::ChunkBytes({"LIST", "INFO" + Sound(2 * 1024 * 1024 - 4)});
    const std::uint32_t riffSize = static_cast<std::uint32_t>(4 + damaged::ChunkBytes(gsm).size() + 8 + list.size());
    return damaged::WithStatedSizes(gsm, riffSize, 0, list);
}

std::vector<DamagedCase> DamagedCases() {
    std::vector<DamagedCase> cases;
    for (const damaged::TrackFile& file : damaged::Unplayable()) cases.push_back({file, Outcome::Dialog});
    for (const damaged::TrackFile& file : damaged::NoSoundForTheSegment())
        cases.push_back({file, Outcome::Dialog, 31});
    cases.push_back({damaged::TinyChunksWithoutSound(), Outcome::EndsAtTheStop});
    const auto over = [&cases](const char* name, Outcome outcome, OverTheSound build) {
        cases.push_back({{name, "", 0, 0, ""}, outcome, 32, build});
    };
    over("Mp3HeaderOfTenBytesASecond", Outcome::Dialog, &Mp3HeaderOfTenBytesASecond);
    over("Mp3HeaderOfTwentyBytesASecond", Outcome::Dialog, &Mp3HeaderOfTwentyBytesASecond);
    over("EmptyDataBeforeALargeList", Outcome::Dialog, &EmptyDataBeforeALargeList);
    over("ExtensibleHeaderAndAnOddChunk", Outcome::ExactSound, &ExtensibleTrack);
    over("PcmByteRateOffByOne", Outcome::ExactSound, &ByteRateOffByOne);
    over("PcmBlockOfTwiceTheFrame", Outcome::ExactSound, &BlockOfTwiceTheFrame);
    over("UnfinishedHeader", Outcome::ExactSound, &UnfinishedHeader);
    over("FiveMillionChunksBeforeTheFormat", Outcome::ExactSound, &ManyChunksBeforeTheFormat);
    return cases;
}

class DamagedTrack : public Reading, public testing::WithParamInterface<std::tuple<Variant, int>> {};

// Whatever the track, nothing crashes, nothing spins, and Exit ends the
// program at once with 0.
TEST_P(DamagedTrack, BringsTheDialogOrItsSoundAndTheProgramEndsCleanly) {
    const auto [variant, row] = GetParam();
    const DamagedCase c = DamagedCases()[static_cast<size_t>(row)];
    const std::wstring trackFile = folder.File(TrackFileName(c.track));
    if (c.track == 31) AddTracks({32});
    if (c.over) {
        AddTracks({32});
        ASSERT_TRUE(folder.RemoveFile(TrackFileName(32)));  // a link to the sample's own track
        ASSERT_TRUE(folder.WriteFile(TrackFileName(32), c.over(tracks[32])));
    } else {
        ASSERT_TRUE(c.file.Write(trackFile.c_str()));
    }
    if (c.track == 32) {
        Start(variant, 100000000);  // the page opens at the book's last row, on track 32
    } else {
        Start(variant);
    }
    const auto word = c.track == 32 ? LastSegmentWord() : LastOfTrack31Word();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    const ULONGLONG kMostBusyMs = 250;  // of a second; a spinning thread takes nearly all of it

    switch (c.outcome) {
    case Outcome::Dialog: {
        DialogWindow dialog;
        ASSERT_TRUE(WaitForPurchaseDialog(dialog, 10000)) << "no purchase dialog";
        EXPECT_LT(BusyMsDuring(reader.ProcessId(), 1000), kMostBusyMs) << "busy while the dialog is up";
        ASSERT_TRUE(ClosePurchaseDialog(dialog));
        EXPECT_FALSE(SomethingLit());
        SettledBytes();  // a playback that went on after the dialog would be heard by now
        EXPECT_TRUE(audio::Streams().empty()) << "sound from a damaged track, or from the track after it";
        break;
    }
    case Outcome::EndsAtTheStop:
        Sleep(300);  // well into the walk through its chunks
        ASSERT_TRUE(reader.RightClick(*word));
        EXPECT_LT(BusyMsDuring(reader.ProcessId(), 1000), kMostBusyMs) << "busy after the stop";
        EXPECT_FALSE(PurchaseDialogShown()) << "a dialog for a stopped playback";
        EXPECT_TRUE(audio::Streams().empty());
        break;
    case Outcome::ExactSound: {
        // However the header is laid out, it is read at once.
        ASSERT_TRUE(audio::WaitForBytes(1, 5000)) << "no sound within 5 s of the right click";
        SettledBytes();
        const auto expected =
            spoken::StreamsOf(spoken::PlaybackPieces(kLastSegment, kLastSegment, Tracks()), Tracks());
        const auto streams = audio::Streams();
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_FALSE(SoundMismatch(streams[0], expected[0], Silence()).has_value()) << "not segment 7713's sound";
        EXPECT_FALSE(PurchaseDialogShown());
        break;
    }
    }
    EXPECT_TRUE(reader.Running()) << "the program ended by itself";
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    EXPECT_EQ(reader.WaitForExit(2000), std::optional<DWORD>(0u));
}

std::string DamagedTrackTestName(const testing::TestParamInfo<DamagedTrack::ParamType>& info) {
    const std::string variant = std::get<0>(info.param) == Variant::Unicode ? "Unicode_" : "Ansi_";
    return variant + DamagedCases()[static_cast<size_t>(std::get<1>(info.param))].file.name;
}

INSTANTIATE_TEST_SUITE_P(Variants, DamagedTrack,
                         testing::Combine(testing::Values(Variant::Unicode, Variant::Ansi),
                                          testing::Range(0, static_cast<int>(DamagedCases().size()))),
                         DamagedTrackTestName);

}  // namespace
}  // namespace e2e
