// The colour picker drop-down: its colours and selection, the text form of the colour, the four styles of
// its window and their controls, its keys, and the painting of its edit.
#include "dropdown/AdvColorPickerDropDown.h"

#include <initializer_list>

#include "platform/framework/Forms.h"
#include "platform/framework/WebColors.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

// Each Default here matches the member's initial value in the header (ColorSelectionStyle csList,
// ColorValueText cvtNone, Columns 1, both box sizes 14, ShowText true), and DropDownHeight 200
// matches the constructor. Keep both sides in step when changing either.
DEFINE_CLASS(TColorItem, PROPERTY(Caption), PROPERTY(Color).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(Hint))
DEFINE_CLASS(TColorItems)
DEFINE_CLASS(TAdvColorPickerDropDown, PROPERTY(Colors), PROPERTY(ColorSelectionStyle).Default(csList),
             PROPERTY(ColorValueText).Default(cvtNone), PROPERTY(Columns).Default(1),
             PROPERTY(ColorBoxWidth).Default(14), PROPERTY(ColorBoxHeight).Default(14),
             PROPERTY(Layout).Default(ilCaptionRight), PROPERTY(ShowText).Default(true),
             PROPERTY(ItemIndex).Default(-1), PROPERTY(DropDownHeight).Default(200), PROPERTY(DropDownHeader),
             PROPERTY(DropDownFooter), PROPERTY(Images), PROPERTY(Enabled).Default(true), PROPERTY(Font),
             PROPERTY(TabOrder), PROPERTY(TabStop).Default(true), PROPERTY(Visible).Default(true))

void AdvColorPickerDropDownStartup() {
    // A function-local static runs its initializer once, even with concurrent callers, so repeated
    // startup calls register nothing twice.
    static const bool started = [] {
        // The drop-down base classes are registered before the picker's own classes.
        AdvDropDownStartup();
        RegisterClasses({TAdvColorPickerDropDown::StaticClass(), TColorItem::StaticClass()});
        return true;
    }();
    (void)started;
}

namespace {

// Keeps only the low 8 bits and pads to two digits: 0x1A5 gives "A5" and 10 gives "0A".
String HexByte(unsigned value) {
    return IntToHex(static_cast<Integer>(value & 0xFF), 2);
}

} // namespace

// ---- Colour items ----

void TColorItem::Assign(TPersistent* Source) {
    // A source of another class goes to the base Assign.
    auto* source = dynamic_cast<TColorItem*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Caption and colour go through their setters, so each fires Changed on a real change. Enabled
    // and Hint are copied directly and notify nobody.
    SetCaption(source->FCaption);
    SetColor(source->FColor);
    FEnabled = source->FEnabled;
    FHint = source->FHint;
}

// Equal text returns early, so reassigning a caption triggers no Changed.
void TColorItem::SetCaption(const String& value) {
    if (FCaption == value)
        return;
    FCaption = value;
    Changed(false);
}

void TColorItem::SetColor(TColor value) {
    if (FColor == value)
        return;
    FColor = value;
    Changed(false);
}

// ---- Construction ----

TAdvColorPickerDropDown::TAdvColorPickerDropDown(TComponent* AOwner)
    : TAdvItemSelectorDropDown(AOwner), FColors(std::make_unique<TColorItems>(this)) {
    // InitDropDown comes first, and the setters follow it. The header and footer start hidden, so
    // SizeForPanel adds no height for them unless they are made visible.
    InitDropDown();
    SetAutoSize(false);
    SetEditorEnabled(false);
    SetDropDownEnabled(true);
    SetDropDownHeight(200);
    DropDownHeader()->SetVisible(false);
    DropDownFooter()->SetVisible(false);
    SetCursor(crArrow);
}

void TAdvColorPickerDropDown::AddDefaultColors() {
    // Values are in TColor order, with red in the low byte: Red is 0x0000FF and Blue 0xFF0000.
    static constexpr struct {
        const char16_t* caption;
        TColor color;
    } kColors[] = {{u"Black", 0x000000},  {u"Maroon", 0x000080},  {u"Green", 0x008000}, {u"Olive", 0x008080},
                   {u"Navy", 0x800000},   {u"Purple", 0x800080},  {u"Teal", 0x808000},  {u"Gray", 0x808080},
                   {u"Silver", 0xC0C0C0}, {u"Red", 0x0000FF},     {u"Lime", 0x00FF00},  {u"Yellow", 0x00FFFF},
                   {u"Blue", 0xFF0000},   {u"Fuchsia", 0xFF00FF}, {u"Aqua", 0xFFFF00},  {u"White", 0xFFFFFF}};
    // The Clear and the sixteen Adds are batched inside one collection update.
    FColors->BeginUpdate();
    FColors->Clear();
    for (const auto& entry : kColors) {
        TColorItem* item = FColors->Add();
        item->SetCaption(entry.caption);
        item->SetColor(entry.color);
    }
    FColors->EndUpdate();
}

