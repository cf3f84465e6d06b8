// Benchmark of the drop-down editors: opening a 300 x 200 drop-down with header and footer and its first
// paint, against showing and painting a plain borderless form of that size; the memo's shortened display
// of a long first line, against one measurement of that line; the calculator keypad's paint, against
// filling its area; the analog watch's full paint against repainting its hands alone; and filling the item
// selector with 2,000 colour items (through the colour picker) and 1,000 images of an image list, against
// one layout pass over the same items; and the grid drop-down with 100,000 items of 3 columns: opening it
// with and without its own items, against filling and painting a plain string grid of the same cells, and
// one narrow-down keystroke against the grid's NarrowDown called directly; and the multi-column drop-down
// with 100,000 items: opening it against painting a string grid of as many rows, and one completion
// keystroke against a plain prefix scan of its folded lookup strings.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "dropdown/AdvCalculatorPanel.h"
#include "dropdown/AdvColorPickerDropDown.h"
#include "dropdown/AdvDropDown.h"
#include "dropdown/AdvGridDropDown.h"
#include "dropdown/AdvMemoDropDown.h"
#include "dropdown/AdvMultiColumnDropDown.h"
#include "dropdown/AdvWatch.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"

namespace {

using bench::SecondsSince;

constexpr int Rounds = 300;

// Opens and paints, then closes, Rounds times; the seconds of one opening with its paint.
double OpenDropDown(TAdvDropDown* edit) {
    double total = 0;
    for (int i = 0; i < Rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        edit->ShowDropDown();
        UpdateWindow(edit->DropDownForm()->Handle());
        total += SecondsSince(start);
        edit->HideDropDown(false);
        Application->ProcessMessages();
    }
    return total / Rounds;
}

double ShowPlainForm() {
    auto* form = new TForm(nullptr, 0);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 300, 200);
    double total = 0;
    for (int i = 0; i < Rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        form->Show();
        UpdateWindow(form->Handle());
        total += SecondsSince(start);
        form->Hide();
        Application->ProcessMessages();
    }
    delete form;
    return total / Rounds;
}

