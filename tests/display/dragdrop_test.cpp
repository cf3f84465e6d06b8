// Drag and drop between programs through the desktop's drag protocol, the pointer driven through the X
// server's test extension: a second process of this test program drags a file onto a grid here and the
// file loads (--drag-file), and a grid's cells dragged from here arrive in a second process as text or as
// cells (--take-drop), which prints what it got. A plain Qt program (tools/drag-peer) drags text, files,
// links and rich text onto a grid, and takes a grid's cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/backend/file.h"
#include "platform/backend/process.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/ole/dragdrop.h"
#include "tests/display/DisplayTesting.h"
#include "tests/display/PointerTesting.h"
#include "tests/grid/DragDataTesting.h"
#include "widgets/AsgDD.h"

extern std::string gProgramPath;
extern bool gDisplayStarted;

namespace {

using display_testing::Pointer;
using display_testing::ServeUntil;
using display_testing::Settle;

std::string Hex(StringView text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (Char c : text)
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += digits[(c >> shift) & 15];
    return hex;
}

// Bytes in hex.
std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Waits for the child's line that starts with prefix, up to 20 seconds; empty when none came.
std::string LineStarting(backend::ChildProcess& child, const std::string& prefix) {
    std::string line;
    for (int i = 0; i < 2000; ++i) {
        if (child.ReadLine(line, 10) && line.rfind(prefix, 0) == 0)
            return line;
        Settle(0);
    }
    return std::string();
}

class DesktopDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gDisplayStarted)
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        if (!Pointer().Usable())
            GTEST_SKIP() << "the X server has no test extension";
        GridUnitStartup();
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 400, 300);
        FGrid = new TAdvStringGrid(FForm);
        FGrid->SetParent(FForm);
        FGrid->SetBounds(0, 0, 380, 260);
        FGrid->DragDropSettings()->SetShowCells(false);
        FForm->Show();
        Settle(200);
    }
    void TearDown() override {
        // The rich-text switch is the whole program's.
        if (FGrid != nullptr)
            FGrid->DragDropSettings()->SetOleDropRTF(false);
        if (FForm != nullptr)
            FForm->Free();
        if (!IsSkipped()) {
            Settle(50);
            GridUnitShutdown();
        }
    }

    TPoint CellCentre(Integer col, Integer row) {
        const TRect r = FGrid->CellRect(col, row);
        return FGrid->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    // Presses in the other program's window on the right, then carries its drag over the grid a step at
    // a time until the grid's target hears it (heard), and drops at target; false when never heard.
    bool DragFromTheRightOnto(TPoint target, const std::function<bool()>& heard) {
        Pointer pointer;
        pointer.Move(700, 170);
        Settle(200);
        pointer.Button(true);
        Settle(100);
        for (int x = 690; x > target.X && !heard(); x -= 10) {
            pointer.Move(x, target.Y);
            ServeUntil(heard, 30);
        }
        for (int i = 0; i < 100 && !heard(); ++i) {
            pointer.Move(target.X + i % 2, target.Y);
            ServeUntil(heard, 30);
        }
        const bool result = heard();
        pointer.Button(false);
        return result;
    }

    // Drags the grid's selection from the cell at from to the other program's window on the right and
    // drops it there once that program heard the drag twice (its answer to the first move lets the drop
    // through). Answers the program's lines up to the one that starts with last, without the "over"s.
    std::vector<std::string> DragOutToTheRight(TPoint from, backend::ChildProcess& child,
                                               const std::string& last) {
        Pointer pointer;
        pointer.Move(from.X, from.Y);
        Settle(200);
        pointer.Button(true);
        Settle(100);
        // Once the grid's drag runs, this thread is inside its loop: another one carries the pointer on to
        // the other program, once the drag started (the desktop would merge the moves otherwise), and
        // releases it there once that program hears the drag.
        std::mutex lock;
        std::condition_variable changed;
        bool started = false;
        FGrid->OnOleDragStart = [&](TObject*, Integer, Integer) {
            std::lock_guard<std::mutex> guard(lock);
            started = true;
            changed.notify_all();
        };
        std::atomic<bool> done{false};
        std::vector<std::string> lines;
        std::thread script([&] {
            Pointer driver;
            driver.Move(from.X + 6, from.Y);
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait_for(guard, std::chrono::seconds(5), [&] { return started; });
            }
            std::string line;
            int heard = 0;
            for (int i = 0; i < 400 && heard < 2; ++i) {
                driver.Move(760 + i % 2, 200);
                if (!child.ReadLine(line, 10))
                    continue;
                if (line == "over")
                    ++heard;
                else
                    lines.push_back(line);
            }
            driver.Button(false);
            for (int i = 0; i < 500 && (lines.empty() || lines.back().rfind(last, 0) != 0); ++i)
                if (child.ReadLine(line, 10) && line != "over")
                    lines.push_back(line);
            done = true;
        });
        ServeUntil([&] { return done.load(); }, 20000);
        script.join();
        FGrid->OnOleDragStart = nullptr;
        return lines;
    }

    TForm* FForm = nullptr;
    TAdvStringGrid* FGrid = nullptr;
};

