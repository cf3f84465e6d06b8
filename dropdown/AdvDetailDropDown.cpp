// The detail drop-down: its items, the completion of typed text, the list in its window with its keys and
// type-ahead, and the painting of the list's items.
#include "dropdown/AdvDetailDropDown.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

// The defaults listed here agree with the header's initial values: Tag 0 and ItemHeight 22.
DEFINE_CLASS(TDetailItem, PROPERTY(Notes), PROPERTY(Tag).Default(0))
DEFINE_CLASS(TDetailItems)
DEFINE_CLASS(TAdvDetailDropDown, PROPERTY(Items), PROPERTY(ItemIndex).Default(-1),
             PROPERTY(Layout).Default(ilCaptionRight), PROPERTY(ItemHeight).Default(22),
             PROPERTY(CaptionFont), PROPERTY(NotesFont), PROPERTY(ItemAppearance), PROPERTY(Images),
             PROPERTY(Enabled).Default(true), PROPERTY(Font), PROPERTY(TabOrder),
             PROPERTY(TabStop).Default(true), PROPERTY(Visible).Default(true), PROPERTY(DropDownHeader),
             PROPERTY(DropDownFooter), PROPERTY(Text))

void AdvDetailDropDownStartup() {
    // The static local runs the lambda only on the first call. The base startup runs first, so the
    // base classes are registered before these two.
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClasses({TAdvDetailDropDown::StaticClass(), TDetailItem::StaticClass()});
        return true;
    }();
    (void)started;
}

// ---- Items ----

void TDetailItem::Assign(TPersistent* Source) {
    // The inherited part is always copied. The three detail fields are copied only when Source is
    // a detail item. FItemObject is copied as a pointer, so both items then refer to the same
    // object, which neither owns.
    TCaptionedPictureItem::Assign(Source);
    auto* source = dynamic_cast<TDetailItem*>(Source);
    if (source == nullptr)
        return;
    FNotes = source->FNotes;
    FTag = source->FTag;
    FItemObject = source->FItemObject;
}

// The scan is linear and the compare exact. When captions repeat, the lowest index wins.
Integer TDetailItems::IndexOf(const String& value) const {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Caption() == value)
            return i;
    return -1;
}

// A change to any item is passed to OnChange. The constructor sets OnChange to a handler that does
// nothing.
void TDetailItems::Update(TCollectionItem*) {
    if (OnChange)
        OnChange(this);
}

// ---- Construction ----

TAdvDetailDropDown::TAdvDetailDropDown(TComponent* AOwner)
    : TAdvItemSelectorDropDown(AOwner), FItems(std::make_unique<TDetailItems>(this)),
      FCaptionFont(std::make_unique<TFont>()), FNotesFont(std::make_unique<TFont>()) {
    // InitDropDown runs in this constructor, so the overridden CreateDropDownForm, which adds the
    // item list, is the one called.
    InitDropDown();
    FItems->OnChange = [](TObject*) {};
    SetAutoSize(false);
    SetEditorEnabled(true);
    SetDropDownEnabled(true);
    // Both fonts start as copies of the edit's font as it is now, taken by Assign.
    FCaptionFont->Assign(Font());
    FNotesFont->Assign(Font());
}

// ---- Selection ----

// A caption put in by a selection is no typing: it is not completed.
void TAdvDetailDropDown::SetTextQuiet(const String& value) {
    // The flag is saved and restored rather than cleared, so a call made while AutoComplete runs
    // leaves it set. While it is set, Change returns before completing, so the text written here
    // is not completed again.
    const bool completing = FCompleting;
    FCompleting = true;
    SetTextDirect(value);
    FCompleting = completing;
}

// An unchanged index returns at once, with no text reset and no OnSelect. An index out of range,
// other than -1, is ignored.
void TAdvDetailDropDown::SetItemIndex(Integer value) {
    if (value == FItemIndex)
        return;
    if (value >= 0 && value < FItems->Count()) {
        FItemIndex = value;
        SetTextQuiet(FItems->Items(value)->Caption());
        SelectAll();
        Invalidate();
        if (FItemSelector != nullptr)
            FItemSelector->Invalidate();
        if (OnSelect)
            OnSelect(this);
    } else if (value == -1) {
        SetTextQuiet(String());
        FItemIndex = -1;
    }
}

// ---- Completion ----

void TAdvDetailDropDown::Change() {
    // Each change clears FItemChange; AutoComplete sets it again only when it completes.
    FItemChange = false;
    TAdvItemSelectorDropDown::Change();
    // No completion in a designer, after a deleting key (KeyDown clears FWorkMode), or while the
    // component writes its own text.
    if (ComponentState().Contains(csDesigning) || !FWorkMode || FCompleting)
        return;
    AutoComplete();
}