// The count guard keeps an unmatched EndUpdate at 0 from going negative. After two BeginUpdate
// calls, the first EndUpdate goes 2 to 1 and does nothing; the second goes 1 to 0 and copies the
// colours.
void TAdvColorPickerDropDown::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SyncSelectorItems();
}

// Runs after streaming, base first. The colours are copied into the list if one exists, and then
// the selector is loaded.
void TAdvColorPickerDropDown::Loaded() {
    TAdvItemSelectorDropDown::Loaded();
    SyncSelectorItems();
    LoadItemSelector();
}

// ---- Selection and its text ----

void TAdvColorPickerDropDown::SetItemIndex(Integer value) {
    // With 3 colours, 3 or more returns before anything changes and fires no event. A negative
    // value is stored but leaves FSelectedColor as it was, so -1 clears the list choice and keeps
    // the colour.
    if (value >= FColors->Count())
        return;
    FItemIndex = value;
    if (value >= 0)
        FSelectedColor = FColors->Items(value)->Color();
    Invalidate();
    if (OnSelect)
        OnSelect(this);
}

// An equal colour returns early with no event. Otherwise the first matching item wins. With the
// default colours, 0x0000FF finds Red at index 9, and an unlisted colour ends in SetItemIndex(-1),
// which keeps the colour just stored.
void TAdvColorPickerDropDown::SetSelectedColor(TColor value) {
    if (FSelectedColor == value)
        return;
    FSelectedColor = value;
    Integer found = -1;
    for (Integer i = 0; i < FColors->Count(); ++i) {
        if (FColors->Items(i)->Color() == value) {
            found = i;
            break;
        }
    }
    SetItemIndex(found);
    Invalidate();
}

String TAdvColorPickerDropDown::GetSelectedColorText() const {
    // The list style with a valid index shows the caption, whatever ColorValueText says. With
    // index -1, as after a palette choice, the value text below is used instead.
    if (FColorSelectionStyle == csList && FItemIndex >= 0 && FItemIndex < FColors->Count())
        return FColors->Items(FItemIndex)->Caption();
    // ColorToRGB turns a system colour into its actual RGB for the RGB and HTML forms. For Red,
    // the RGB form gives "Red:255,Green:0,Blue:0" and the HTML form gives "#FF0000".
    const COLORREF rgb = ColorToRGB(FSelectedColor);
    switch (FColorValueText) {
    case cvtNone:
        return String();
    case cvtHex:
        // The value as it is stored: blue first, and a system colour keeps its high byte.
        return IntToHex(static_cast<Cardinal>(FSelectedColor), 6);
    case cvtWebName:
        return ColorToWebColorName(FSelectedColor);
    case cvtRGB:
        return u"Red:" + IntToStr(Integer(GetRValue(rgb))) + u",Green:" + IntToStr(Integer(GetGValue(rgb))) +
               u",Blue:" + IntToStr(Integer(GetBValue(rgb)));
    case cvtHTML:
        return u"#" + HexByte(GetRValue(rgb)) + HexByte(GetGValue(rgb)) + HexByte(GetBValue(rgb));
    }
    // Reached only by a value outside the enumeration.
    return String();
}

void TAdvColorPickerDropDown::SetColorValueText(TColorValueText value) {
    if (FColorValueText == value)
        return;
    FColorValueText = value;
    Invalidate();
}

void TAdvColorPickerDropDown::SetShowText(bool value) {
    if (FShowText == value)
        return;
    FShowText = value;
    Invalidate();
}

void TAdvColorPickerDropDown::SetSelectionColorStyle(TSelectionColorStyle value) {
    // The base style is set first, and then the picker's item appearance follows it.
    TAdvItemSelectorDropDown::SetSelectionColorStyle(value);
    FItemAppearance->SetColorStyle(value);
}

// ---- The style controls ----

void TAdvColorPickerDropDown::CreateDropDownForm() {
    // The base makes the window. Only the current style's control is then built; the other styles'
    // controls wait until ConfigureStyleControl needs them.
    TAdvItemSelectorDropDown::CreateDropDownForm();
    CreateStyleControl();
}

