// The item selector: the grid layout of its cells, navigation with disabled items, the typed lookup,
// scrolling a selection into view and the painting of hot and selected cells.
#include <gtest/gtest.h>

#include <thread>

#include "dropdown/AdvItemSelector.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

// Fixture whose Selector helper builds a selector box of count empty items in the given columns,
// every cell sized by OnItemSize, so layout numbers can be worked out by hand.
class ItemSelectorTest : public DropDownTest {
protected:
    TAdvCustomItemSelector* Selector(int count, int columns, TSize cell = TSize{30, 20}) {
        auto* selector = Add<TAdvCustomItemSelector>(10, 10, 200, 150);
        // The lambda captures cell by value, so the size still holds after Selector returns.
        selector->OnItemSize = [cell](TObject*, TSize& size) { size = cell; };
        selector->SetColumns(columns);
        for (int i = 0; i < count; ++i)
            selector->Items()->Add();
        return selector;
    }
};

TEST_F(ItemSelectorTest, LaysTenItemsOutInThreeColumns) {
    TAdvCustomItemSelector* selector = Selector(10, 3);
    TCustomItemSelector* panel = selector->SelectorPanel();
    // Rows of 3, 3, 3 and 1 from the margin of 2.
    EXPECT_EQ(panel->GetItemRect(0), TRect(2, 2, 32, 22));
    // Item 2 is the third cell of the first row: left 2 + 2 × 30 = 62, right 92.
    EXPECT_EQ(panel->GetItemRect(2), TRect(62, 2, 92, 22));
    // Item 3 begins the second row at top 2 + 20 = 22.
    EXPECT_EQ(panel->GetItemRect(3), TRect(2, 22, 32, 42));
    // Item 9 sits alone in the fourth row, top 2 + 3 × 20 = 62.
    EXPECT_EQ(panel->GetItemRect(9), TRect(2, 62, 32, 82));
    // Three cells wide and four rows high, plus the margin of 2 on each side: 94 × 84.
    EXPECT_EQ(selector->GetPanelSize(), (TSize{3 * 30 + 4, 4 * 20 + 4}));
    // Point (65, 25) lies in column 2 (62 to 92) of row 1 (22 to 42): index 1 × 3 + 2 = 5.
    EXPECT_EQ(panel->ItemAtPos(65, 25), 5);
    EXPECT_EQ(panel->ItemAtPos(65, 65), -1) << "no tenth cell in the last row's second column";
    // An index past the items gives the all -1 rectangle that marks no cell.
    EXPECT_EQ(panel->GetItemRect(10), TRect(-1, -1, -1, -1));

    selector->SetColumns(0);
    EXPECT_EQ(selector->Columns(), 3) << "fewer than one column is refused";
}

TEST_F(ItemSelectorTest, AnEmptySelectorIsASmallPanelWithNothingToSelect) {
    TAdvCustomItemSelector* selector = Selector(0, 3);
    // Without items the panel takes a fixed 100 × 50 instead of a size worked out from cells.
    EXPECT_EQ(selector->GetPanelSize(), (TSize{100, 50}));
    EXPECT_EQ(selector->GetVisibleItemCount(), 0);
    // Stepping and selecting the last item over no items leave the index at -1, and a lookup
    // reports failure.
    selector->SelectNext();
    selector->SelectLast();
    EXPECT_EQ(selector->ItemIndex(), -1);
    EXPECT_FALSE(selector->LookupItem(u"A"));
}

// Cells of no height lay out without faults and show no whole item.
TEST_F(ItemSelectorTest, CellsOfNoHeightShowNoWholeItem) {
    TAdvCustomItemSelector* selector = Selector(4, 2, TSize{30, 0});
    EXPECT_EQ(selector->GetVisibleItemCount(), 0);
    // Integer division counts whole rows only: 150 / 20 = 7 rows of 2 cells, 14 items.
    TAdvCustomItemSelector* normal = Selector(12, 2);
    EXPECT_EQ(normal->GetVisibleItemCount(), 150 / 20 * 2);
}

