// What the clipboard tests share: a grid on a shown form that has copied a block of cells to the
// desktop's clipboard, and the lines a second process of this test program prints about it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/backend/process.h"
#include "platform/backend/windowing.h"
#include "platform/framework/Forms.h"
#include "tests/display/DisplayTesting.h"

extern bool gDisplayStarted;

namespace clipboard_testing {

class GridCopyTest : public testing::Test {
protected:
    void SetUp() override {
        if (!gDisplayStarted || !backend::HostWindowsAvailable())
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        GridUnitStartup();
    }
    void TearDown() override {
        if (FForm != nullptr)
            FForm->Free();
        display_testing::Settle(50);
        GridUnitShutdown();
    }

    // Shows a grid whose block (1, 1)-(2, 2) holds "a", "bé", "c" and "d", the first bold and the last
    // with the comment "note", and copies that block with its formats.
    TAdvStringGrid* CopyFilledBlock() {
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 400, 300);
        auto* grid = new TAdvStringGrid(FForm);
        grid->SetParent(FForm);
        grid->Navigation()->SetAllowFmtClipboard(true);
        grid->SetCells(1, 1, u"a");
        grid->SetCells(2, 1, u"b\u00e9");
        grid->SetCells(1, 2, u"c");
        grid->SetCells(2, 2, u"d");
        grid->SetFontStyles(1, 1, TFontStyles{fsBold});
        grid->AddComment(2, 2, u"note");
        FForm->Show();
        display_testing::Settle(100);
        grid->SetSelection(TGridRect{1, 1, 2, 2});
        grid->CopySelectionToClipboard();
        return grid;
    }

    TForm* FForm = nullptr;
};

// Up to count lines the child prints, read while this process serves the desktop, which asks it for the
// clipboard's data on the child's behalf.
inline std::vector<std::string> ChildLines(backend::ChildProcess& child, size_t count) {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines.size() < count && std::chrono::steady_clock::now() < end) {
        std::string line;
        if (child.ReadLine(line, 10))
            lines.push_back(line);
        else
            display_testing::Settle(10);
    }
    return lines;
}

} // namespace clipboard_testing