void TAdvColorPickerDropDown::CreateStyleControl() {
    switch (FColorSelectionStyle) {
    case csList:
        CreateItemSelector();
        break;
    case csDiscrete:
        CreateColorSelector();
        break;
    case csColorCube:
        CreateCubePanel();
        break;
    case csSpectrum:
        CreateSpectrumPanel();
        break;
    }
}

void TAdvColorPickerDropDown::CreateItemSelector() {
    // Without a window nothing is made. ConfigureStyleControl then finds FItemSelector null and
    // stops.
    if (DropDownForm() == nullptr)
        return;
    // An existing list starts again at the default height, as a new one does.
    if (!MakeItemSelector(stColor))
        FItemSelector->SetBounds(0, 0, FItemSelector->Width(), 150);
    PlaceItemSelector();
}

void TAdvColorPickerDropDown::CreateColorSelector() {
    if (DropDownForm() == nullptr)
        return;
    // The palette is filled only when the selector is created, so a reused selector keeps the
    // palette it has.
    if (FColorSelector == nullptr) {
        FColorSelector = new TCustomColorSelector(DropDownForm());
        FColorSelector->SetParent(DropDownForm());
        FColorSelector->AddDefaultPalette();
    }
    // Moves the control back to the top-left corner at its own size, and then takes the
    // drop-down's colour each time the window is prepared.
    FColorSelector->SetBounds(0, 0, FColorSelector->Width(), FColorSelector->Height());
    FColorSelector->SetColor(DropDownColor());
    FColorSelector->ArrangeItems();
    // Makes it the window's control, which Control() returns to SetColorSelectionStyle and
    // SizeForPanel.
    SetControl(FColorSelector);
}

void TAdvColorPickerDropDown::CreateCubePanel() {
    if (DropDownForm() == nullptr)
        return;
    if (FColorCubePanel == nullptr) {
        FColorCubePanel = new TAdvColorCubePanel(DropDownForm());
        FColorCubePanel->SetParent(DropDownForm());
    }
    FColorCubePanel->SetBounds(0, 0, FColorCubePanel->Width(), FColorCubePanel->Height());
    FColorCubePanel->SetColor(DropDownColor());
    SetControl(FColorCubePanel);
}

void TAdvColorPickerDropDown::CreateSpectrumPanel() {
    if (DropDownForm() == nullptr)
        return;
    if (FSpectrumPanel == nullptr) {
        FSpectrumPanel = new TAdvColorSpectrumPanel(DropDownForm());
        FSpectrumPanel->SetParent(DropDownForm());
    }
    FSpectrumPanel->SetBounds(0, 0, FSpectrumPanel->Width(), FSpectrumPanel->Height());
    FSpectrumPanel->SetColor(DropDownColor());
    SetControl(FSpectrumPanel);
}

// The style's control is the only one shown.
void TAdvColorPickerDropDown::ShowStyleControl(TControl* shown) {
    // Null pointers are skipped. shown itself must not be null; every caller checks this first.
    for (TControl* control :
         std::initializer_list<TControl*>{FItemSelector, FColorSelector, FColorCubePanel, FSpectrumPanel})
        if (control != nullptr && control != shown)
            control->SetVisible(false);
    shown->SetVisible(true);
}

