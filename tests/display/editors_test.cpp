// The drop-down editors and the grid's in-place editors on a real X server, bare and under a window
// manager, driven as a person would: opened by key and by a click of the pointer (through the server's
// test extension), moved, picked and cancelled, while what the screen shows is checked where a person
// looks: the selection mark follows every move of the open list, the editor's buttons are drawn as it
// opens, the date-and-time editor's parts sit side by side, the search footer's edit shows what is
// typed. Without an X server or its test extension the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "dropdown/AdvCalculatorDropdown.h"
#include "dropdown/AdvColorPickerDropDown.h"
#include "dropdown/AdvDetailDropDown.h"
#include "dropdown/AdvGridDropDown.h"
#include "dropdown/AdvGridDropDowns.h"
#include "dropdown/AdvImagePickerDropDown.h"
#include "dropdown/AdvItemSelector.h"
#include "dropdown/AdvMemoDropDown.h"
#include "dropdown/AdvMultiColumnDropDown.h"
#include "dropdown/AdvTimePickerDropDown.h"
#include "dropdown/AdvTrackBarDropDown.h"
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridDateEditors.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridSearch.h"
#include "platform/backend/windowing.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ImgList.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/wininput.h"
#include "platform/win32/winuser.h"
#include "tests/display/DisplayTesting.h"
#include "tests/display/PointerTesting.h"
#include "tests/support/CalendarTesting.h"