// Completes the text up to the caret with the rest of the first caption it starts; the completed part
// is selected, so that the next character typed replaces it.
void TAdvDetailDropDown::AutoComplete() {
    const String text = Text();
    SetModified(text != FOldValue);
    // The typed part is the text up to the caret; min keeps a caret past the end from
    // over-reaching. Example: text "Ber" with the caret at 3 gives "Ber".
    const String typed = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(SelStart())));
    // Nothing typed (a cleared text) is nothing to complete.
    if (typed.empty())
        return;
    // Without MatchCase both sides are upper-cased, so "ber" starts "Berlin".
    const String key = FMatchCase ? typed : UpperCase(typed);
    FCompleting = true;
    // Done clears FCompleting on every return from here on, including the return from inside the
    // loop.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{FCompleting};
    // Items are tried in list order; the first caption the typed part starts wins.
    for (Integer i = 0; i < FItems->Count(); ++i) {
        const String caption = FItems->Items(i)->Caption();
        const String folded = FMatchCase ? caption : UpperCase(caption);
        if (!folded.starts_with(key))
            continue;
        // The whole caption, however long.
        const String completed = typed + caption.substr(typed.size());
        // The text is written only when it differs, which saves a needless change.
        if (completed != text)
            SetTextDirect(completed);
        // The index is set directly, not through SetItemIndex, so OnSelect does not fire and the
        // text is not replaced by the caption.
        FItemIndex = i;
        FItemIdx = i;
        FItemSel = static_cast<Integer>(typed.size());
        FItemChange = true;
        SetSelStart(static_cast<Integer>(typed.size()));
        SetSelLength(static_cast<Integer>(completed.size() - typed.size()));
        return;
    }
    // When no caption matches, the text is cut back to the typed part, dropping what followed the
    // caret, and nothing is selected.
    if (typed != text)
        SetTextDirect(typed);
    SetSelStart(static_cast<Integer>(typed.size()));
    SetSelLength(0);
}

// ---- Keys ----

void TAdvDetailDropDown::KeyDown(Word& key, TShiftState shift) {
    // With no items the keys get only the base handling, and FWorkMode is left as it was.
    if (FItems->Count() == 0) {
        TAdvItemSelectorDropDown::KeyDown(key, shift);
        return;
    }
    // Deleting must not bring the deleted completion back.
    FWorkMode = !(key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE);
    const Word pressed = key;
    // Return commits an item only when the text equals a caption exactly. Change is called
    // explicitly, so the change handling runs even when SetItemIndex returned early.
    if (key == VK_RETURN) {
        const Integer index = FItems->IndexOf(Text());
        if (index >= 0) {
            SetTextQuiet(FItems->Items(index)->Caption());
            SetItemIndex(index);
            Change();
        }
    }
    TAdvItemSelectorDropDown::KeyDown(key, shift);
    // The key is saved beforehand because the base call may rewrite key. After Escape the index is
    // matched again to the caption equal to the text, set directly, so OnSelect does not fire.
    if (pressed == VK_ESCAPE) {
        const Integer index = FItems->IndexOf(Text());
        if (index >= 0)
            FItemIndex = index;
    }
}

void TAdvDetailDropDown::KeyUp(Word& key, TShiftState shift) {
    TAdvItemSelectorDropDown::KeyUp(key, shift);
    // The completion flag lasts only until the key is released.
    FItemChange = false;
}

void TAdvDetailDropDown::WMKeyDown(TMessage& message) {
    const Word key = static_cast<Word>(message.WParam);
    // A disabled edit, Alt chords and a designer get only the base handling.
    if (!Enabled() || AltDown() || ComponentState().Contains(csDesigning)) {
        TAdvItemSelectorDropDown::WMKeyDown(message);
        return;
    }
    const bool open = DroppedDown() && FItemSelector != nullptr;
    // Home and End of the closed list move the caret of an editable text.
    const bool caretKey = !open && EditorEnabled() && (key == VK_HOME || key == VK_END);
    // Letters and digits search the open list; the search ends 500 ms after it started.
    if (!caretKey && !NavigateList(key) && open && IsTypeAheadKey(key))
        SearchList(key, TSearchEnd::AfterFirstKey);
    // While the list is open, the paging and arrow keys stop here and never reach the base
    // handling of the edit.
    if (open && (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_RIGHT || key == VK_UP ||
                 key == VK_DOWN))
        return;
    TAdvItemSelectorDropDown::WMKeyDown(message);
}