// Makes the current style's control, fills it with the picker's state and hooks its selection.
void TAdvColorPickerDropDown::ConfigureStyleControl() {
    // Each style first creates its control, which is a no-op without a window. If the control is
    // still null, it returns before FOldSelectedColor is updated.
    switch (FColorSelectionStyle) {
    case csList:
        CreateItemSelector();
        if (FItemSelector == nullptr)
            return;
        ShowStyleControl(FItemSelector);
        LoadItemSelector();
        if (OnDrawColor)
            FItemSelector->OnDrawItem = [this](TObject*, TCanvas* canvas, TRect rect, Integer index) {
                OnDrawColor(this, canvas, rect, index);
            };
        else
            FItemSelector->OnDrawItem = nullptr;
        // DoHideDropDown restores this index when the window is cancelled.
        FOldItemIndex = FItemIndex;
        break;
    case csDiscrete:
        CreateColorSelector();
        if (FColorSelector == nullptr)
            return;
        ShowStyleControl(FColorSelector);
        // Unhooked while it takes the colour: finding it is no choice of the user's.
        FColorSelector->OnItemSelect = nullptr;
        FColorSelector->SetSelectedColor(FSelectedColor);
        FColorSelector->ArrangeItems();
        // Rehooked once the colour is in place; from here on, a choice of the user's reaches
        // PaletteSelect.
        FColorSelector->OnItemSelect = [this](TObject* sender) { PaletteSelect(sender); };
        FColorSelector->SetItemColorStyle(SelectionColorStyle());
        break;
    case csColorCube:
        CreateCubePanel();
        if (FColorCubePanel == nullptr)
            return;
        ShowStyleControl(FColorCubePanel);
        FColorCubePanel->SetSelectedColor(FSelectedColor);
        FColorCubePanel->InitCells();
        FColorCubePanel->ResetHot();
        FColorCubePanel->OnSelect = [this](TObject* sender) { CubeSelect(sender); };
        break;
    case csSpectrum:
        CreateSpectrumPanel();
        if (FSpectrumPanel == nullptr)
            return;
        ShowStyleControl(FSpectrumPanel);
        FSpectrumPanel->SetSelectedColor(FSelectedColor);
        FSpectrumPanel->InitLayout();
        FSpectrumPanel->OnSelect = [this](TObject* sender) { SpectrumSelect(sender); };
        break;
    }
    // DoHideDropDown restores this colour into the palette on a cancelled close.
    FOldSelectedColor = FSelectedColor;
}

void TAdvColorPickerDropDown::DoBeforeDropDown() {
    TAdvItemSelectorDropDown::DoBeforeDropDown();
    // Each opening refreshes the style's control from the picker's current state.
    ConfigureStyleControl();
}

void TAdvColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle value) {
    if (FColorSelectionStyle == value)
        return;
    FColorSelectionStyle = value;
    // At design time, or with no window yet, the style is only stored; the next DoBeforeDropDown
    // configures it.
    if (ComponentState().Contains(csDesigning) || DropDownForm() == nullptr)
        return;
    // With alClient the control would have the window's size, and SizeForPanel would just measure
    // the old window. With alNone it keeps its own size while the window is fitted, and alClient
    // then fills the result.
    if (Control() != nullptr)
        Control()->SetAlign(alNone);
    ConfigureStyleControl();
    if (value == csList) {
        SizeForList();
    } else {
        SizeForPanel();
    }
    if (Control() != nullptr)
        Control()->SetAlign(alClient);
    DropDownForm()->Invalidate();
}

// Rebuilds every list item from Colors: caption, colour, hint and enabled state. Without a list it
// does nothing, which lets EndUpdate and Loaded call it at any time.
void TAdvColorPickerDropDown::SyncSelectorItems() {
    if (FItemSelector == nullptr)
        return;
    TSelectorItems* items = FItemSelector->Items();
    items->BeginUpdate();
    items->Clear();
    for (Integer i = 0; i < FColors->Count(); ++i) {
        TColorItem* colour = FColors->Items(i);
        TSelectorItem* item = items->Add();
        item->SetCaption(colour->Caption());
        item->SetColor(colour->Color());
        item->SetHint(colour->Hint());
        item->SetEnabled(colour->Enabled());
    }
    items->EndUpdate();
}

void TAdvColorPickerDropDown::LoadSelectorItems() {
    SyncSelectorItems();
    // The list must exist here, because FItemSelector is used without a check.
    FItemSelector->SetColorBoxHeight(FColorBoxHeight);
    FItemSelector->SetColorBoxWidth(FColorBoxWidth);
    FItemSelector->SetShowHint(ShowHint());
}

// ---- Window size and closing ----

void TAdvColorPickerDropDown::PlaceDropDownControl() {
    TAdvItemSelectorDropDown::PlaceDropDownControl();
    // In the panel styles the window takes its size from the control, so the user cannot resize
    // it.
    if (FColorSelectionStyle != csList && DropDownForm() != nullptr)
        DropDownForm()->SetSizeable(false);
}

// The panels have a size of their own: the window fits around them.
void TAdvColorPickerDropDown::SizeForPanel() {
    // With a border of 1, a visible control of 200 by 150, a visible header of 24 and a hidden
    // footer, the window becomes 202 by 176. Without a visible control, the width falls back to
    // the picker's own Width().
    TDropDownForm* form = DropDownForm();
    if (form == nullptr)
        return;
    TControl* control = Control();
    const bool visible = control != nullptr && control->Visible();
    const Integer border = DropDownBorderWidth();
    Integer width = visible ? control->Width() + 2 * border : Width();
    Integer height = 2 * border;
    if (DropDownHeader()->Visible())
        height += DropDownHeader()->Height();
    if (DropDownFooter()->Visible())
        height += DropDownFooter()->Height();
    if (visible)
        height += control->Height();
    form->SetBounds(form->Left(), form->Top(), width, height);
}