TEST_F(DesktopDragTest, AFileDraggedFromAnotherProgramLoadsIntoTheGrid) {
    FGrid->DragDropSettings()->SetOleDropTarget(true);
    bool over = false;
    FGrid->OnOleDragOver = [&](TObject*, Integer, Integer, bool&) { over = true; };
    const std::string dir = backend::MakeTemporaryDirectory("zelmor-dragfile-");
    const std::string csv = dir + "/data.csv";
    std::ofstream(csv) << "a,b\nc,d\n";

    backend::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start({gProgramPath, "--drag-file", csv}, &error)) << error;
    ASSERT_EQ(LineStarting(child, "ready"), "ready");

    EXPECT_TRUE(DragFromTheRightOnto(CellCentre(2, 2), [&] { return over; }))
        << "the grid never heard the drag";
    EXPECT_TRUE(ServeUntil([&] { return FGrid->Cells(1, 1) == u"d"; }, 5000));
    EXPECT_EQ(StringToUtf8(FGrid->Cells(0, 0)), "a");
    EXPECT_EQ(LineStarting(child, "effect"), "effect 2");
    std::filesystem::remove_all(dir);
}

TEST_F(DesktopDragTest, CellsDraggedFromTheGridArriveInAnotherProgramAsText) {
    FGrid->DragDropSettings()->SetOleDropSource(true);
    FGrid->SetCells(1, 1, u"a");
    FGrid->SetCells(2, 1, u"b\u00e9");
    FGrid->SetSelection(TGridRect{1, 1, 2, 1});
    Integer stopped = -1;
    FGrid->OnOleDragStop = [&](TObject*, Integer effect) { stopped = effect; };

    backend::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start({gProgramPath, "--take-drop"}, &error)) << error;
    ASSERT_EQ(LineStarting(child, "ready"), "ready");

    const std::vector<std::string> lines = DragOutToTheRight(CellCentre(1, 1), child, "text");
    const String sent = u"a\tb\u00e9";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "enter");
    EXPECT_EQ(lines[1], "text " + Hex(sent));
    EXPECT_TRUE(ServeUntil([&] { return stopped != -1; }, 2000));
    EXPECT_EQ(stopped, static_cast<Integer>(DROPEFFECT_COPY));
    // A copy leaves the cells.
    EXPECT_EQ(StringToUtf8(FGrid->Cells(1, 1)), "a");
}

TEST_F(DesktopDragTest, CellsDraggedWithTheirFormatsArriveInAnotherProcessAsCells) {
    FGrid->DragDropSettings()->SetOleDropSource(true);
    FGrid->Navigation()->SetAllowFmtClipboard(true);
    FGrid->SetCells(1, 1, u"a");
    FGrid->SetCells(2, 1, u"b\u00e9");
    FGrid->SetFontStyles(1, 1, TFontStyles{fsBold});
    FGrid->SetSelection(TGridRect{1, 1, 2, 1});
    TMemoryStream expected;
    FGrid->SaveRectToBinStream(TRect(1, 1, 2, 1), &expected);

    backend::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start({gProgramPath, "--take-drop"}, &error)) << error;
    ASSERT_EQ(LineStarting(child, "ready"), "ready");
    const std::vector<std::string> lines = DragOutToTheRight(CellCentre(1, 1), child, "cells");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "cells " + HexOf(std::string(static_cast<const char*>(expected.Memory()),
                                                         size_t(expected.Size()))));
}