TEST_F(ItemSelectorTest, TheDefaultCellHoldsTheColourBoxAndTheWidestCaption) {
    // No OnItemSize here, so the colour type's default cell applies: the margin of 2, then a
    // 14-pixel box and 8 of padding, giving 2 to 24 each way.
    auto* selector = Add<TAdvCustomItemSelector>(10, 10, 200, 150);
    selector->SetSelectorType(stColor);
    selector->Items()->Add();
    EXPECT_EQ(selector->SelectorPanel()->GetItemRect(0), TRect(2, 2, 2 + 14 + 8, 2 + 14 + 8));
    // The caption goes on item 1, yet item 0's cell widens too: every cell takes the size of the
    // widest caption.
    selector->Items()->Add()->SetCaption(u"Wide caption");
    TRect withCaption = selector->SelectorPanel()->GetItemRect(0);
    EXPECT_GT(withCaption.Width(), 14 + 8 + 4 + 40) << "box, gap and caption side by side";
    // UpdateSelectorPanel lays the cells out again for the new layout before the rectangle is
    // read.
    selector->SetItemLayout(ilCaptionBottom);
    selector->UpdateSelectorPanel();
    TRect stacked = selector->SelectorPanel()->GetItemRect(0);
    EXPECT_LT(stacked.Width(), withCaption.Width());
    EXPECT_GT(stacked.Height(), 14 + 8 + 4) << "box, gap and caption stacked";
}

// A selector on no window yet measures its captions on a bitmap, in its items' font all the same.
TEST_F(ItemSelectorTest, ASelectorOnNoWindowMeasuresInItsItemFont) {
    // Each call builds a selector with no owner and no window, sets the items' font size and reads
    // the first cell, so the two sizes differ only by the font.
    auto measure = [](int fontSize) {
        TAdvCustomItemSelector selector(nullptr);
        selector.ItemAppearance()->Font()->SetSize(fontSize);
        selector.Items()->Add()->SetCaption(u"Wide caption");
        return selector.SelectorPanel()->GetItemRect(0);
    };
    const TRect small = measure(8), large = measure(24);
    EXPECT_GT(large.Width(), small.Width() + 40);
    EXPECT_GT(large.Height(), small.Height());
}

TEST_F(ItemSelectorTest, NavigationStopsAtTheEndsAndAtDisabledItems) {
    // One column of five items, counting OnItemSelect calls and checking that the sender is the
    // selector box, not its panel.
    TAdvCustomItemSelector* selector = Selector(5, 1);
    int selects = 0;
    selector->OnItemSelect = [&](TObject* sender) {
        EXPECT_EQ(sender, selector);
        ++selects;
    };
    // From no selection SelectPrevious goes to 0 and SelectLast to 4; SelectNext at the end fires
    // nothing, so two selects are counted.
    selector->SelectPrevious();
    EXPECT_EQ(selector->ItemIndex(), 0) << "from no selection to the first item";
    selector->SelectLast();
    selector->SelectNext();
    EXPECT_EQ(selector->ItemIndex(), 4) << "nothing after the last item";
    EXPECT_EQ(selects, 2);
    selector->SetItemIndex(4);
    EXPECT_EQ(selects, 3) << "selecting the current item fires again";

    // With item 2 disabled, the first SelectPrevious goes from 4 to 3 and the second stays there;
    // SetItemIndex(2) is refused in the same way.
    selector->Items()->Items(2)->SetEnabled(false);
    selector->SelectPrevious();
    selector->SelectPrevious();
    EXPECT_EQ(selector->ItemIndex(), 3) << "stepping stops in front of the disabled item";
    selector->SetItemIndex(2);
    EXPECT_EQ(selector->ItemIndex(), 3);

    // Two HotNext calls bring the hot mark to item 1; the third would reach the disabled item 2.
    selector->HotNext();
    selector->HotNext();
    EXPECT_EQ(selector->GetItemHot(), 1);
    selector->HotNext();
    EXPECT_EQ(selector->GetItemHot(), 1) << "the hot mark stops in front of the disabled item too";
}