void TAdvColorPickerDropDown::UpdateDropDownSize() {
    if (FColorSelectionStyle == csList)
        SizeForList();
    else
        SizeForPanel();
}

void TAdvColorPickerDropDown::DoHideDropDown(bool Cancel) {
    // Taken before the base call, so the check reflects the state the close started from.
    const bool open = DropDownForm() != nullptr && DropDownForm()->Visible();
    TAdvItemSelectorDropDown::DoHideDropDown(Cancel);
    // Only a cancelled close of an open window restores anything. In the list style, SetItemIndex
    // fires OnSelect again with the old index.
    if (!open || !Cancel)
        return;
    // The cube and the spectrum close on the click that chose: there is nothing to undo.
    if (FColorSelectionStyle == csList)
        SetItemIndex(FOldItemIndex);
    else if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr)
        FColorSelector->SetSelectedColor(FOldSelectedColor);
}

void TAdvColorPickerDropDown::DropDownDestroyed() {
    TAdvItemSelectorDropDown::DropDownDestroyed();
    // The fields are left alone while the picker itself is being destroyed. Otherwise they are
    // cleared because their owning window is gone, so the Create functions make new controls next
    // time.
    if (ComponentState().Contains(csDestroying))
        return;
    FColorCubePanel = nullptr;
    FSpectrumPanel = nullptr;
    FColorSelector = nullptr;
}

// ---- Selection from the style controls ----

void TAdvColorPickerDropDown::PaletteSelect(TObject*) {
    // SetSelectedColor may select a list item that holds the colour; the -1 then clears that index
    // but keeps the colour. A choice made while FInternalCall is set, as in the keyboard paths run
    // through Internal, leaves the window open.
    SetSelectedColor(FColorSelector->SelectedColor());
    SetItemIndex(-1);
    if (!FInternalCall)
        DoHideDropDown(false);
}

void TAdvColorPickerDropDown::CubeSelect(TObject*) {
    // These panels always close on a choice, and Cancel is false, so nothing is restored.
    SetSelectedColor(FColorCubePanel->SelectedColor());
    SetItemIndex(-1);
    DoHideDropDown(false);
}

void TAdvColorPickerDropDown::SpectrumSelect(TObject*) {
    SetSelectedColor(FSpectrumPanel->SelectedColor());
    SetItemIndex(-1);
    DoHideDropDown(false);
}

// ---- Wheel and keys ----

void TAdvColorPickerDropDown::SelectNextItem() {
    // After the base step, a disabled or read-only picker stops. With the window open only the hot
    // mark moves; when closed, the next item is selected at once under Internal.
    TAdvItemSelectorDropDown::SelectNextItem();
    if (!Enabled() || ReadOnly())
        return;
    if (FColorSelectionStyle == csList && FItemSelector != nullptr) {
        if (DroppedDown())
            FItemSelector->HotNext();
        else
            Internal([this] { SelectNext(); });
    } else if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr) {
        if (DroppedDown())
            FColorSelector->HotNext();
        else
            Internal([this] { FColorSelector->SelectNext(); });
    }
}

void TAdvColorPickerDropDown::SelectPreviousItem() {
    // Mirrors SelectNextItem in the other direction.
    TAdvItemSelectorDropDown::SelectPreviousItem();
    if (!Enabled() || ReadOnly())
        return;
    if (FColorSelectionStyle == csList && FItemSelector != nullptr) {
        if (DroppedDown())
            FItemSelector->HotPrevious();
        else
            Internal([this] { SelectPrevious(); });
    } else if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr) {
        if (DroppedDown())
            FColorSelector->HotPrevious();
        else
            Internal([this] { FColorSelector->SelectPrevious(); });
    }
}