// The seconds the memo takes to show a 5,000-character first line in its closed, non-editable edit, and
// the seconds of one measurement of that line on the same device context.
void MemoDisplay(TForm* owner, double& display, double& measure) {
    auto* memo = new TAdvMemoDropDown(owner);
    memo->SetParent(owner);
    memo->SetBounds(20, 60, 200, 21);
    memo->SetEditorEnabled(false);
    String line;
    for (int i = 0; i < 5000; ++i)
        line += static_cast<Char>(u'a' + i % 26);
    // The lines change directly, so that what is timed is the display's computation, not the memo's.
    const int rounds = 50;
    display = 0;
    for (int i = 0; i < rounds; ++i) {
        const String text = line + (i % 2 == 0 ? u"x" : u"y");
        auto start = std::chrono::steady_clock::now();
        memo->MemoText()->SetText(text);
        display += SecondsSince(start);
    }
    display /= rounds;
    HDC dc = GetDC(memo->Handle());
    HGDIOBJ old = SelectObject(dc, memo->Font()->Handle());
    measure = 0;
    for (int i = 0; i < rounds; ++i) {
        RECT r{0, 0, 1000, 500};
        auto start = std::chrono::steady_clock::now();
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(line.c_str()), static_cast<int>(line.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        measure += SecondsSince(start);
    }
    measure /= rounds;
    SelectObject(dc, old);
    ReleaseDC(memo->Handle(), dc);
}

// The seconds of one paint of a 230 x 150 calculator keypad, and of one FillRect of its area.
void KeypadPaint(TForm* owner, double& paint, double& fill) {
    auto* panel = new TCustomButtonPanel(owner);
    panel->SetParent(owner);
    panel->SetBounds(20, 100, 230, 150);
    panel->CreateDefaultButtons();
    Application->ProcessMessages();
    const int rounds = 100;
    paint = 0;
    for (int i = 0; i < rounds; ++i) {
        panel->Invalidate();
        auto start = std::chrono::steady_clock::now();
        UpdateWindow(panel->Handle());
        paint += SecondsSince(start);
    }
    paint /= rounds;
    HDC dc = GetDC(panel->Handle());
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    fill = 0;
    for (int i = 0; i < rounds; ++i) {
        RECT r{0, 0, 230, 150};
        auto start = std::chrono::steady_clock::now();
        FillRect(dc, &r, brush);
        GdiFlush();
        fill += SecondsSince(start);
    }
    fill /= rounds;
    DeleteObject(brush);
    ReleaseDC(panel->Handle(), dc);
}

// The analog watch: a full paint (face and hands) against repainting only the hands over the cached
// face, and against one FillRect of its 180 x 180 area.
void BenchWatch(TForm* owner) {
    constexpr int WatchRounds = 200;
    auto* watch = new TAdvWatch(owner);
    watch->SetParent(owner);
    watch->SetBounds(200, 60, 180, 180);
    watch->SetTime(EncodeTime(10, 10, 0, 0));
    Application->ProcessMessages();
    double full = 0;
    double hands = 0;
    double fill = 0;
    HBRUSH brush = CreateSolidBrush(0x00FF00);
    for (int i = 0; i < WatchRounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        watch->Repaint();
        full += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        watch->RepaintHands();
        hands += SecondsSince(start);
        HDC dc = GetDC(watch->Handle());
        RECT r{0, 0, 180, 180};
        start = std::chrono::steady_clock::now();
        FillRect(dc, &r, brush);
        fill += SecondsSince(start);
        ReleaseDC(watch->Handle(), dc);
    }
    DeleteObject(brush);
    full /= WatchRounds;
    hands /= WatchRounds;
    fill /= WatchRounds;
    std::printf("watch 180 x 180: full paint %8.1f us, hands only %8.1f us   %s\n", full * 1e6, hands * 1e6,
                bench::Bounded("watch hands repainted against a full paint", hands / full, 0.33).c_str());
    std::printf("watch 180 x 180: full paint against one FillRect of its area: %8.1f x\n", full / fill);
    delete watch;
}

// The seconds of one layout pass over the selector's items, the fastest of five.
double LayoutPass(TAdvCustomItemSelector* selector) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        selector->UpdateSelectorPanel();
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

// The colours go in through the picker, which copies them into its list once, at the end of the update.
// Both sides are timed warm, the fastest of five: a first run pays for the allocator's and the text
// measurer's first use, which is no part of adding items.
void BenchColorItems(TForm* owner) {
    auto* picker = new TAdvColorPickerDropDown(owner);
    picker->SetParent(owner);
    double adding = 1e9;
    for (int round = 0; round < 5; ++round) {
        picker->BeginUpdate();
        picker->Colors()->Clear();
        for (int i = 0; i < 2000; ++i) {
            TColorItem* item = picker->Colors()->Add();
            item->SetCaption(u"Colour " + IntToStr(i));
            item->SetColor(static_cast<TColor>(i * 0x0A0B07 & 0xFFFFFF));
        }
        // What is timed is the list taking the colours: its items made and laid out.
        auto start = std::chrono::steady_clock::now();
        picker->EndUpdate();
        adding = std::min(adding, SecondsSince(start));
    }
    double layout = LayoutPass(picker->ItemSelector());
    std::printf("2,000 colour items added to the selector:   %8.1f us\n", adding * 1e6);
    std::printf(
        "one layout pass over them:                  %8.1f us   %s\n", layout * 1e6,
        bench::Bounded("2,000 colour items added against one layout pass", adding / layout, 2).c_str());
    delete picker;
}

void BenchImageItems(TForm* owner) {
    auto* images = new TImageList(owner);
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    for (int i = 0; i < 1000; ++i)
        images->Add(&bitmap, nullptr);
    auto* selector = new TAdvCustomItemSelector(owner);
    selector->SetParent(owner);
    selector->SetImages(images);
    double adding = 1e9;
    for (int round = 0; round < 5; ++round) {
        selector->Items()->Clear();
        auto start = std::chrono::steady_clock::now();
        selector->Items()->BeginUpdate();
        for (int i = 0; i < 1000; ++i)
            selector->Items()->Add()->SetImageIndex(i);
        selector->Items()->EndUpdate();
        adding = std::min(adding, SecondsSince(start));
    }
    double layout = LayoutPass(selector);
    std::printf("1,000 images of an image list added:        %8.1f us\n", adding * 1e6);
    std::printf(
        "one layout pass over them:                  %8.1f us   %s\n", layout * 1e6,
        bench::Bounded("1,000 images of an image list added against one layout pass", adding / layout, 2)
            .c_str());
    delete selector;
}

// ---- The grid drop-down ----

constexpr Integer GridItems = 100000;

String GridCellText(Integer row, Integer column) {
    static const char16_t* const words[] = {u"alpha", u"beta", u"gamma", u"delta"};
    return String(words[(row + column) % 4]) + u" " + IntToStr(row) + u"." + IntToStr(column);
}

// A plain string grid of the list's size on the shown form; the seconds of filling it with the cells and
// painting it once, and of one more paint on the screen alone (the fastest of five).
void PlainGrid(TForm* owner, double& fillAndPaint, double& paint) {
    auto* grid = new TAdvStringGrid(owner);
    grid->SetParent(owner);
    grid->SetBounds(0, 0, 300, 180);
    Application->ProcessMessages();
    fillAndPaint = bench::SecondsOf([&] {
        grid->SetColCount(3);
        grid->SetRowCount(GridItems + 1);
        for (Integer r = 0; r < GridItems; ++r)
            for (Integer c = 0; c < 3; ++c)
                grid->SetCells(c, r + 1, GridCellText(r, c));
        UpdateWindow(grid->Handle());
    });
    for (int i = 0; i < 5; ++i) {
        grid->Invalidate();
        const double seconds = bench::SecondsOf([&] { UpdateWindow(grid->Handle()); });
        paint = i == 0 ? seconds : std::min(paint, seconds);
    }
    delete grid;
}

TCustomAdvGridDropDown* MakeGridDropDown(TForm* owner, bool useItems) {
    auto* edit = new TAdvGridDropDown(owner);
    edit->SetParent(owner);
    edit->SetBounds(20, 60, 200, 21);
    edit->SetUseItems(useItems);
    edit->SetAutoSizeColumns(useItems);
    for (Integer c = 0; c < 3; ++c)
        edit->Columns()->Add()->SetHeader(u"Column " + IntToStr(c));
    if (useItems) {
        edit->BeginUpdate();
        for (Integer r = 0; r < GridItems; ++r) {
            TStringList* text = edit->Items()->Add()->Text();
            for (Integer c = 0; c < 3; ++c)
                text->Add(GridCellText(r, c));
        }
        edit->EndUpdate();
    } else {
        TAdvStringGrid* grid = edit->GetGrid();
        grid->SetColCount(3);
        grid->SetRowCount(GridItems + 1);
        for (Integer r = 0; r < GridItems; ++r)
            for (Integer c = 0; c < 3; ++c)
                grid->SetCells(c, r + 1, GridCellText(r, c));
    }
    return edit;
}

// The seconds of opening the drop-down with its first paint.
double OpenGridDropDown(TCustomAdvGridDropDown* edit) {
    const double seconds = bench::SecondsOf([&] {
        edit->ShowDropDown();
        UpdateWindow(edit->DropDownForm()->Handle());
    });
    edit->HideDropDown(false);
    Application->ProcessMessages();
    return seconds;
}

// One character typed into the open list narrows it down; the same through NarrowDown on a grid of the
// same cells. Each round starts from the unfiltered list.
void NarrowDownKeystroke(TForm* owner, double& keystroke, double& direct) {
    TCustomAdvGridDropDown* edit = MakeGridDropDown(owner, true);
    edit->SetLookupMethod(AdvGridDropDown::lmNarrowDown);
    edit->ShowDropDown();
    Application->ProcessMessages();
    HWND list = edit->GetGrid()->Handle();
    const int rounds = 5;
    keystroke = 0;
    for (int i = 0; i < rounds; ++i) {
        const double seconds = bench::SecondsOf([&] { SendMessageW(list, WM_CHAR, u'l', 0); });
        keystroke = i == 0 ? seconds : std::min(keystroke, seconds);
        SendMessageW(list, WM_CHAR, VK_BACK, 0);
    }
    edit->HideDropDown(false);
    delete edit;
    auto* grid = new TAdvStringGrid(owner);
    grid->SetParent(owner);
    grid->SetColCount(3);
    grid->SetRowCount(GridItems + 1);
    for (Integer r = 0; r < GridItems; ++r)
        for (Integer c = 0; c < 3; ++c)
            grid->SetCells(c, r + 1, GridCellText(r, c));
    direct = 0;
    for (int i = 0; i < rounds; ++i) {
        const double seconds = bench::SecondsOf([&] { grid->NarrowDown(u"l", 0); });
        direct = i == 0 ? seconds : std::min(direct, seconds);
        grid->RemoveAllFilters();
    }
    delete grid;
}

void BenchGridDropDown(TForm* owner) {
    AdvGridDropDownStartup();
    double fillAndPaint = 0, paint = 0;
    PlainGrid(owner, fillAndPaint, paint);
    TCustomAdvGridDropDown* withItems = MakeGridDropDown(owner, true);
    const double openItems = OpenGridDropDown(withItems);
    delete withItems;
    // The paint it is set against is the fastest of five: the opening is too, the first included, so
    // that a cold first opening is not set against a warm paint. The first is reported apart.
    TCustomAdvGridDropDown* withoutItems = MakeGridDropDown(owner, false);
    const double firstOpen = OpenGridDropDown(withoutItems);
    double openGrid = firstOpen;
    for (int i = 0; i < 5; ++i)
        openGrid = std::min(openGrid, OpenGridDropDown(withoutItems));
    delete withoutItems;
    std::printf("plain grid of 100,000 x 3 cells: fill and paint %8.1f ms, one paint on screen %8.3f ms\n",
                fillAndPaint * 1e3, paint * 1e3);
    std::printf("grid drop-down, 100,000 items:     open and paint %8.1f ms   %s\n", openItems * 1e3,
                bench::Bounded("grid drop-down of 100,000 items against filling and painting a grid",
                               openItems / fillAndPaint, 2)
                    .c_str());
    std::printf(
        "grid drop-down, grid filled:       open and paint %8.3f ms   %s\n", openGrid * 1e3,
        bench::Bounded("grid drop-down, grid filled, against one paint", openGrid / paint, 3).c_str());
    std::printf("                          first opening: open and paint %8.3f ms   ratio %5.2f\n",
                firstOpen * 1e3, firstOpen / paint);
    double keystroke = 0, direct = 0;
    NarrowDownKeystroke(owner, keystroke, direct);
    std::printf("narrow-down keystroke over 100,000 rows: %8.2f ms   NarrowDown %8.2f ms   %s\n",
                keystroke * 1e3, direct * 1e3,
                bench::Bounded("narrow-down keystroke against NarrowDown", keystroke / direct, 1.5).c_str());
}

// ---- The multi-column drop-down ----

// Opening a multi-column drop-down of 100,000 items of two columns (its list loaded and painted) against
// one paint of a framework string grid of 100,001 rows of the list's size, and one completion keystroke
// over the 100,000 lookup strings, the match being the last, against a plain prefix scan of those strings
// folded beforehand.
constexpr Integer MultiColumnItems = 100000;

TAdvMultiColumnDropDown* MakeMultiColumnDropDown(TForm* owner) {
    auto* edit = new TAdvMultiColumnDropDown(owner);
    edit->SetParent(owner);
    edit->SetBounds(20, 100, 200, 21);
    edit->BeginUpdate();
    edit->Columns()->Add()->SetHeader(u"Name");
    edit->Columns()->Add()->SetHeader(u"Code");
    for (Integer i = 0; i < MultiColumnItems; ++i) {
        AdvMultiColumnDropDown::TDropDownItem* item = edit->Items()->Add();
        item->Text()->Add(i + 1 == MultiColumnItems ? String(u"Zebra") : u"Item " + IntToStr(i));
        item->Text()->Add(IntToStr(i));
    }
    edit->EndUpdate();
    return edit;
}

// The seconds of one opening with its paint (the fastest of ten), of one repaint of the open list alone,
// and of one paint of a plain string grid of the list's size holding the same cells (the fastest of ten).
void MultiColumnOpening(TForm* owner, TAdvMultiColumnDropDown* edit, double& opening, double& listPaint,
                        double& paint) {
    edit->ShowDropDown();
    edit->HideDropDown(false);
    Application->ProcessMessages();
    TRect listBounds;
    for (int i = 0; i < 10; ++i) {
        const double seconds = bench::SecondsOf([&] {
            edit->ShowDropDown();
            UpdateWindow(edit->DropDownForm()->Handle());
        });
        opening = i == 0 ? seconds : std::min(opening, seconds);
        listBounds = edit->List()->BoundsRect();
        edit->List()->Invalidate();
        const double list = bench::SecondsOf([&] { UpdateWindow(edit->List()->Handle()); });
        listPaint = i == 0 ? list : std::min(listPaint, list);
        edit->HideDropDown(false);
        Application->ProcessMessages();
    }
    auto* grid = new TStringGrid(owner);
    grid->SetParent(owner);
    grid->SetBounds(0, 0, listBounds.Width(), listBounds.Height());
    grid->SetColCount(2);
    grid->SetFixedCols(0);
    grid->SetRowCount(MultiColumnItems + 1);
    grid->SetDefaultRowHeight(22);
    for (Integer r = 0; r < MultiColumnItems; ++r) {
        grid->SetCells(0, r + 1, u"Item " + IntToStr(r));
        grid->SetCells(1, r + 1, IntToStr(r));
    }
    Application->ProcessMessages();
    for (int i = 0; i < 10; ++i) {
        grid->Invalidate();
        const double seconds = bench::SecondsOf([&] { UpdateWindow(grid->Handle()); });
        paint = i == 0 ? seconds : std::min(paint, seconds);
    }
    delete grid;
}

// The seconds of one keystroke that completes "z" to the last lookup string (the fastest of twenty), and
// of a plain scan of the folded strings for that prefix (the fastest of twenty).
void MultiColumnKeystroke(TAdvMultiColumnDropDown* edit, double& keystroke, double& scan) {
    edit->SetFocus();
    Application->ProcessMessages();
    for (int i = 0; i < 20; ++i) {
        edit->SetTextDirect(String());
        const double seconds = bench::SecondsOf([&] {
            SendMessageW(edit->Handle(), WM_KEYDOWN, 'Z', 0);
            SendMessageW(edit->Handle(), WM_CHAR, u'z', 0);
            SendMessageW(edit->Handle(), WM_KEYUP, 'Z', 0);
        });
        keystroke = i == 0 ? seconds : std::min(keystroke, seconds);
    }
    if (edit->Text() != u"Zebra")
        std::printf("the multi-column completion went wrong\n");
    std::vector<String> folded;
    folded.reserve(MultiColumnItems);
    for (Integer i = 0; i < edit->Items()->Count(); ++i)
        folded.push_back(AnsiUpperCase(edit->Items()->Items(i)->TextAt(0)));
    size_t found = 0;
    for (int i = 0; i < 20; ++i) {
        const double seconds = bench::SecondsOf([&] {
            const String key = AnsiUpperCase(u"z");
            for (found = 0; found < folded.size() && !folded[found].starts_with(key); ++found) {
            }
        });
        scan = i == 0 ? seconds : std::min(scan, seconds);
    }
    if (found + 1 != folded.size())
        std::printf("the plain scan went wrong\n");
}

void BenchMultiColumn(TForm* owner) {
    TAdvMultiColumnDropDown* edit = MakeMultiColumnDropDown(owner);
    double opening = 0, listPaint = 0, paint = 0;
    MultiColumnOpening(owner, edit, opening, listPaint, paint);
    std::printf(
        "multi-column drop-down, 100,000 items: open and paint %8.1f us   its list repainted %8.1f us\n",
        opening * 1e6, listPaint * 1e6);
    std::printf(
        "string grid of 100,001 rows, its size: paint          %8.1f us   %s\n", paint * 1e6,
        bench::Bounded("multi-column drop-down of 100,000 items against a grid paint", opening / paint, 2)
            .c_str());
    double keystroke = 0, scan = 0;
    MultiColumnKeystroke(edit, keystroke, scan);
    std::printf("completion keystroke over 100,000 lookup strings: %8.1f us\n", keystroke * 1e6);
    std::printf("plain prefix scan of the folded strings:          %8.1f us   %s\n", scan * 1e6,
                bench::Bounded("completion keystroke against a prefix scan", keystroke / scan, 3).c_str());
    delete edit;
}

} // namespace