// ---- A plain Qt program as the other side

const char* const DragPeer = ZELMOR_DRAG_PEER;

bool StartPeer(backend::ChildProcess& peer, std::vector<std::string> args) {
    args.insert(args.begin(), DragPeer);
    int error = 0;
    return peer.Start(args, &error) && LineStarting(peer, "ready") == "ready";
}

// What the other program offers and what the grid makes of it once dropped on cell (2, 2).
struct PeerDropCase {
    const char* name;
    std::vector<std::string> offer; // TYPE=VALUE; "FILE" in a value stands for a CSV file's URL
    std::function<void(TAdvStringGrid&)> check;
    std::string url = std::string(); // the link the grid's OnOleDropURL hears
};

void PrintTo(const PeerDropCase& c, std::ostream* os) {
    *os << c.name;
}

class PeerDropTest : public DesktopDragTest, public ::testing::WithParamInterface<PeerDropCase> {};

TEST_P(PeerDropTest, WhatAnotherProgramDragsLandsInTheGrid) {
    const PeerDropCase& c = GetParam();
    FGrid->DragDropSettings()->SetOleDropTarget(true);
    FGrid->DragDropSettings()->SetOleDropRTF(true);
    FGrid->Navigation()->SetAllowClipboardAlways(true);
    // The second move the grid hears over the cell comes after the other program had the answer to the
    // first, which lets the drop through.
    int overs = 0;
    FGrid->OnOleDragOver = [&](TObject*, Integer ARow, Integer ACol, bool&) {
        if (ACol == 2 && ARow == 2)
            ++overs;
    };
    std::string url;
    FGrid->OnOleDropURL = [&](TObject*, Integer, Integer, const String& URL, bool&) {
        url = StringToUtf8(URL);
    };
    const std::string dir = backend::MakeTemporaryDirectory("zelmor-peerdrop-");
    const std::string csv = dir + "/data.csv";
    std::ofstream(csv) << "a,b\nc,d\n";
    std::vector<std::string> args = {"source", "600", "100"};
    for (std::string value : c.offer) {
        if (const std::size_t at = value.find("FILE"); at != std::string::npos)
            value.replace(at, 4, "file://" + csv);
        args.push_back(value);
    }

    backend::ChildProcess peer;
    ASSERT_TRUE(StartPeer(peer, args));
    EXPECT_TRUE(DragFromTheRightOnto(CellCentre(2, 2), [&] { return overs >= 2; }))
        << "the grid never heard the drag";
    // A move, as the grid answers a drag without Ctrl. The other program may end its drag before the
    // drop reaches the grid; every case writes the drop cell or, loading a file, the first one.
    EXPECT_EQ(LineStarting(peer, "effect"), "effect 2") << "the other program was not told of the drop";
    EXPECT_TRUE(ServeUntil([&] { return !FGrid->Cells(2, 2).empty() || !FGrid->Cells(0, 0).empty(); }, 5000));
    c.check(*FGrid);
    EXPECT_EQ(url, c.url) << "the link dropped";
    std::filesystem::remove_all(dir);
}