TEST_F(ItemSelectorTest, LookupSearchesOnFromTheSelectionAndWrapsOnce) {
    TAdvCustomItemSelector* selector = Selector(0, 1);
    // The lookup reads captions with their tags stripped and spaces trimmed: "<b>Banana</b>" reads
    // as "Banana" and " Berry" as "Berry".
    for (const char16_t* caption : {u"Apple", u"<b>Banana</b>", u" Berry"})
        selector->Items()->Add()->SetCaption(caption);
    selector->SetItemIndex(1);
    // From item 1 the search starts at the next item, so "B" first finds Berry at 2, then wraps
    // past the end to Banana at 1.
    EXPECT_TRUE(selector->LookupItem(u"B"));
    EXPECT_EQ(selector->ItemIndex(), 2) << "the plain, trimmed caption of the next item";
    EXPECT_TRUE(selector->LookupItem(u"B"));
    EXPECT_EQ(selector->ItemIndex(), 1) << "wrapped to the start";
    EXPECT_FALSE(selector->LookupItem(u"b")) << "the search text is not upper-cased";
    EXPECT_FALSE(selector->LookupItem(u"X"));
    EXPECT_EQ(selector->ItemIndex(), 1);
}

TEST_F(ItemSelectorTest, ScrollsTheSelectionIntoView) {
    // Twenty cells of 20 in a box 100 high need more room than the client gives, so the vertical
    // scroll bar shows.
    TAdvCustomItemSelector* selector = Selector(20, 1);
    selector->SetBounds(10, 10, 120, 100);
    ShowForm();
    ASSERT_TRUE(selector->VertScrollBar()->IsScrollBarVisible());
    const int clientHeight = selector->ClientHeight();
    selector->SetItemIndex(10);
    // Item 10's bottom is 2 + 11 × 20 = 10 × 20 + 22 = 222; the position puts that line at the
    // client's bottom edge.
    EXPECT_EQ(selector->VertScrollBar()->Position(), 10 * 20 + 22 - clientHeight)
        << "its bottom at the bottom";
    selector->SetItemIndex(2);
    // Item 2's top is 2 + 2 × 20 = 42, so scrolling up puts that line at the client's top.
    EXPECT_EQ(selector->VertScrollBar()->Position(), 2 * 20 + 2) << "its top at the top";
    selector->SelectLast();
    EXPECT_EQ(selector->VertScrollBar()->Position(), 19 * 20 + 22 - clientHeight) << "the margin stays below";
}