int main() {
    bench::StartPlatformOnce();
    AdvDropDownStartup();
    auto* owner = new TForm(nullptr, 0);
    owner->SetBounds(50, 50, 400, 300);
    auto* edit = new TAdvDropDown(owner);
    edit->SetParent(owner);
    edit->SetBounds(20, 20, 200, 21);
    edit->SetDropDownWidth(300);
    edit->SetDropDownHeight(200);
    edit->DropDownHeader()->SetCaption(u"<b>Modules</b>");
    edit->DropDownFooter()->SetCaption(u"Footer");
    edit->DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
    owner->Show();
    edit->SetFocus();
    Application->ProcessMessages();
    // The first opening builds the strips; what is measured is every opening after it.
    edit->ShowDropDown();
    edit->HideDropDown(false);
    double dropDown = OpenDropDown(edit);
    double plain = ShowPlainForm();
    std::printf("drop-down 300 x 200, header and footer: open and paint %8.1f us\n", dropDown * 1e6);
    std::printf(
        "plain borderless form 300 x 200:        show and paint %8.1f us   %s\n", plain * 1e6,
        bench::Bounded("drop-down opening against a plain borderless form", dropDown / plain, 2).c_str());
    double display = 0, measure = 0;
    MemoDisplay(owner, display, measure);
    std::printf(
        "memo display of a 5,000-character line:  %8.1f us   one measurement %8.1f us   %s\n", display * 1e6,
        measure * 1e6,
        bench::Bounded("memo display of a long line against one measurement", display / measure, 20).c_str());
    double paint = 0, fill = 0;
    KeypadPaint(owner, paint, fill);
    std::printf(
        "calculator keypad 230 x 150 paint:       %8.1f us   FillRect of its area %8.1f us   ratio %5.2f\n",
        paint * 1e6, fill * 1e6, paint / fill);
    BenchWatch(owner);
    BenchColorItems(owner);
    BenchImageItems(owner);
    BenchGridDropDown(owner);
    BenchMultiColumn(owner);
    delete owner;
    return EXIT_SUCCESS;
}