namespace {

using display_testing::ServeUntil;
using display_testing::Settle;

// What the screen shows in a rectangle given in a control's client coordinates.
std::vector<std::uint32_t> ScreenOf(TControl* control, const TRect& r) {
    TPoint topLeft = control->ClientToScreen(TPoint(r.Left, r.Top));
    return backend::GrabScreen(topLeft.X, topLeft.Y, r.Right - r.Left, r.Bottom - r.Top);
}

// Serves the queues until the screen in the rectangle no longer shows what it showed.
bool ScreenChanges(TControl* control, const TRect& r, const std::vector<std::uint32_t>& before) {
    return ServeUntil([&] { return ScreenOf(control, r) != before; }, 1500);
}

// A look at the screen for a person: a PPM of the rectangle, when the variable names a file.
void WriteShot(const char* variable, int left, int top, int width, int height) {
    const char* path = std::getenv(variable);
    if (path == nullptr)
        return;
    std::vector<std::uint32_t> shot = backend::GrabScreen(left, top, width, height);
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (std::uint32_t pixel : shot) {
        unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                static_cast<unsigned char>(pixel >> 8), static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

class EditorsDisplayTest : public testing::Test {
protected:
    display_testing::Pointer FPointer;

    void SetUp() override {
        SKIP_UNLESS_X_SERVER_DRIVES(FPointer);
        AdvDropDownStartup();
        // The pointer out of the way: no item is hot unless a test points at it.
        FPointer.Move(1270, 1010);
        FForm = new TForm(nullptr, 0);
        FForm->SetCaption(u"Editors");
        FForm->SetBounds(150, 150, 460, 300);
    }
    void TearDown() override {
        delete FForm;
        Settle(50);
    }
    void ShowForm(TWinControl* focus) {
        FForm->Show();
        focus->SetFocus();
        ASSERT_TRUE(ServeUntil([&] { return GetActiveWindow() == FForm->Handle(); }))
            << "the form never became active";
        Settle(150);
    }
    void ClickAt(TPoint screen) {
        FPointer.Move(screen.X, screen.Y);
        Settle(30);
        FPointer.Button(true);
        FPointer.Button(false);
    }
    static void Press(int key) {
        win32::input::PressKey(key);
        Settle(30);
    }

    TForm* FForm = nullptr;
};

// ---- The item-selector drop-downs: the detail list, the colour picker's list, the image picker ----

// A drop-down whose window lists items, and how a test finds them.
struct SelectorKind {
    const char* name;
    // On the form, with six items or more, the first chosen.
    std::function<TAdvCustomDropDown*(TForm*)> make;
    // The item the drop-down has chosen, and the one its open list marks.
    std::function<Integer(TAdvCustomDropDown*)> chosen;
    std::function<Integer(TAdvCustomDropDown*)> marked;
    // The control in the open window that shows the items, and an item's rectangle in it.
    std::function<TControl*(TAdvCustomDropDown*)> list;
    std::function<TRect(TAdvCustomDropDown*, Integer)> itemRect;
    bool hotTracks; // the item under the pointer is marked as hot
};

TImageList* ColouredImages(TComponent* owner) {
    auto* images = new TImageList(owner);
    images->SetWidth(16);
    images->SetHeight(16);
    for (TColor color : {clRed, clGreen, clBlue, clYellow, clFuchsia, clAqua}) {
        TBitmap bitmap;
        bitmap.SetSize(16, 16);
        bitmap.Canvas()->Brush()->SetColor(color);
        bitmap.Canvas()->FillRect(TRect(0, 0, 16, 16));
        images->Add(&bitmap, nullptr);
    }
    return images;
}

const char16_t* const Fruits[] = {u"Apple", u"Apricot", u"Banana", u"Cherry", u"Damson", u"Elder"};

// The item-selector lists: the detail list, the colour picker's list and the image picker.
template <class Make> SelectorKind ItemSelectorKind(const char* name, Make make) {
    auto panel = [](TAdvCustomDropDown* edit) {
        return static_cast<TAdvItemSelectorDropDown*>(edit)->ItemSelector()->SelectorPanel();
    };
    return SelectorKind{
        name,
        [make](TForm* form) -> TAdvCustomDropDown* {
            TAdvItemSelectorDropDown* edit = make(form);
            edit->SelectNext();
            return edit;
        },
        [](TAdvCustomDropDown* edit) { return static_cast<TAdvItemSelectorDropDown*>(edit)->ItemIndex(); },
        [panel](TAdvCustomDropDown* edit) { return panel(edit)->ItemIndex(); },
        [panel](TAdvCustomDropDown* edit) -> TControl* { return panel(edit); },
        [panel](TAdvCustomDropDown* edit, Integer index) { return panel(edit)->GetItemRect(index); },
        true};
}

// The lists of rows: the grid drop-down and the multi-column drop-down; row 0 is the header.
template <class Edit, class Grid>
SelectorKind RowListKind(const char* name, std::function<Edit*(TForm*)> make, Grid* (*listOf)(Edit*)) {
    auto list = [listOf](TAdvCustomDropDown* edit) { return listOf(static_cast<Edit*>(edit)); };
    return SelectorKind{
        name,
        [make](TForm* form) -> TAdvCustomDropDown* {
            Edit* edit = make(form);
            edit->SetItemIndex(0);
            return edit;
        },
        [](TAdvCustomDropDown* edit) { return static_cast<Edit*>(edit)->ItemIndex(); },
        [list](TAdvCustomDropDown* edit) { return list(edit)->Row() - 1; },
        [list](TAdvCustomDropDown* edit) -> TControl* { return list(edit); },
        [list](TAdvCustomDropDown* edit, Integer index) { return list(edit)->CellRect(0, index + 1); },
        false};
}

TAdvStringGrid* GridListOf(TAdvGridDropDown* edit) {
    return edit->GetGrid();
}

AdvMultiColumnDropDown::DIveVadArer* MultiColumnListOf(TAdvMultiColumnDropDown* edit) {
    return edit->List();
}

const SelectorKind SelectorKinds[] = {
    ItemSelectorKind("Detail",
                     [](TForm* form) {
                         AdvDetailDropDownStartup();
                         auto* edit = new TAdvDetailDropDown(form);
                         edit->SetParent(form);
                         for (const char16_t* caption : Fruits)
                             edit->Items()->Add()->SetCaption(caption);
                         return edit;
                     }),
    ItemSelectorKind("ColorPicker",
                     [](TForm* form) {
                         AdvColorPickerDropDownStartup();
                         auto* edit = new TAdvColorPickerDropDown(form);
                         edit->SetParent(form);
                         edit->AddDefaultColors();
                         return edit;
                     }),
    ItemSelectorKind("ImagePicker",
                     [](TForm* form) {
                         AdvImagePickerDropDownStartup();
                         auto* edit = new TAdvImagePickerDropDown(form);
                         edit->SetParent(form);
                         edit->SetImages(ColouredImages(form));
                         edit->AddImagesFromImageList();
                         return edit;
                     }),
    RowListKind<TAdvGridDropDown, TAdvStringGrid>(
        "GridList",
        [](TForm* form) {
            AdvGridDropDownStartup();
            auto* edit = new TAdvGridDropDown(form);
            edit->SetParent(form);
            edit->Columns()->Add()->SetHeader(u"Name");
            for (const char16_t* caption : Fruits)
                edit->Items()->Add()->Text()->Add(caption);
            edit->SetDropDownHeight(200);
            return edit;
        },
        GridListOf),
    RowListKind<TAdvMultiColumnDropDown, AdvMultiColumnDropDown::DIveVadArer>(
        "MultiColumn",
        [](TForm* form) {
            AdvMultiColumnDropDownStartup();
            auto* edit = new TAdvMultiColumnDropDown(form);
            edit->SetParent(form);
            AdvMultiColumnDropDown::TDropDownColumn* column = edit->Columns()->Add();
            column->SetHeader(u"Name");
            column->SetWidth(120);
            for (const char16_t* caption : Fruits)
                edit->Items()->Add()->Text()->Add(caption);
            edit->SetDropDownHeight(200);
            return edit;
        },
        MultiColumnListOf),
};

enum class Opener { Key, Click };

class SelectorDisplayTest : public EditorsDisplayTest,
                            public testing::WithParamInterface<std::tuple<int, Opener>> {
protected:
    void Open(TAdvCustomDropDown* edit, Opener opener) {
        if (opener == Opener::Key) {
            Press(VK_F4);
        } else {
            TControl* button = edit->DropDownButton();
            ClickAt(button->ClientToScreen(TPoint(button->Width() / 2, button->Height() / 2)));
        }
        ASSERT_TRUE(ServeUntil([&] { return edit->DroppedDown(); })) << "the list did not open";
        // The window is shown and painted before a person acts on it.
        Settle(150);
    }
};

// The list opens on the chosen item; Down moves the mark to the next item, on the screen too (the old
// item loses it); the pointer over an item marks it as hot; Enter picks, and Escape after a move keeps
// the item chosen before.
TEST_P(SelectorDisplayTest, TheMarkFollowsEveryMoveAndTheListPicksAndCancels) {
    const SelectorKind& kind = SelectorKinds[std::get<0>(GetParam())];
    const Opener opener = std::get<1>(GetParam());
    TAdvCustomDropDown* edit = kind.make(FForm);
    edit->SetBounds(20, 20, 200, 21);
    ShowForm(edit);
    ASSERT_EQ(kind.chosen(edit), 0);

    Open(edit, opener);
    TControl* list = kind.list(edit);
    ASSERT_EQ(kind.marked(edit), 0);
    const TRect first = kind.itemRect(edit, 0);
    const TRect second = kind.itemRect(edit, 1);
    const std::vector<std::uint32_t> firstMarked = ScreenOf(list, first);
    const std::vector<std::uint32_t> secondPlain = ScreenOf(list, second);
    Press(VK_DOWN);
    EXPECT_EQ(kind.marked(edit), 1);
    WriteShot("ZELMOR_LIST_SHOT", FForm->Left(), FForm->Top(), FForm->Width(), 360);
    EXPECT_TRUE(ScreenChanges(list, second, secondPlain)) << "the new item shows no mark";
    EXPECT_TRUE(ScreenChanges(list, first, firstMarked)) << "the old item keeps its mark";

    if (kind.hotTracks) {
        const TRect hot = kind.itemRect(edit, 3);
        const std::vector<std::uint32_t> hotPlain = ScreenOf(list, hot);
        const TPoint centre =
            list->ClientToScreen(TPoint((hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2));
        FPointer.Move(centre.X, centre.Y);
        EXPECT_TRUE(ScreenChanges(list, hot, hotPlain)) << "the item under the pointer shows no hot mark";
        FPointer.Move(1270, 1010);
        Settle(50);
    }

    Press(VK_ESCAPE);
    ASSERT_TRUE(ServeUntil([&] { return !edit->DroppedDown(); }));
    EXPECT_EQ(kind.chosen(edit), 0) << "a cancel keeps the item chosen before";

    Open(edit, opener);
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    ASSERT_TRUE(ServeUntil([&] { return !edit->DroppedDown(); }));
    EXPECT_EQ(kind.chosen(edit), 2) << "Enter picks the marked item";
}

INSTANTIATE_TEST_SUITE_P(KindsAndOpeners, SelectorDisplayTest,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(SelectorKinds))),
                                          testing::Values(Opener::Key, Opener::Click)),
                         [](const testing::TestParamInfo<std::tuple<int, Opener>>& info) {
                             return std::string(SelectorKinds[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == Opener::Key ? "ByKey" : "ByClick");
                         });

// Items picked by the pointer one after the other, as a person would: each click on an item picks it and
// closes the list, and the next click on the button opens the list again, whether the button came
// quickly after the pick or a while after it, and whether the list hung over the form or over the desktop.
// The item-selector lists pick on the press, so they close before the release comes.
class PickThenOpenDisplayTest : public EditorsDisplayTest,
                                public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(PickThenOpenDisplayTest, EveryClickOnTheButtonOpensAfterAPick) {
    const SelectorKind& kind = SelectorKinds[std::get<0>(GetParam())];
    const bool overDesktop = std::get<1>(GetParam());
    // A short form leaves the list hanging below it, over the desktop.
    if (overDesktop)
        FForm->SetBounds(150, 150, 460, 80);
    TAdvCustomDropDown* edit = kind.make(FForm);
    edit->SetBounds(20, 20, 200, 21);
    ShowForm(edit);
    TControl* button = edit->DropDownButton();
    const TPoint buttonCentre = button->ClientToScreen(TPoint(button->Width() / 2, button->Height() / 2));
    constexpr int Picks = 8;
    for (int pick = 0; pick < Picks; ++pick) {
        SCOPED_TRACE(pick);
        ClickAt(buttonCentre);
        ASSERT_TRUE(ServeUntil([&] { return edit->DroppedDown(); }, 1000))
            << "the click on the button opened nothing";
        ASSERT_TRUE(ServeUntil([&] { return GetActiveWindow() == edit->DropDownForm()->Handle(); }, 1000));
        Settle(60);
        ASSERT_TRUE(edit->DroppedDown()) << "the list closed by itself";
        const Integer item = 1 + (pick * 2) % 4;
        TControl* list = kind.list(edit);
        const TRect r = kind.itemRect(edit, item);
        const TPoint at = list->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        FPointer.Move(at.X, at.Y);
        Settle(30);
        // A person holds the button down for a moment; every other pick is a quick one.
        FPointer.Button(true);
        if (pick % 2 == 0)
            Settle(80);
        FPointer.Button(false);
        ASSERT_TRUE(ServeUntil([&] { return !edit->DroppedDown(); }, 1000)) << "the click picked nothing";
        EXPECT_EQ(kind.chosen(edit), item);
        // The pointer goes back to the button, quickly or after a while.
        FPointer.Move(buttonCentre.X, buttonCentre.Y);
        Settle(pick % 3 == 0 ? 400 : 40);
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndPlaces, PickThenOpenDisplayTest,
                         testing::Combine(testing::Values(0, 1, 2), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::string(SelectorKinds[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "OverTheDesktop" : "OverTheForm");
                         });

// ---- The other drop-downs: the calculator, the memo, the time picker, the track bar ----

struct PanelKind {
    const char* name;
    std::function<TAdvCustomDropDown*(TForm*)> make; // on the form
    int key;                                         // a key that changes what the open window shows
};

const PanelKind PanelKinds[] = {
    {"Calculator",
     [](TForm* form) -> TAdvCustomDropDown* {
         AdvCalculatorDropdownStartup();
         auto* edit = new TAdvCalculatorDropdown(form);
         edit->SetParent(form);
         return edit;
     },
     '7'},
    {"Memo",
     [](TForm* form) -> TAdvCustomDropDown* {
         AdvMemoDropDownStartup();
         auto* edit = new TAdvMemoDropDown(form);
         edit->SetParent(form);
         return edit;
     },
     'X'},
    {"TimePicker",
     [](TForm* form) -> TAdvCustomDropDown* {
         AdvTimePickerDropDownStartup();
         auto* edit = new TAdvTimePickerDropDown(form);
         edit->SetParent(form);
         return edit;
     },
     VK_PRIOR},
    {"Trackbar",
     [](TForm* form) -> TAdvCustomDropDown* {
         AdvTrackBarDropDownStartup();
         auto* edit = new TAdvTrackBarDropDown(form);
         edit->SetParent(form);
         return edit;
     },
     VK_RIGHT},
};

class PanelDisplayTest : public SelectorDisplayTest {};

// The window opens by key and by a click on the button and the screen shows it as it painted it (one
// look, after it settled: a later look would copy the window to the screen by itself); a key the window
// takes changes what the screen shows; Escape closes it.
TEST_P(PanelDisplayTest, OpensShowsWhatItPaintedTakesAKeyAndCloses) {
    const PanelKind& kind = PanelKinds[std::get<0>(GetParam())];
    TAdvCustomDropDown* edit = kind.make(FForm);
    edit->SetBounds(20, 20, 200, 21);
    ShowForm(edit);
    Open(edit, std::get<1>(GetParam()));
    TDropDownForm* window = edit->DropDownForm();
    const TRect whole(0, 0, window->Width(), window->Height());
    Settle(150);
    const std::vector<std::uint32_t> shown = ScreenOf(window, whole);
    // The window with its controls, as they painted it.
    std::vector<std::uint32_t> painted;
    HDC dc = GetDCEx(window->Handle(), nullptr, DCX_WINDOW | DCX_CACHE);
    for (Integer y = 0; y < window->Height(); ++y)
        for (Integer x = 0; x < window->Width(); ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            painted.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    ReleaseDC(window->Handle(), dc);
    EXPECT_TRUE(shown == painted) << "the screen does not show the window as it painted it";

    // The value shows in the window or in the edit.
    const TRect editArea(0, 0, edit->Width(), edit->Height());
    const std::vector<std::uint32_t> windowBefore = ScreenOf(window, whole);
    const std::vector<std::uint32_t> editBefore = ScreenOf(edit, editArea);
    Press(kind.key);
    EXPECT_TRUE(ServeUntil([&] {
        return ScreenOf(window, whole) != windowBefore || ScreenOf(edit, editArea) != editBefore;
    })) << "the key changed nothing on the screen";
    Press(VK_ESCAPE);
    EXPECT_TRUE(ServeUntil([&] { return !edit->DroppedDown(); })) << "Escape did not close the window";
}

INSTANTIATE_TEST_SUITE_P(KindsAndOpeners, PanelDisplayTest,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(PanelKinds))),
                                          testing::Values(Opener::Key, Opener::Click)),
                         [](const testing::TestParamInfo<std::tuple<int, Opener>>& info) {
                             return std::string(PanelKinds[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == Opener::Key ? "ByKey" : "ByClick");
                         });

// ---- The grid's in-place editors with buttons ----

struct GridEditorKind {
    const char* name;
    TEditorType type;
    // The editor the grid shows for the type, and the button drawn at its right.
    std::function<TWinControl*(TAdvStringGrid*)> editor;
    std::function<TControl*(TAdvStringGrid*)> button;
};

template <class Get> GridEditorKind DropDownKind(const char* name, TEditorType type, Get get) {
    return GridEditorKind{name, type, [get](TAdvStringGrid* grid) -> TWinControl* { return get(grid); },
                          [get](TAdvStringGrid* grid) -> TControl* { return get(grid)->DropDownButton(); }};
}

const GridEditorKind GridEditorKinds[] = {
    {"Spin", edSpinEdit, [](TAdvStringGrid* grid) -> TWinControl* { return grid->SpinEdit(); },
     [](TAdvStringGrid* grid) -> TControl* { return grid->SpinEdit()->Button(); }},
    DropDownKind("Detail", edDetailDropDown,
                 [](TAdvStringGrid* grid) { return grid->DetailPickerDropDown(); }),
    DropDownKind("ColorPicker", edColorPickerDropDown,
                 [](TAdvStringGrid* grid) { return grid->ColorPickerDropDown(); }),
    DropDownKind("ImagePicker", edImagePickerDropDown,
                 [](TAdvStringGrid* grid) { return grid->ImagePickerDropDown(); }),
    DropDownKind("MultiColumn", edGridDropDown, [](TAdvStringGrid* grid) { return grid->GridDropDown(); }),
    DropDownKind("GridList", edAdvGridDropDown, [](TAdvStringGrid* grid) { return grid->AdvGridDropDown(); }),
    DropDownKind("Calculator", edCalculatorDropDown,
                 [](TAdvStringGrid* grid) { return grid->CalculatorDropDown(); }),
    DropDownKind("Memo", edMemoDropDown, [](TAdvStringGrid* grid) { return grid->MemoDropDown(); }),
    DropDownKind("TimePicker", edTimePickerDropDown,
                 [](TAdvStringGrid* grid) { return grid->TimePickerDropDown(); }),
    DropDownKind("Trackbar", edTrackbarDropDown,
                 [](TAdvStringGrid* grid) { return grid->TrackbarDropDown(); }),
};

class GridEditorDisplayTest : public EditorsDisplayTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        EditorsDisplayTest::SetUp();
        if (IsSkipped())
            return;
        GridUnitStartup();
        FGrid = new TAdvStringGrid(FForm);
        FGrid->SetParent(FForm);
        FGrid->SetAlign(alClient);
        FGrid->SetColCount(3);
        FGrid->SetRowCount(5);
        FGrid->SetColWidths(1, 140);
        FGrid->SetOptions(FGrid->Options() + TGridOptions{goEditing});
        FGrid->SetCells(1, 1, u"12");
        FGrid->SetCells(1, 2, u"34");
    }
    void TearDown() override {
        EditorsDisplayTest::TearDown();
        if (FGrid != nullptr)
            GridUnitShutdown();
    }
    // Opens the editor of cell (1, row) by F2 or by a double click on the cell.
    void OpenEditor(Opener opener, Integer row) {
        FGrid->SetCol(1);
        FGrid->SetRow(row);
        Settle(50);
        if (opener == Opener::Key) {
            Press(VK_F2);
        } else {
            const TRect cell = FGrid->CellRect(1, row);
            const TPoint at = FGrid->ClientToScreen(TPoint(cell.Left + 20, (cell.Top + cell.Bottom) / 2));
            FPointer.Move(at.X, at.Y);
            Settle(30);
            for (int click = 0; click < 2; ++click) {
                FPointer.Button(true);
                FPointer.Button(false);
            }
        }
        ASSERT_TRUE(ServeUntil([&] { return FGrid->EditMode(); })) << "no editor opened";
        Settle(120);
    }

    TAdvStringGrid* FGrid = nullptr;
};

// What the screen shows of a control: how many colours, and whether a dark one (a glyph's arrow) is
// among them.
struct Look {
    size_t colours = 0;
    bool dark = false;
};

Look LookOf(TControl* control) {
    std::vector<std::uint32_t> shown = ScreenOf(control, TRect(0, 0, control->Width(), control->Height()));
    std::vector<std::uint32_t> distinct;
    Look look;
    for (std::uint32_t pixel : shown) {
        if (std::find(distinct.begin(), distinct.end(), pixel) == distinct.end())
            distinct.push_back(pixel);
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        look.dark = look.dark || r + g + b < 160;
    }
    look.colours = distinct.size();
    return look;
}

// The editor opens with its button drawn (a face and a dark arrow, not a flat block) and keeps the input;
// a drop-down editor's list opens by key, an item-selector list marks the item Down moves to, and Escape
// closes the list.
TEST_P(GridEditorDisplayTest, OpensWithItsButtonDrawn) {
    const GridEditorKind& kind = GridEditorKinds[GetParam()];
    FGrid->OnGetEditorType = [&kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind.type; };
    // The lists without items of their own get some, and the first cell names one of them.
    if (auto* detail = dynamic_cast<TAdvDetailDropDown*>(kind.editor(FGrid))) {
        for (const char16_t* caption : Fruits)
            detail->Items()->Add()->SetCaption(caption);
        FGrid->SetCells(1, 1, u"Apricot");
    } else if (dynamic_cast<TAdvColorPickerDropDown*>(kind.editor(FGrid)) != nullptr) {
        FGrid->SetColors(1, 1, 0x0000FF);
    } else if (auto* images = dynamic_cast<TAdvImagePickerDropDown*>(kind.editor(FGrid))) {
        images->SetImages(ColouredImages(FForm));
        images->AddImagesFromImageList();
    }
    ShowForm(FGrid);
    // The first opening, by key, makes the editor; the second, by a double click in another row, shows it
    // again.
    for (Opener opener : {Opener::Key, Opener::Click}) {
        const Integer row = opener == Opener::Key ? 1 : 2;
        SCOPED_TRACE(opener == Opener::Key ? "by key" : "by click");
        OpenEditor(opener, row);
        TWinControl* editor = kind.editor(FGrid);
        ASSERT_TRUE(editor->Visible());
        EXPECT_TRUE(ServeUntil([&] { return GetFocus() == editor->Handle(); })) << "the editor has no input";
        TControl* button = kind.button(FGrid);
        ASSERT_TRUE(button->Visible());
        WriteShot("ZELMOR_EDITOR_SHOT", FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
        Look look;
        EXPECT_TRUE(ServeUntil([&] {
            look = LookOf(button);
            return look.colours >= 2 && look.dark;
        })) << "the button shows "
            << look.colours << " colours" << (look.dark ? "" : ", none dark");
        // The pointer passing over the button and away leaves it as it was drawn at the opening.
        const TRect whole(0, 0, button->Width(), button->Height());
        const std::vector<std::uint32_t> opened = ScreenOf(button, whole);
        const TPoint centre = button->ClientToScreen(TPoint(button->Width() / 2, button->Height() / 2));
        FPointer.Move(centre.X, centre.Y);
        Settle(60);
        FPointer.Move(1270, 1010);
        Settle(100);
        EXPECT_TRUE(ScreenOf(button, whole) == opened) << "the button was not drawn as the editor opened";

        if (auto* dropDown = dynamic_cast<TAdvCustomDropDown*>(editor); dropDown != nullptr && row == 1) {
            Press(VK_F4);
            EXPECT_TRUE(ServeUntil([&] { return dropDown->DroppedDown(); })) << "F4 does not open the list";
            Settle(100);
            // An item-selector list marks the item Down moves to from the cell's item (the first without
            // one), on the screen too.
            if (auto* selector = dynamic_cast<TAdvItemSelectorDropDown*>(dropDown)) {
                TCustomItemSelector* panel = selector->ItemSelector()->SelectorPanel();
                const Integer next = panel->ItemIndex() < 0 ? 0 : panel->ItemIndex() + 1;
                const TRect item = panel->GetItemRect(next);
                const std::vector<std::uint32_t> plain = ScreenOf(panel, item);
                Press(VK_DOWN);
                EXPECT_EQ(panel->ItemIndex(), next);
                EXPECT_TRUE(ScreenChanges(panel, item, plain)) << "the new item shows no mark";
            }
            Press(VK_ESCAPE);
            EXPECT_TRUE(ServeUntil([&] { return !dropDown->DroppedDown(); }));
        }
        if (FGrid->EditMode())
            Press(VK_ESCAPE);
        EXPECT_TRUE(ServeUntil([&] { return !FGrid->EditMode(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridEditorDisplayTest,
                         testing::Range(0, static_cast<int>(std::size(GridEditorKinds))),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(GridEditorKinds[info.param].name);
                         });

// The memo cell editor opens with exactly its cell's lines: a cell whose text is the first line of the
// cell edited before gets none of that cell's other lines, and no cell gets a blank line after its own.
// A click on another cell stores what was typed.
TEST_F(EditorsDisplayTest, TheMemoCellEditorOpensWithExactlyItsCellsLines) {
    GridUnitStartup();
    auto* grid = new TAdvStringGrid(FForm);
    grid->SetParent(FForm);
    grid->SetAlign(alClient);
    grid->SetColWidths(2, 140);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& editor) { editor = edMemoDropDown; };
    grid->SetCells(2, 1, u"line");
    grid->SetCells(2, 2, u"line");
    ShowForm(grid);
    TGridMemoDropDown* memo = grid->MemoDropDown();
    const auto withKey = [](int held, int key) {
        win32::input::Key(held, true);
        Press(key);
        win32::input::Key(held, false);
        Settle(30);
    };
    const auto type = [](const char16_t* text) {
        for (const char16_t* c = text; *c != 0; ++c)
            win32::input::TypeCharacter(*c);
        Settle(30);
    };
    const auto openOn = [&](Integer row) {
        grid->SetCol(2);
        grid->SetRow(row);
        Press(VK_F2);
        ASSERT_TRUE(ServeUntil([&] { return grid->EditMode(); })) << "no editor opened";
        withKey(VK_MENU, VK_DOWN);
        ASSERT_TRUE(ServeUntil([&] { return memo->DroppedDown(); })) << "Alt+Down did not open the memo";
        Settle(100);
    };
    // A cell left of the open memo.
    const auto clickAway = [&] {
        const TRect cell = grid->CellRect(1, 4);
        ClickAt(grid->ClientToScreen(TPoint(cell.Left + 5, cell.Top + 5)));
        ASSERT_TRUE(ServeUntil([&] { return !grid->EditMode(); })) << "the click did not end the edit";
    };

    openOn(1);
    EXPECT_EQ(memo->Memo()->Text(), u"line");
    withKey(VK_CONTROL, VK_END);
    Press(VK_RETURN);
    type(u"two");
    clickAway();
    EXPECT_EQ(grid->Cells(2, 1), u"line\r\ntwo");

    openOn(2);
    EXPECT_EQ(memo->Memo()->Text(), u"line") << "the lines of the cell edited before";
    withKey(VK_CONTROL, VK_HOME);
    type(u"Z");
    clickAway();
    EXPECT_EQ(grid->Cells(2, 2), u"Zline");
    EXPECT_EQ(grid->Cells(2, 1), u"line\r\ntwo");
    GridUnitShutdown();
}

// ---- A text the edit mask refuses, in the grid's masked editors ----

struct MaskedEditorKind {
    const char* name;
    TEditorType type;
    bool cellMask; // the mask comes from OnGetEditMask, not from the editor itself
    std::function<TWinControl*(TAdvStringGrid*)> editor;
};

const MaskedEditorKind MaskedEditorKinds[] = {
    {"TimePicker", edTimePickerDropDown, false,
     [](TAdvStringGrid* grid) -> TWinControl* { return grid->TimePickerDropDown(); }},
    {"MaskEditBtn", edMaskEditBtn, true,
     [](TAdvStringGrid* grid) -> TWinControl* { return grid->EditButton(); }},
    {"DefaultEditor", edNormal, true,
     [](TAdvStringGrid* grid) -> TWinControl* { return grid->InplaceEditor(); }},
};

class MaskedEditorDisplayTest : public GridEditorDisplayTest {};

// Emptied and entered, the time is refused: the mask's error shows, the editor stays on the screen with
// the input; a click on another cell shows it again and moves nowhere; Escape gives the cell its time
// back and the grid the input.
TEST_P(MaskedEditorDisplayTest, ARefusedTimeKeepsTheEditorAndTheCell) {
    const MaskedEditorKind& kind = MaskedEditorKinds[GetParam()];
    win32::RecordingDialogService dialogs;
    FGrid->OnGetEditorType = [&kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind.type; };
    if (kind.cellMask)
        FGrid->OnGetEditMask = [](TObject*, Integer, Integer, String& mask) { mask = u"!90:00:00;1;_"; };
    FGrid->SetCells(1, 1, u"08:15:00");
    ShowForm(FGrid);
    OpenEditor(Opener::Key, 1);
    TWinControl* editor = kind.editor(FGrid);
    ASSERT_TRUE(ServeUntil([&] { return GetFocus() == editor->Handle(); })) << "the editor has no input";
    win32::input::Key(VK_CONTROL, true);
    win32::input::PressKey('A');
    win32::input::Key(VK_CONTROL, false);
    Press(VK_BACK);
    Press(VK_RETURN);
    ASSERT_TRUE(ServeUntil([&] { return dialogs.Records().size() == 1; })) << "no error shown";
    Settle(100);
    EXPECT_EQ(dialogs.Records().size(), 1u);
    EXPECT_TRUE(IsWindowVisible(editor->Handle()));
    EXPECT_EQ(GetFocus(), editor->Handle());
    EXPECT_TRUE(FGrid->EditMode());
    if (kind.type != edNormal) {
        EXPECT_EQ(FGrid->Cells(1, 1), u"08:15:00") << "the refused time reached the cell";
    }

    const TRect other = FGrid->CellRect(2, 3);
    ClickAt(FGrid->ClientToScreen(TPoint(other.Left + 5, other.Top + 5)));
    ASSERT_TRUE(ServeUntil([&] { return dialogs.Records().size() == 2; })) << "the click was not refused";
    Settle(100);
    EXPECT_EQ(FGrid->Col(), 1);
    EXPECT_EQ(FGrid->Row(), 1);
    EXPECT_EQ(GetFocus(), editor->Handle());

    Press(VK_ESCAPE);
    EXPECT_TRUE(ServeUntil([&] { return GetFocus() == FGrid->Handle(); }));
    EXPECT_FALSE(IsWindowVisible(editor->Handle()));
    EXPECT_EQ(FGrid->Cells(1, 1), u"08:15:00");
    EXPECT_EQ(dialogs.Records().size(), 2u);
    FGrid->OnGetEditMask = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MaskedEditorDisplayTest,
                         testing::Range(0, static_cast<int>(std::size(MaskedEditorKinds))),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(MaskedEditorKinds[info.param].name);
                         });

// ---- The calendar of the grid's date editors ----

class DateCalendarDisplayTest : public GridEditorDisplayTest {
protected:
    void SetUp() override {
        GridEditorDisplayTest::SetUp();
        FormatSettings.DateSeparator = u'/';
        FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
    }
    void TearDown() override {
        GridEditorDisplayTest::TearDown();
        FormatSettings = FSaved;
    }
    const TFormatSettings FSaved = FormatSettings;
};

// A point of the calendar on the screen, found by its own hit test.
TPoint CalendarScreenPoint(HWND calendar, UINT hit, Word day = 0) {
    POINT p = calendar_testing::PointOf(calendar, hit, day);
    if (p.x < 0)
        return TPoint(-1, -1);
    ClientToScreen(calendar, &p);
    return TPoint(p.x, p.y);
}

// Open, a click on the next month's button turns the calendar to July and leaves it open; a click on the
// 20th closes it with that day taken, which Enter stores.
TEST_P(DateCalendarDisplayTest, AClickOnADayTakesIt) {
    const bool withTime = GetParam() == 1;
    FGrid->OnGetEditorType = [withTime](TObject*, Integer, Integer, TEditorType& editor) {
        editor = withTime ? edDateTimeEdit : edDateEdit;
    };
    FGrid->SetColWidths(1, 180);
    FGrid->SetCells(1, 1, withTime ? u"15/06/2020 07:45:10" : u"15/06/2020");
    ShowForm(FGrid);
    OpenEditor(Opener::Key, 1);
    TCommonCalendar* picker = withTime ? static_cast<TCommonCalendar*>(FGrid->DateAndTimePicker())
                                       : static_cast<TCommonCalendar*>(FGrid->DateTimePicker());
    ASSERT_TRUE(ServeUntil([&] { return GetFocus() == picker->Handle(); }));
    Press(VK_F4);
    const auto calendar = reinterpret_cast<HWND>(SendMessageW(picker->Handle(), DTM_GETMONTHCAL, 0, 0));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(ServeUntil([&] { return IsWindowVisible(calendar) != FALSE; }));
    Settle(150);

    const TPoint next = CalendarScreenPoint(calendar, MCHT_TITLEBTNNEXT);
    ASSERT_GE(next.X, 0);
    ClickAt(next);
    Settle(150);
    ASSERT_TRUE(IsWindow(calendar) && IsWindowVisible(calendar)) << "the month's button closed the calendar";

    const TPoint day = CalendarScreenPoint(calendar, MCHT_CALENDARDATE, 20);
    ASSERT_GE(day.X, 0);
    ClickAt(day);
    EXPECT_TRUE(ServeUntil([&] { return !IsWindow(calendar); })) << "the calendar stayed open";
    EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy", picker->Date()), u"20/07/2020");
    EXPECT_EQ(GetFocus(), picker->Handle());
    Press(VK_RETURN);
    EXPECT_TRUE(ServeUntil([&] { return !FGrid->EditMode(); }));
    EXPECT_EQ(FGrid->Cells(1, 1).substr(0, 10), u"20/07/2020");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DateCalendarDisplayTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Date" : "DateAndTime");
                         });

// ---- The grid's search footer ----

// Ctrl+F takes the input to the footer's edit, and every typed letter shows in it at once (the search it
// starts redraws the grid): the screen shows the edit as a full repaint of it would.
TEST_F(EditorsDisplayTest, TheSearchFooterShowsWhatIsTyped) {
    GridUnitStartup();
    auto* grid = new TAdvStringGrid(FForm);
    grid->SetParent(FForm);
    grid->SetAlign(alClient);
    grid->SetRowCount(6);
    for (Integer r = 1; r < 6; ++r)
        grid->SetCells(1, r, r == 4 ? u"beetroot" : u"carrot");
    grid->SearchFooter()->SetVisible(true);
    ShowForm(grid);
    TRetEdit* edit = grid->SearchPanel()->Edit();
    ASSERT_TRUE(edit->Visible());
    win32::input::Key(VK_CONTROL, true);
    win32::input::PressKey('F');
    win32::input::Key(VK_CONTROL, false);
    ASSERT_TRUE(ServeUntil([&] { return GetFocus() == edit->Handle(); }))
        << "Ctrl+F left the input in the grid";
    const TRect whole(0, 0, edit->Width(), edit->Height());
    for (int key : {'B', 'E', 'E'}) {
        const std::vector<std::uint32_t> before = ScreenOf(edit, whole);
        Press(key);
        EXPECT_TRUE(ScreenChanges(edit, whole, before)) << "a typed letter does not show";
    }
    EXPECT_EQ(edit->Text(), u"bee");
    EXPECT_EQ(grid->Row(), 4) << "the search found the cell";
    // The caret off, so that only the text is compared.
    HideCaret(nullptr);
    Settle(100);
    const std::vector<std::uint32_t> typed = ScreenOf(edit, whole);
    WriteShot("ZELMOR_SEARCH_SHOT", FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
    RedrawWindow(edit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    Settle(100);
    EXPECT_TRUE(ScreenOf(edit, whole) == typed) << "the edit showed other than its text";
    GridUnitShutdown();
}

// ---- The grid's date-and-time editor ----

// The cell's date and time in day, month, year and a 24-hour clock.
class DateTimeEditorDisplayTest : public EditorsDisplayTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        EditorsDisplayTest::SetUp();
        FormatSettings.DateSeparator = u'/';
        FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
        FormatSettings.TimeSeparator = u':';
        FormatSettings.LongTimeFormat = u"hh:nn:ss";
        FormatSettings.ShortTimeFormat = u"hh:nn";
    }
    void TearDown() override {
        EditorsDisplayTest::TearDown();
        FormatSettings = FSaved;
    }
    const TFormatSettings FSaved = FormatSettings;
};

// The editor lays its parts side by side within the cell: the date's text, then the time part, then the
// date's button; from 150 pixels the time's text shows whole beside the time part's spin button, and a
// cell too narrow for all of them shows what fits, never one part over another.
TEST_P(DateTimeEditorDisplayTest, ThePartsSitSideBySide) {
    const int width = GetParam();
    GridUnitStartup();
    auto* grid = new TAdvStringGrid(FForm);
    grid->SetParent(FForm);
    grid->SetAlign(alClient);
    grid->SetColWidths(1, width);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& editor) { editor = edDateTimeEdit; };
    grid->SetCells(1, 1, u"15/06/2020 12:34:56");
    grid->SetCol(1);
    grid->SetRow(1);
    ShowForm(grid);
    Press(VK_F2);
    ASSERT_TRUE(ServeUntil([&] { return grid->EditMode(); }));
    Settle(200);
    TGridDateTimePicker* picker = grid->DateAndTimePicker();
    ASSERT_TRUE(picker->Visible());
    TCustomDateTimePicker* time = picker->TimePicker();
    ASSERT_NE(time, nullptr);
    WriteShot("ZELMOR_DATETIME_SHOT", FForm->Left(), FForm->Top(), FForm->Width(), 80);

    // The texts as the picker draws them, in its font; the date's from two pixels in.
    HDC dc = GetDC(picker->Handle());
    HGDIOBJ old = SelectObject(dc, picker->Font()->Handle());
    auto widthOf = [dc](const String& text) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        return static_cast<Integer>(extent.cx);
    };
    const Integer dateRight = 2 + widthOf(picker->Text());
    const Integer timeText = widthOf(time->Text());
    SelectObject(dc, old);
    ReleaseDC(picker->Handle(), dc);
    const Integer buttonLeft = picker->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(time->Text(), u"12:34:56");
    const TRect timePart(time->Left(), time->Top(), time->Left() + time->Width(),
                         time->Top() + time->Height());
    EXPECT_GE(timePart.Left, 0);
    EXPECT_LE(timePart.Right, buttonLeft) << "the time part lies over the date's button";
    if (timePart.Right > timePart.Left) {
        EXPECT_GE(timePart.Left, dateRight) << "the time part lies over the date";
    }
    if (width >= 150) {
        EXPECT_GE(time->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL), 2 + timeText)
            << "the time's end lies under its spin button";
    }
    Press(VK_ESCAPE);
    EXPECT_TRUE(ServeUntil([&] { return !grid->EditMode(); }));
    GridUnitShutdown();
}

INSTANTIATE_TEST_SUITE_P(CellWidths, DateTimeEditorDisplayTest, testing::Values(66, 150, 240),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Width" + std::to_string(info.param);
                         });

} // namespace