TEST_F(ItemSelectorTest, PaintsHotAndSelectedCellsAndTheirContent) {
    auto* selector = Add<TAdvCustomItemSelector>(10, 10, 200, 150);
    // White background, with the From and To of each pair equal so fills are flat and single
    // pixels can be compared with the set colours.
    selector->SetColor(clWhite);
    selector->SetSelectorType(stColor);
    selector->SetItemLayout(ilCaptionBottom);
    TItemAppearance* look = selector->ItemAppearance();
    look->SetColorStyle(scCustom);
    look->SetBorderColorTop(clNone);
    look->SetColorSelected(0x0000FF);
    look->SetColorSelectedTo(0x0000FF);
    look->SetColorHot(0x00FF00);
    look->SetColorHotTo(0x00FF00);
    look->SetBorderColor(0xFF0000);
    for (int i = 0; i < 3; ++i) {
        TSelectorItem* item = selector->Items()->Add();
        item->SetColor(0x808080);
        item->SetCaption(u"Long enough");
    }
    ShowForm();
    TCustomItemSelector* panel = selector->SelectorPanel();
    TRect cell = panel->GetItemRect(0);
    selector->SetItemIndex(0);
    // The mouse just inside item 1 makes it hot while item 0 stays selected.
    MouseMove(panel, panel->GetItemRect(1).Left + 2, panel->GetItemRect(1).Top + 2);
    Pump();
    EXPECT_EQ(selector->GetItemHot(), 1);
    EXPECT_EQ(Pixel(panel, cell.Left + 1, cell.Top + 1), 0x0000FF) << "selected";
    EXPECT_EQ(Pixel(panel, cell.Left, cell.Top + 5), 0xFF0000) << "the border";
    TRect hot = panel->GetItemRect(1);
    EXPECT_EQ(Pixel(panel, hot.Left + 1, hot.Top + 1), 0x00FF00) << "hot";
    TRect plain = panel->GetItemRect(2);
    EXPECT_EQ(Pixel(panel, plain.Left + 1, plain.Top + 1), clWhite);
    // With the caption below, the colour box is centred at the top of the cell.
    const int boxLeft = cell.Left + 4 + (cell.Width() - 8 - 14) / 2;
    EXPECT_EQ(Pixel(panel, boxLeft + 7, cell.Top + 4 + 7), 0x808080);
    EXPECT_EQ(Pixel(panel, boxLeft, cell.Top + 4 + 7), clBlack) << "the box's outline";
    EXPECT_EQ(Pixel(panel, boxLeft - 2, cell.Top + 4 + 7), 0x0000FF) << "left of the box";

    // A point past the last cell clears the hot mark.
    MouseMove(panel, plain.Right + 50, plain.Bottom + 20);
    EXPECT_EQ(selector->GetItemHot(), -1) << "off every item";
}

TEST_F(ItemSelectorTest, ThePanelBelongsOnlyToASelectorBox) {
    TComponent owner(nullptr);
    try {
        // Building the panel on a plain TComponent owner, not a selector box, must throw; FAIL
        // runs only if construction returns.
        TCustomItemSelector panel(&owner);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Invalid parent");
    }
}

// Freed items' storage is used again: the items made after a clear start as new ones, with IDs that go
// on counting, whether they are added through the list or through the collection.
TEST(SelectorItems, ItemsMadeAfterAClearStartAsNewOnes) {
    // A list with no owner; OnChange counts what it announces.
    TSelectorItems items(nullptr);
    int changes = 0;
    items.OnChange = [&](TObject*) { ++changes; };
    for (int i = 0; i < 3; ++i) {
        TSelectorItem* item = items.Add();
        item->SetCaption(u"Item with a caption too long for the string's own room");
        item->SetHint(u"hint");
        item->SetImageIndex(i);
        item->SetColor(clRed);
        item->SetEnabled(false);
        item->SetItemRect(TRect(1, 2, 3, 4));
        item->Image()->Bitmap()->SetSize(4, 4);
    }
    // Clear frees the three items; the counter is reset so only the two adds below are counted.
    items.Clear();
    changes = 0;
    TSelectorItem* again = items.Add();
    // The add through the base TCollection must also give a TSelectorItem, hence the cast of its
    // result.
    auto* throughCollection = static_cast<TSelectorItem*>(static_cast<TCollection&>(items).Add());
    EXPECT_EQ(changes, 2) << "each new item is announced";
    for (TSelectorItem* item : {again, throughCollection}) {
        EXPECT_EQ(item->Collection(), &items);
        EXPECT_EQ(item->Caption(), u"");
        EXPECT_EQ(item->Hint(), u"");
        EXPECT_EQ(item->ImageIndex(), -1);
        EXPECT_EQ(item->Color(), clNone);
        EXPECT_TRUE(item->Enabled());
        EXPECT_EQ(item->ItemRect(), TRect(-1, -1, -1, -1));
        EXPECT_FALSE(item->HasPicture());
    }
    // The cleared items took IDs 0 to 2; Clear does not reset the counter, so the new ones get 3
    // and 4.
    EXPECT_EQ(again->ID(), 3);
    EXPECT_EQ(throughCollection->ID(), 4);
    EXPECT_EQ(items.Items(1), throughCollection);
}