void TAdvDetailDropDown::SelectNextItem() {
    TAdvItemSelectorDropDown::SelectNextItem();
    // With the list open, the list moves one row; with it closed, SelectNext moves instead.
    if (DroppedDown() && FItemSelector != nullptr) {
        RowInList(1);
        Invalidate();
    } else {
        SelectNext();
    }
}

void TAdvDetailDropDown::SelectPreviousItem() {
    TAdvItemSelectorDropDown::SelectPreviousItem();
    if (DroppedDown() && FItemSelector != nullptr) {
        // With no row selected, moving to the previous row also passes +1, the same as moving to
        // the next.
        RowInList(FItemSelector->ItemIndex() < 0 ? 1 : -1);
        Invalidate();
    } else {
        SelectPrevious();
    }
}

// ---- The window and its list ----

void TAdvDetailDropDown::CreateDropDownForm() {
    TAdvItemSelectorDropDown::CreateDropDownForm();
    // Without a window there is no list to add to.
    if (DropDownForm() == nullptr)
        return;
    // The handlers are attached only when MakeItemSelector returns true, but PlaceItemSelector
    // runs either way.
    if (MakeItemSelector(stImage)) {
        FItemSelector->SetDoubleBuffered(true);
        // The list asks this drop-down to size and paint each row.
        FItemSelector->OnDrawItem = [this](TObject* sender, TCanvas* canvas, TRect rect, Integer index) {
            DrawItem(sender, canvas, rect, index);
        };
        FItemSelector->OnItemSize = [this](TObject* sender, TSize& size) { ItemSize(sender, size); };
        // The resize handler checks FItemSelector again before it uses it.
        FItemSelector->OnResize = [this](TObject*) {
            if (FItemSelector != nullptr)
                FItemSelector->UpdateSelectorPanel();
        };
        FItemSelector->UpdateSelectorPanel();
    }
    PlaceItemSelector();
}

void TAdvDetailDropDown::LoadSelectorItems() {
    // Each call clears the list and builds it again from FItems, with updates held until the end.
    // An image is copied only when it has a graphic, but the image index is always copied.
    TSelectorItems* items = FItemSelector->Items();
    items->BeginUpdate();
    items->Clear();
    for (Integer i = 0; i < FItems->Count(); ++i) {
        TDetailItem* detail = FItems->Items(i);
        TSelectorItem* item = items->Add();
        item->SetCaption(detail->Caption());
        if (detail->Image()->Graphic() != nullptr)
            item->SetImage(detail->Image());
        item->SetImageIndex(detail->ImageIndex());
    }
    items->EndUpdate();
}

void TAdvDetailDropDown::DoBeforeDropDown() {
    TAdvItemSelectorDropDown::DoBeforeDropDown();
    LoadItemSelector();
    // The index and the raw text read through TCustomMaskEdit::GetText are saved here for
    // CancelChanges.
    FOldItemIndex = FItemIndex;
    FOpenText = TCustomMaskEdit::GetText();
}

void TAdvDetailDropDown::DoShowDropDown() {
    TAdvItemSelectorDropDown::DoShowDropDown();
    // Focus moves to the list once it is shown, so that the keys go to it.
    if (DroppedDown() && FItemSelector != nullptr && FItemSelector->CanFocus())
        FItemSelector->SetFocus();
}

void TAdvDetailDropDown::UpdateDropDownSize() {
    if (FItemSelector != nullptr) {
        // The list is not aligned and keeps its own size: the edit's width when DropDownWidth is
        // not positive, and 100 high when DropDownHeight is not positive. The base then sizes the
        // window.
        FItemSelector->SetAlign(alNone);
        if (DropDownWidth() <= 0)
            FItemSelector->SetWidth(Width());
        if (DropDownHeight() <= 0)
            FItemSelector->SetHeight(100);
    }
    TAdvItemSelectorDropDown::UpdateDropDownSize();
}

// The text last set through SetText is not what the edit showed at the opening: a selection writes its
// caption past SetText. The item comes back through SetItemIndex (no item included), and then the text
// exactly as it was, which may be typed text that only starts the item's caption.
void TAdvDetailDropDown::CancelChanges() {
    // Example: opened at -1 and an item picked, the first call clears the text. The second call
    // handles an item that no longer exists: SetItemIndex ignored the index, so the index is
    // dropped to -1.
    SetItemIndex(FOldItemIndex);
    if (FItemIndex != FOldItemIndex)
        SetItemIndex(-1); // the item was removed while the window was open
    SetTextQuiet(FOpenText);
}