std::string CellAt(TAdvStringGrid& grid, Integer col, Integer row) {
    return StringToUtf8(grid.Cells(col, row));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PeerDropTest,
    ::testing::Values(
        PeerDropCase{"Text",
                     {"text/plain=x\ty\xc3\xa9\nz\tw"},
                     [](TAdvStringGrid& grid) {
                         EXPECT_EQ(CellAt(grid, 2, 2), "x");
                         EXPECT_EQ(CellAt(grid, 3, 2), "y\xc3\xa9");
                         EXPECT_EQ(CellAt(grid, 2, 3), "z");
                         EXPECT_EQ(CellAt(grid, 3, 3), "w");
                     }},
        PeerDropCase{"FileList",
                     {"text/uri-list=FILE\r\n"},
                     [](TAdvStringGrid& grid) {
                         EXPECT_EQ(CellAt(grid, 0, 0), "a");
                         EXPECT_EQ(CellAt(grid, 1, 1), "d");
                     }},
        // A link comes as a link and as its text, as a browser drags one.
        PeerDropCase{"Link",
                     {"text/uri-list=http://example.org/a?b=1\r\n"},
                     [](TAdvStringGrid& grid) { EXPECT_EQ(CellAt(grid, 2, 2), "http://example.org/a?b=1"); },
                     "http://example.org/a?b=1"},
        PeerDropCase{"RichText",
                     {"text/rtf={\\rtf1 r\\'e9}"},
                     [](TAdvStringGrid& grid) { EXPECT_EQ(CellAt(grid, 2, 2), "{\\rtf1 r\\'e9}"); }}),
    [](const ::testing::TestParamInfo<PeerDropCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopDragTest, CellsDraggedFromTheGridArriveInAPlainQtProgram) {
    FGrid->DragDropSettings()->SetOleDropSource(true);
    FGrid->DragDropSettings()->SetOleDropRTF(true);
    FGrid->SetCells(1, 1, u"a");
    FGrid->SetCells(2, 1, u"b\u00e9");
    FGrid->SetSelection(TGridRect{1, 1, 2, 1});
    Integer stopped = -1;
    FGrid->OnOleDragStop = [&](TObject*, Integer effect) { stopped = effect; };

    backend::ChildProcess peer;
    ASSERT_TRUE(StartPeer(peer, {"target", "600", "100"}));
    const std::vector<std::string> lines = DragOutToTheRight(CellCentre(1, 1), peer, "dropped");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "enter");
    EXPECT_EQ(lines.back(), "dropped");
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    const std::string text = "a\tb\xc3\xa9";
    EXPECT_TRUE(has("text " + HexOf(text))) << "the program read no text";
    EXPECT_TRUE(has("format text/plain;charset=utf-8 " + HexOf(text)));
    // The rich text is the text of the cell the drag started in.
    EXPECT_TRUE(has("format text/rtf " + HexOf("a"))) << "no rich text came";
    EXPECT_TRUE(ServeUntil([&] { return stopped != -1; }, 2000));
    EXPECT_EQ(stopped, static_cast<Integer>(DROPEFFECT_COPY));
    EXPECT_EQ(StringToUtf8(FGrid->Cells(1, 1)), "a");
}

// A whole grid's data cells dragged onto a cell of another grid land from that cell on; the grid they
// land on keeps its size and every cell outside the block.
TEST_F(DesktopDragTest, AWholeGridDroppedOnACellLandsFromThereAndClearsNothing) {
    FForm->SetBounds(100, 100, 760, 300);
    FGrid->SetBounds(0, 0, 360, 260);
    FGrid->SetColCount(4);
    FGrid->SetRowCount(4);
    FGrid->SetSaveFixedCells(false);
    FGrid->Navigation()->SetAllowFmtClipboard(true);
    FGrid->DragDropSettings()->SetOleDropSource(true);
    for (Integer r = 0; r < 4; ++r)
        for (Integer c = 0; c < 4; ++c)
            FGrid->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    FGrid->SetSelection(TGridRect{1, 1, 3, 3});
    auto* target = new TAdvStringGrid(FForm);
    target->SetParent(FForm);
    target->SetBounds(380, 0, 360, 260);
    target->SetColCount(6);
    target->SetRowCount(6);
    for (Integer r = 0; r < 6; ++r)
        for (Integer c = 0; c < 6; ++c)
            target->SetCells(c, r, u"o");
    target->DragDropSettings()->SetOleDropTarget(true);
    std::atomic<bool> over{false};
    target->OnOleDragOver = [&](TObject*, Integer, Integer, bool&) { over = true; };
    Settle(200);

    const TPoint from = CellCentre(2, 2);
    const TRect cell = target->CellRect(2, 2);
    const TPoint to =
        target->ClientToScreen(TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    Pointer pointer;
    pointer.Move(from.X, from.Y);
    Settle(200);
    pointer.Button(true);
    Settle(100);
    // Once the drag runs this thread is inside its loop: another one carries the pointer over the
    // target and lets go once the target heard it.
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    FGrid->OnOleDragStart = [&](TObject*, Integer, Integer) {
        std::lock_guard<std::mutex> guard(lock);
        started = true;
        changed.notify_all();
    };
    std::atomic<bool> done{false};
    std::thread script([&] {
        Pointer driver;
        driver.Move(from.X + 6, from.Y);
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait_for(guard, std::chrono::seconds(5), [&] { return started; });
        }
        for (int i = 0; i < 400 && !over; ++i) {
            driver.Move(to.X + i % 2, to.Y);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        driver.Move(to.X, to.Y);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        driver.Button(false);
        done = true;
    });
    ServeUntil([&] { return done.load() && target->Cells(2, 2) != u"o"; }, 20000);
    script.join();
    Settle(100);
    EXPECT_TRUE(over) << "the target never heard the drag";
    EXPECT_EQ(target->ColCount(), 6);
    EXPECT_EQ(target->RowCount(), 6);
    for (Integer r = 0; r < 6; ++r)
        for (Integer c = 0; c < 6; ++c) {
            const bool dropped = c >= 2 && c <= 4 && r >= 2 && r <= 4;
            const String expected = dropped ? IntToStr(c - 1) + u"," + IntToStr(r - 1) : u"o";
            EXPECT_EQ(StringToUtf8(target->Cells(c, r)), StringToUtf8(expected)) << c << "," << r;
        }
}

// ---- The second process's sides

// A window of its own on the screen's right, for the pointer to press in or drop on.
HWND ChildWindow(WNDPROC proc) {
    WNDCLASSW window{};
    window.lpfnWndProc = proc;
    window.lpszClassName = u"DragChild";
    window.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassW(&window);
    return CreateWindowExW(0, u"DragChild", u"drag", WS_POPUP | WS_VISIBLE, 600, 100, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
}

bool gChildDone = false;
std::string gDraggedFile;

LRESULT DragFileProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_LBUTTONDOWN)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    SetCapture(hwnd);
    auto* source = new AsgDD::TASGDropSource();
    source->AddRef();
    IDataObject* data = drag_testing::DataObject({{CF_HDROP, drag_testing::FileList({gDraggedFile})}});
    DWORD effect = DROPEFFECT_NONE;
    DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    data->Release();
    source->Release();
    ReleaseCapture();
    std::printf("effect %u\n", static_cast<unsigned>(effect));
    std::fflush(stdout);
    gChildDone = true;
    return 0;
}