// A thread that makes and frees more items than are kept for reuse hands all of them back when it ends
// (the sanitized build reports any it keeps).
TEST(SelectorItems, AThreadGivesItsFreedItemsBack) {
    std::thread worker([] {
        // The list lives on the worker thread only; two rounds of 5000 adds in BeginUpdate and
        // EndUpdate, so the second round runs on storage the first round's Clear freed.
        TSelectorItems items(nullptr);
        for (int round = 0; round < 2; ++round) {
            items.BeginUpdate();
            for (int i = 0; i < 5000; ++i)
                items.Add()->SetImageIndex(i);
            items.EndUpdate();
            // The last item still holds its own image index after the batch.
            EXPECT_EQ(items.Items(4999)->ImageIndex(), 4999);
            items.Clear();
        }
    });
    worker.join();
}

TEST(ItemAppearance, StylesLoadTheirPresetsAndAssignCopies) {
    TItemAppearance look;
    // A new appearance starts with its default preset colours.
    EXPECT_EQ(look.ColorHot(), 0xD7FFFD);
    EXPECT_EQ(look.EdgeColor(), 0xC3D9DF);
    look.SetColorStyle(scWindows7);
    EXPECT_EQ(look.ColorSelectedTo(), 0xFBCAA2);
    EXPECT_EQ(look.ColorMirrorHot(), clNone);
    // Setting the style it already has leaves the custom ColorHot in place.
    look.SetColorHot(0x123456);
    look.SetColorStyle(scWindows7);
    EXPECT_EQ(look.ColorHot(), 0x123456) << "the same style reloads nothing";
    look.SetBorderColorHot(clRed);

    TItemAppearance copy;
    // The copy starts in another style, so taking over the style reloads that style's preset,
    // while BorderColorHot is still copied.
    copy.Assign(&look);
    EXPECT_EQ(copy.ColorStyle(), scWindows7);
    EXPECT_EQ(copy.ColorHot(), 0xFCEBDC) << "the style change reloads the preset over the copied colour";
    EXPECT_EQ(copy.BorderColorHot(), clRed);
}

// Each look sets its row of item colours; the plain system looks show the selected text as highlighted,
// tsCustom keeps everything and the newest looks only reset the borders and texts.
TEST(ItemAppearance, LooksSetTheirItemColours) {
    TItemAppearance look;
    look.SetBorderColorHot(clRed);
    look.SetColorHotText(clRed);
    // tsCustom leaves the colours set above as they are.
    SetItemAppearanceStyle(&look, tsCustom);
    EXPECT_EQ(look.BorderColorHot(), clRed);

    // tsWindowsXP takes the system highlight colours for the selection and resets the hot border
    // and hot text.
    SetItemAppearanceStyle(&look, tsWindowsXP);
    EXPECT_EQ(look.ColorSelected(), clHighlight);
    EXPECT_EQ(look.ColorSelectedText(), clHighlightText);
    EXPECT_EQ(look.BorderColorHot(), clNone);
    EXPECT_EQ(look.ColorHotText(), clBlack);

    // tsOffice2007Luna sets its own selected text, borders and mirror colours.
    SetItemAppearanceStyle(&look, tsOffice2007Luna);
    EXPECT_EQ(look.ColorSelectedText(), clBlack);
    EXPECT_EQ(look.BorderColorTop(), 0xF4FEFF);
    EXPECT_EQ(look.ColorMirrorSelectedTo(), 0x7AE1FE);

    look.SetBorderColorSelected(clRed);
    // tsWindows8 resets the selected border but keeps BorderColorTop from the Luna look set before
    // it.
    SetItemAppearanceStyle(&look, tsWindows8);
    EXPECT_EQ(look.BorderColorSelected(), clNone);
    EXPECT_EQ(look.BorderColorTop(), 0xF4FEFF) << "no colours of its own";
    // A null appearance must be taken without fault.
    SetItemAppearanceStyle(nullptr, tsWindows7);
}

} // namespace