void TAdvDetailDropDown::DropDownSizing() {
    // After a resize of the window the list lays out its panel again.
    TAdvItemSelectorDropDown::DropDownSizing();
    if (FItemSelector != nullptr)
        FItemSelector->UpdateSelectorPanel();
}

void TAdvDetailDropDown::ListSelect(TObject*) {
    const Integer index = FItemSelector->ItemIndex();
    SetItemIndex(index);
    // The caption is written again because SetItemIndex returns early for an unchanged index and
    // would leave typed text in place.
    if (index >= 0 && index < FItems->Count()) {
        SetTextQuiet(FItems->Items(index)->Caption());
        SelectAll();
    }
    // The window stays open when the pick came from an internal call.
    if (!FInternalCall)
        DoHideDropDown(false);
}

// Every item is a full-width row of ItemHeight.
void TAdvDetailDropDown::ItemSize(TObject*, TSize& size) {
    // The width comes from DropDownWidth, else the window, else the edit. Example: a window 200
    // wide with 1-pixel borders gives 200 - 6 = 194, less the scroll bar's width when it shows.
    Integer width = DropDownWidth() > 0         ? DropDownWidth()
                    : DropDownForm() != nullptr ? DropDownForm()->Width()
                                                : Width();
    width -= 2 * GetSystemMetrics(SM_CXBORDER) + 4;
    if (FItemSelector != nullptr && FItemSelector->VertScrollBar()->IsScrollBarVisible())
        width -= GetSystemMetrics(SM_CXVSCROLL);
    size = TSize{width, FItemHeight};
}

void TAdvDetailDropDown::DrawItem(TObject*, TCanvas* canvas, TRect rect, Integer index) {
    // When set, OnDrawSelectedImage paints every row itself, even a row whose index is out of
    // range.
    if (OnDrawSelectedImage) {
        OnDrawSelectedImage(this, canvas, rect);
        return;
    }
    if (index < 0 || index >= FItems->Count())
        return;
    TDetailItem* item = FItems->Items(index);
    const bool hasCaption = !item->Caption().empty();
    // With a caption, a picture sits 2 pixels in from the left; without one, it is centred.
    auto placeLeft = [&](Integer width) {
        return hasCaption ? rect.Left + 2 : rect.Left + (rect.Width() - width) / 2;
    };
    TGraphic* picture = item->Image()->Graphic();
    const bool hasPicture = picture != nullptr && !picture->Empty();
    // The image list is used only when the item has no picture of its own.
    if (!hasPicture && Images() != nullptr && item->ImageIndex() >= 0) {
        Images()->Draw(canvas, placeLeft(Images()->Width()),
                       rect.Top + (rect.Height() - Images()->Height()) / 2, item->ImageIndex(), true);
        // Each picture moves the left edge past itself plus 4 pixels, so the text starts after it.
        rect.Left += Images()->Width() + 4;
    }
    if (hasPicture) {
        picture->SetTransparent(true);
        canvas->Draw(placeLeft(picture->Width()), rect.Top + (rect.Height() - picture->Height()) / 2,
                     picture);
        rect.Left += picture->Width() + 4;
    }
    // The selected colour is set after the hot colour, so it wins for a row that is both.
    auto applyFont = [&](TFont* font) {
        canvas->Font()->Assign(font);
        if (FItemSelector != nullptr && index == FItemSelector->GetItemHot())
            canvas->Font()->SetColor(FItemAppearance->ColorHotText());
        if (index == FItemIndex)
            canvas->Font()->SetColor(FItemAppearance->ColorSelectedText());
    };
    applyFont(FCaptionFont.get());
    // A clear brush lets the text draw without filling its background.
    canvas->Brush()->SetStyle(bsClear);
    rect.Left += 4;
    rect.Top += 2;
    rect.Right -= 4;
    RECT r = rect;
    const String caption = item->Caption();
    DrawTextW(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r,
              DT_SINGLELINE | DT_END_ELLIPSIS | DT_LEFT | DT_NOPREFIX);
    if (!item->Notes().empty()) {
        // The notes start one line of the caption font lower, measured before the notes font is
        // set.
        rect.Top += canvas->TextHeight(u"gh");
        applyFont(FNotesFont.get());
        TSize size;
        DrawHTMLText(canvas, item->Notes(), rect, size, true, Images());
    }
    // The brush style is put back to solid for whatever draws next.
    canvas->Brush()->SetStyle(bsSolid);
}