void TAdvColorPickerDropDown::WMKeyDown(TMessage& message) {
    if (ComponentState().Contains(csDesigning)) {
        TAdvItemSelectorDropDown::WMKeyDown(message);
        return;
    }
    // Enter's effect is settled before the base handler sees the key.
    const Word key = static_cast<Word>(message.WParam);
    // Enter in the open window takes the hot item or box, which closes the window as a click would.
    bool selectedByEnter = false;
    if (FColorSelectionStyle == csList) {
        selectedByEnter = EnterTakesHotItem(key);
    } else if (FColorSelectionStyle == csDiscrete && key == VK_RETURN && DroppedDown() && Enabled() &&
               FColorSelector != nullptr && FColorSelector->ItemHot() >= 0) {
        // Taking the hot box as the selector's index counts as the user's choice.
        FColorSelector->SetItemIndex(FColorSelector->ItemHot());
        selectedByEnter = true;
    }
    TAdvItemSelectorDropDown::WMKeyDown(message);
    // Alt combinations are left to the base handler.
    if (!Enabled() || AltDown())
        return;
    if (FColorSelectionStyle == csList && FItemSelector != nullptr) {
        ListKeyDown(key, selectedByEnter);
    } else if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr) {
        // Run under Internal, so a box chosen by keys does not close the window. Enter fires
        // OnSelect only when it has not already chosen a box.
        Internal([&] { FColorSelector->HandleKey(key, EditorEnabled(), DroppedDown()); });
        if (key == VK_RETURN && !selectedByEnter && OnSelect)
            OnSelect(this);
    }
}

// Enter reports the selection once: OnSelect fires unless the Enter had already taken the hot
// item. Keys that NavigateList does not handle go to type-ahead.
void TAdvColorPickerDropDown::ListKeyDown(Word key, bool selectedByEnter) {
    if (key == VK_RETURN) {
        if (!selectedByEnter && OnSelect)
            OnSelect(this);
    } else if (!NavigateList(key)) {
        TypeAhead(key);
    }
}

// The search grows while keys follow within 500 ms.
void TAdvColorPickerDropDown::TypeAhead(Word key) {
    if (!IsTypeAheadKey(key))
        return;
    // The list copies the colours only when it opens: a search before that needs them too.
    if (FItemSelector->Items()->Count() != FColors->Count())
        LoadItemSelector();
    // When a match is found, the picker's index follows the list's under Internal, so the window
    // stays as it is.
    if (SearchList(key, TSearchEnd::AfterLastKey))
        Internal([this] { SetItemIndex(FItemSelector->ItemIndex()); });
}

// ---- Painting the edit ----

void TAdvColorPickerDropDown::DrawFocus() {
    // The colour box is drawn after the base focus, so it stays on top.
    TAdvItemSelectorDropDown::DrawFocus();
    DrawSelectedColor();
}

void TAdvColorPickerDropDown::DrawSelectedColor() {
    if (!HandleAllocated())
        return;
    // A window DC, so coordinates count from the control's outer corner.
    HDC dc = GetWindowDC(Handle());
    TCanvas canvas;
    canvas.SetHandle(dc);
    const Integer buttonWidth =
        DropDownButton() != nullptr ? DropDownButton()->Width() : DropDownButtonWidth();
    // With Width 120, Height 22 and a 17-pixel button, the area is (1, 1, 101, 20). The 14-pixel
    // box then spans (5, 5, 19, 19), and the text runs from x 23 to 101.
    const TRect area(1, 1, Width() - buttonWidth - 2, Height() - 2);
    // A handler paints the whole area by itself. With clNone and no handler, nothing is painted.
    if (OnDrawSelectedColor) {
        OnDrawSelectedColor(this, &canvas, area);
    } else if (FSelectedColor != clNone) {
        const Integer top = (Height() - FColorBoxHeight) / 2 + 1;
        const TRect box(area.Left + 4, top, area.Left + 4 + FColorBoxWidth, top + FColorBoxHeight);
        canvas.Pen()->SetColor(clBlack);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(FSelectedColor);
        canvas.Rectangle(box);
        if (FShowText) {
            const bool focused = GetFocus() == Handle();
            TRect r(box.Right + 4, area.Top, area.Right, area.Bottom);
            // A focused picker fills the text background in the highlight colour. The text turns
            // the highlight text colour only when the editor is disabled.
            canvas.Brush()->SetColor(focused ? clHighlight : Color());
            canvas.FillRect(r);
            canvas.Font()->Assign(Font());
            if (!EditorEnabled() && focused)
                canvas.Font()->SetColor(clHighlightText);
            canvas.Brush()->SetStyle(bsClear);
            String text = GetSelectedColorText();
            canvas.TextRect(r, text, TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfLeft});
        }
    }
    // The canvas lets go of the DC before it is released, so the canvas never holds a released
    // handle.
    canvas.SetHandle(nullptr);
    ReleaseDC(Handle(), dc);
}