// A target that says when a drag comes over it and prints the Unicode text or the grid cells dropped.
class TPrintingTarget : public AsgDD::TASGDropTarget {
public:
    void DragMouseEnter() override {
        std::printf("enter\n");
        std::fflush(stdout);
    }
    void DragMouseMove(TPoint, bool&, AsgDD::TDropFormats) override {
        std::printf("over\n");
        std::fflush(stdout);
    }
    // Copies only, whatever keys the drag comes with, so that the source keeps its cells.
    HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) override {
        return CopyOnly(TASGDropTarget::DragOver(keyState, pt, effect), effect);
    }
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override {
        return CopyOnly(TASGDropTarget::Drop(data, keyState, pt, effect), effect);
    }
    static HRESULT CopyOnly(HRESULT result, DWORD* effect) {
        if (*effect != DROPEFFECT_NONE)
            *effect = DROPEFFECT_COPY;
        return result;
    }
    bool DropText(TPoint, StringView text) override {
        std::printf("text %s\n", Hex(text).c_str());
        std::fflush(stdout);
        gChildDone = true;
        return true;
    }
    bool DropStream(TPoint, TCustomMemoryStream& stream) override {
        const std::string bytes(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
        std::printf("cells %s\n", HexOf(bytes).c_str());
        std::fflush(stdout);
        gChildDone = true;
        return true;
    }
};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void ServeChild() {
    ServeUntil([] { return gChildDone; }, 20000);
}

} // namespace

int DragFileForTest(const std::string& path) {
    OleInitialize(nullptr);
    gDraggedFile = path;
    HWND window = ChildWindow(DragFileProc);
    Settle(200);
    std::printf("ready\n");
    std::fflush(stdout);
    ServeChild();
    DestroyWindow(window);
    OleUninitialize();
    return gChildDone ? 0 : 1;
}

int TakeDropForTest() {
    OleInitialize(nullptr);
    HWND window = ChildWindow(PlainProc);
    auto* target = new TPrintingTarget();
    target->AddRef();
    RegisterDragDrop(window, target);
    Settle(200);
    std::printf("ready\n");
    std::fflush(stdout);
    ServeChild();
    RevokeDragDrop(window);
    target->Release();
    DestroyWindow(window);
    OleUninitialize();
    return gChildDone ? 0 : 1;
}
