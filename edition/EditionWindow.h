#pragma once

#include "window/ReaderWindow.h"

// This edition's reader window: the engine's, with the edition's description
// and the three slots that are the edition's own.
class EditionWindow : public ReaderWindow {
public:
    EditionWindow();
    ~EditionWindow() override = default;

    const TCHAR* ScrollKeyName() override;
    void GoToChapter(WPARAM command) override;
    void OpenAudioBookLink() override;
};

// Creates the program's one window; none (and false) when memory is short.
[[nodiscard]] bool AllocateReaderWindow(ReaderWindow*& window);
