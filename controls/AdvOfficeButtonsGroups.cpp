// The Office-style radio group and check group: one item control per line of Items, laid out in columns,
// the selected item or the checked items and their mask, and the items' clicks, keys and focus.
#include "controls/AdvOfficeButtons.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winbutton.h"

// Keeps one item control per line of Items: any change to the list reaches UpdateButtons, which
// creates or deletes items, sets their captions and then calls ArrangeButtons. ArrangeButtons
// copies the group-wide settings to every item through ApplyItemSettings and sets each item's
// enabled state, then PlaceItems places them in a column grid. Each item routes its clicks to the
// group's ButtonClick, forwards its keys and mouse moves to the group, and lets a click through
// only while AllowItemChange agrees. While a stream is read, FReading holds off every rebuild
// until ReadState ends. During painting the group shares one picture of its own background, which
// each item can draw beneath itself in place of erasing.
#define OFFICE_GROUP_PROPERTIES                                                                              \
    PROPERTY(Alignment).Default(taLeftJustify), PROPERTY(ButtonVertAlign).Default(tvaTop),                   \
        PROPERTY(Columns).Default(1), PROPERTY(ControlIndent).Default(0),                                    \
        PROPERTY(DisabledFontColor).Type(TypeInfoColor()).Default(clGray),                                   \
        PROPERTY(Ellipsis).Default(false), PROPERTY(Images), PROPERTY(Items), PROPERTY(PictureContainer),    \
        PROPERTY(ShadowColor).Type(TypeInfoColor()).Default(clSilver), PROPERTY(ShadowOffset).Default(1),    \
        PROPERTY(ShowFocus).Default(true), PROPERTY(Themed).Default(false), EVENT(OnIsEnabled)

// Only the two concrete groups list published properties: both share the common set, then the
// radio group adds ItemIndex (default -1) and its click event, and the check group adds its two
// events.
DEFINE_CLASS(TAdvOfficeButtonGroup)
DEFINE_CLASS(TAdvGroupButton)
DEFINE_CLASS(TCustomAdvOfficeRadioGroup)
DEFINE_CLASS(TAdvOfficeRadioGroup, OFFICE_GROUP_PROPERTIES, PROPERTY(ItemIndex).Default(-1),
             EVENT(OnRadioButtonClick))
DEFINE_CLASS(TGroupCheck)
DEFINE_CLASS(TCustomAdvOfficeCheckGroup)
DEFINE_CLASS(TAdvOfficeCheckGroup, OFFICE_GROUP_PROPERTIES, EVENT(OnCheckBoxClick), EVENT(OnGroupCheckClick))

namespace {

// The number GetVersionNr reports for both groups.
inline constexpr Integer OfficeGroupsVersion = 0x01030808;

// The height of a line of font, from its metrics on a screen device context.
int FontTextHeight(TFont* font) {
    // The font is selected into the shared screen context and the previous object is put back
    // before the context is released, so the context is returned as it was found.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font->Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight;
}

struct ItemPlace {
    int x, y, width, height;
};

// Where item i of count goes: columns filled top to bottom, then the next column.
ItemPlace PlaceItem(TAdvGroupBox* group, Integer i, Integer count, Integer columns, Integer indent,
                    bool rightToLeft) {
    // Needs count and columns of at least 1, since both are divisors; PlaceItems calls this only
    // for an existing item, and SetColumns keeps columns in 1..16. For example, 5 items in 2
    // columns in a 210 by 200 box with a 16-pixel font give rows 3, width 100, freeHeight 179,
    // height 59 and top 1 + 17 = 18; item 4 then lands at x 108, y 77.
    int textHeight = FontTextHeight(group->Font());
    int rows = (count + columns - 1) / columns;
    int width = (group->Width() - 10) / columns;
    int freeHeight = group->Height() - textHeight - 5;
    int height = freeHeight / rows;
    int top = (freeHeight % rows) / 2 + textHeight + 1;
    // Without a caption the frame has no text line at the top, so the items move up by half a line
    // (8 pixels in the example).
    if (group->Caption().empty())
        top -= textHeight / 2;
    // The indent applies only when there is a single column.
    int x = (i / rows) * width + (columns == 1 ? indent : 0) + 8;
    // A right-to-left item is mirrored across the client width, so the first column ends up on the
    // right.
    if (rightToLeft)
        x = group->ClientWidth() - x - width;
    return {x, (i % rows) * height + top, width, height};
}

// Moves the items: in one deferred batch once the group has a window, else one by one.
template <class Item>
void PlaceItems(TAdvGroupBox* group, const std::vector<Item*>& items, Integer columns, Integer indent) {
    Integer count = static_cast<Integer>(items.size());
    // Without a window there is nothing to defer, so SetBounds places each item directly.
    if (!group->HandleAllocated()) {
        for (Integer i = 0; i < count; ++i) {
            ItemPlace p = PlaceItem(group, i, count, columns, indent, items[i]->UseRightToLeftAlignment());
            items[i]->SetBounds(p.x, p.y, p.width, p.height);
        }
        return;
    }
    // If DeferWindowPos returns null, the batch ends: the loop stops and EndDeferWindowPos is not
    // called, so the remaining items keep their old places.
    HDWP batch = BeginDeferWindowPos(count);
    for (Integer i = 0; i < count && batch != nullptr; ++i) {
        ItemPlace p = PlaceItem(group, i, count, columns, indent, items[i]->UseRightToLeftAlignment());
        batch = DeferWindowPos(batch, items[i]->Handle(), nullptr, p.x, p.y, p.width, p.height,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (batch != nullptr)
        EndDeferWindowPos(batch);
}

// A linear search by pointer; -1 when item is not one of the items.
template <class Item> Integer IndexOf(const std::vector<Item*>& items, const TObject* item) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return static_cast<Integer>(i);
    return -1;
}

template <class Item> Integer ItemAt(const std::vector<Item*>& items, Integer x, Integer y) {
    for (size_t i = 0; i < items.size(); ++i) {
        // The item's client rectangle is moved into group coordinates by the item's Left and Top.
        // The test is half-open, the first match wins, and hidden items are tested too.
        TRect r = items[i]->ClientRect();
        r = TRect(r.Left + items[i]->Left(), r.Top + items[i]->Top(), r.Right + items[i]->Left(),
                  r.Bottom + items[i]->Top());
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return static_cast<Integer>(i);
    }
    return -1;
}

// An item's command notification goes on only while the group allows a change; an error in its handling
// goes to the application's handler.
template <class Base>
void ItemCommand(TObject* item, bool& inClick, bool allowed, TMessage& message, Base handle) {
    // For a button notification, the code sits in the high word of WParam.
    WORD code = HIWORD(static_cast<DWORD>(message.WParam));
    // Other messages, and a click that arrives while one is already being handled, go straight to
    // the base handler.
    if (message.Msg != CN_COMMAND || (code != BN_CLICKED && code != BN_DOUBLECLICKED) || inClick) {
        handle(message);
        return;
    }
    // When allowed is false, the click is swallowed and never reaches the base handler, so the
    // item's state does not change. inClick is lowered again after a caught Exception as well.
    inClick = true;
    try {
        if (allowed)
            handle(message);
    } catch (Exception&) {
        Application->HandleException(item);
    }
    inClick = false;
}

// Makes item one of a group's items: in the group's list of buttons, enabled as the group is, its clicks
// going to the group, its focus remembered as the group's focused item, and parented in the group.
template <class Item>
void JoinGroup(Item* item, TWinControl* group, std::vector<Item*>& buttons, Integer& focusIndex, bool visible,
               TNotifyEvent click) {
    // The group's vector holds every item in Items order, and indexes into it are the item indexes
    // used throughout.
    buttons.push_back(item);
    item->SetVisible(visible);
    item->SetEnabled(group->Enabled());
    item->SetParentShowHint(false);
    item->OnClick = std::move(click);
    // The handler holds references to the group's vector and focus index, so it must not outlive
    // the group; the group's destructor deletes every item first.
    item->OnEnter = [&buttons, &focusIndex](TObject*) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->Focused())
                focusIndex = static_cast<Integer>(i);
    };
    // The item is parented last, after its state and handlers are set.
    item->SetParent(group);
}

} // namespace

// ======== What both groups share ========

TAdvOfficeButtonGroup::TAdvOfficeButtonGroup(TComponent* owner)
    : TAdvGroupBox(owner), FItems(std::make_unique<TStringList>()) {
    // Every edit of Items rebuilds the item controls.
    FItems->OnChange = [this](TObject*) { UpdateButtons(); };
}

TAdvOfficeButtonGroup::~TAdvOfficeButtonGroup() = default;

void TAdvOfficeButtonGroup::PaintChildrenTo(HDC dc) {
    // Each item paints the group beneath itself. Here the group has just painted itself into dc, so one
    // copy of that serves every item in place of the group's erase and paint (and its parent's) again.
    // Only pixels can be copied back: not from a printer or a recording, nor through a scaling map mode.
    TRect client = ClientRect();
    bool copyable = ControlCount() > 0 && client.Width() > 0 && client.Height() > 0 &&
                    GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY && GetMapMode(dc) == MM_TEXT;
    if (!copyable) {
        TAdvGroupBox::PaintChildrenTo(dc);
        return;
    }
    // The picture is dropped however the items' painting ends.
    struct Keep {
        HDC& dc;
        ~Keep() { dc = nullptr; }
    } keep{FPictureDC};
    // InsidePicture measures items against this size.
    FPictureSize = TSize{client.Width(), client.Height()};
    // When the items can use dc as it stands, nothing is copied, and DrawPictureBeneath just
    // reports the picture as covered.
    FPictureInPlace = ItemsKeepPictureInPlace();
    if (!FPictureInPlace) {
        if (FPaintPicture == nullptr)
            FPaintPicture = std::make_unique<TBitmap>();
        // The bitmap is kept between paints and resized only when the client size differs.
        if (FPaintPicture->Width() != client.Width() || FPaintPicture->Height() != client.Height())
            FPaintPicture->SetSize(client.Width(), client.Height());
        // If the copy fails, FPictureDC stays null, so the items erase and paint in the usual way.
        if (!BitBlt(FPaintPicture->Canvas()->Handle(), 0, 0, client.Width(), client.Height(), dc, 0, 0,
                    SRCCOPY)) {
            TAdvGroupBox::PaintChildrenTo(dc);
            return;
        }
    }
    // The picture is offered only for the duration of the children's paint; Keep clears FPictureDC
    // when this returns or throws.
    FPictureDC = dc;
    TAdvGroupBox::PaintChildrenTo(dc);
}

bool TAdvOfficeButtonGroup::ItemsKeepPictureInPlace() {
    // Every child is painted clipped to its own bounds. When the children are the group's own items, which
    // skip their erase (PictureCovers), and they lie inside the client area and apart from one another,
    // nothing but the item itself ever draws over its part of dc before it paints, so dc still shows there
    // what a copy would bring.
    Integer count = ItemButtonCount();
    // Any child that is not one of the items rules this out.
    if (ControlCount() != count)
        return false;
    std::vector<TRect> placed;
    placed.reserve(static_cast<size_t>(count));
    for (Integer i = 0; i < count; ++i) {
        TAdvOfficeButton* item = ItemButton(i);
        // An item with TransparentChaching set rules this out.
        if (item->Parent() != this || item->TransparentChaching())
            return false;
        // A hidden item does not paint, so it cannot cover another item's part.
        if (!item->Visible())
            continue;
        if (!InsidePicture(item))
            return false;
        const TRect bounds = item->BoundsRect();
        // This is a half-open overlap test, so items that only share an edge pass: (0,0,100,20)
        // and (0,20,100,40) do not overlap because 20 < 20 fails.
        for (const TRect& other : placed)
            if (bounds.Left < other.Right && other.Left < bounds.Right && bounds.Top < other.Bottom &&
                other.Top < bounds.Bottom)
                return false;
        placed.push_back(bounds);
    }
    return true;
}

bool TAdvOfficeButtonGroup::InsidePicture(const TControl* item) const {
    // Bounds are in the group's client coordinates, so the item must lie wholly within
    // 0..FPictureSize.
    const TRect bounds = item->BoundsRect();
    return bounds.Left >= 0 && bounds.Top >= 0 && bounds.Right <= FPictureSize.cx &&
           bounds.Bottom <= FPictureSize.cy;
}

bool TAdvOfficeButtonGroup::PictureCovers(TControl* item, HDC dc) const {
    // True only while PaintChildrenTo is running, for the same dc, and for a direct child lying
    // wholly inside the picture.
    return FPictureDC != nullptr && dc == FPictureDC && item->Parent() == this && InsidePicture(item);
}

bool TAdvOfficeButtonGroup::DrawPictureBeneath(TControl* item, HDC dc) {
    if (FPictureDC == nullptr || dc != FPictureDC || item->Parent() != this)
        return false;
    // dc already holds the group's pixels under the item, so nothing is drawn.
    if (FPictureInPlace)
        return true;
    // The item's bounds are clipped to the bitmap, then drawn at item-relative coordinates. For an
    // item at (10,30)-(110,50), bitmap pixels from (10,30) go to (0,0); if Left is -5, drawing
    // starts at item x 5. The result is true even when nothing overlaps.
    const TRect part = item->BoundsRect();
    RECT copy{};
    RECT itemRect = part;
    RECT picture{0, 0, FPaintPicture->Width(), FPaintPicture->Height()};
    if (IntersectRect(&copy, &itemRect, &picture))
        BitBlt(dc, copy.left - part.Left, copy.top - part.Top, copy.right - copy.left, copy.bottom - copy.top,
               FPaintPicture->Canvas()->Handle(), copy.left, copy.top, SRCCOPY);
    return true;
}

void TAdvOfficeButtonGroup::SetColumns(Integer value) {
    // Clamped to 1..16: 0 becomes 1, and 20 becomes 16.
    value = std::max<Integer>(1, std::min<Integer>(value, 16));
    if (value == FColumns)
        return;
    FColumns = value;
    ArrangeButtons();
    Invalidate();
}

void TAdvOfficeButtonGroup::SetAlignment(TAlignment value) {
    // This setter has no equality check, so every assignment re-applies the settings to all items
    // and places them again.
    FAlignment = value;
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::SetButtonVertAlign(TTextVAlignment value) {
    FBtnVAlign = value;
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::SetControlIndent(Integer value) {
    if (value == FControlIndent)
        return;
    FControlIndent = value;
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::SetImages(TCustomImageList* value) {
    TAdvGroupBox::SetImages(value);
    FButtonImages = value;
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::SetPictureContainer(TPictureContainer* value) {
    FContainer = value;
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::SetShowFocus(bool value) {
    if (value == FShowFocus)
        return;
    FShowFocus = value;
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::SetThemed(bool value) {
    if (value == FThemed)
        return;
    FThemed = value;
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::PushKey(Char& key) {
    // Lets items hand their keys to the group's own key handling; key is passed by reference, so
    // the group can change or clear it before the item goes on.
    KeyPress(key);
}

void TAdvOfficeButtonGroup::PushKeyDown(Word& key, TShiftState shift) {
    KeyDown(key, shift);
}

Integer TAdvOfficeButtonGroup::GetVersionNr() {
    return OfficeGroupsVersion;
}

void TAdvOfficeButtonGroup::ReadState(TReader* reader) {
    // While FReading is set, UpdateButtons and ArrangeButtons do nothing, and SetItemIndex only
    // stores its value. One UpdateButtons call afterwards builds the items from what was read.
    FReading = true;
    TAdvGroupBox::ReadState(reader);
    FReading = false;
    UpdateButtons();
}

void TAdvOfficeButtonGroup::Resize() {
    TAdvGroupBox::Resize();
    // Item places depend on the group's size and on its font height, so both a resize and a font
    // change lay the items out again.
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::CMFontChanged(TMessage& message) {
    TAdvGroupBox::CMFontChanged(message);
    ArrangeButtons();
}

void TAdvOfficeButtonGroup::ApplyItemSettings(TAdvOfficeButton* item) {
    // ArrangeButtons calls this for each item, so every group-wide setter takes effect through it.
    item->SetBiDiMode(BiDiMode());
    item->SetAlignment(FAlignment);
    item->SetButtonVertAlign(FBtnVAlign);
    item->SetImages(FButtonImages);
    item->SetPictureContainer(FContainer);
    item->SetEllipsis(FEllipsis);
    item->SetShadowOffset(FShadowOffset);
    item->SetShadowColor(FShadowColor);
    item->SetShowFocus(FShowFocus);
    item->SetDisabledFontColor(FDisabledFontColor);
    item->SetThemed(FThemed);
}

// ======== The radio group ========

TAdvGroupButton* TAdvGroupButton::InternalCreate(TCustomAdvOfficeRadioGroup* radioGroup) {
    auto* button = new TAdvGroupButton(radioGroup);
    // FGroup is set before the item joins, so the item's handlers can reach the group from the
    // start; radio items are visible at once.
    button->FGroup = radioGroup;
    JoinGroup(button, radioGroup, radioGroup->FButtons, radioGroup->FFocusButtonIdx, true,
              [radioGroup](TObject* sender) { radioGroup->ButtonClick(sender); });
    return button;
}

TAdvGroupButton::~TAdvGroupButton() {
    // The item takes itself out of the group's vector, so the vector never holds a deleted item;
    // later items move down one index.
    if (FGroup != nullptr)
        std::erase(FGroup->FButtons, this);
}

void TAdvGroupButton::KeyDown(Word& key, TShiftState shift) {
    // The item handles the key first, then the group.
    TAdvOfficeRadioButton::KeyDown(key, shift);
    if (FGroup != nullptr)
        FGroup->PushKeyDown(key, shift);
}

void TAdvGroupButton::KeyPress(Char& key) {
    if (FGroup != nullptr) {
        // The group sees the key first. Backspace and space are then dropped while the group
        // refuses a change, so they cannot toggle the item.
        FGroup->PushKey(key);
        if ((key == VK_BACK || key == u' ') && !FGroup->AllowItemChange())
            key = 0;
    }
    TAdvOfficeRadioButton::KeyPress(key);
}

void TAdvGroupButton::MouseMove(TShiftState shift, int x, int y) {
    TAdvOfficeRadioButton::MouseMove(shift, x, y);
    // The coordinates are moved from the item's client area to the group's by adding the item's
    // Left and Top.
    if (FGroup != nullptr && FGroup->OnMouseMove)
        FGroup->OnMouseMove(FGroup, shift, x + Left(), y + Top());
}

void TAdvGroupButton::WndProc(TMessage& message) {
    // An item with no group always lets its clicks through.
    ItemCommand(this, FInClick, FGroup == nullptr || FGroup->AllowItemChange(), message,
                [this](TMessage& m) { TAdvOfficeRadioButton::WndProc(m); });
}

TCustomAdvOfficeRadioGroup::TCustomAdvOfficeRadioGroup(TComponent* owner) : TAdvOfficeButtonGroup(owner) {
    // This replaces the whole control style with csSetCaption alone.
    FControlStyle = TControlStyle{csSetCaption};
}

TCustomAdvOfficeRadioGroup::~TCustomAdvOfficeRadioGroup() {
    // Deleting from the back lets each item's destructor erase itself from FButtons without
    // disturbing the loop. The Items hook is cleared afterwards, so later list changes do not
    // reach a group that is going away.
    while (!FButtons.empty())
        delete FButtons.back();
    FItems->OnChange = nullptr;
}

void TCustomAdvOfficeRadioGroup::DoRadioButtonClick() {
    if (OnRadioButtonClick)
        OnRadioButtonClick(this);
}

void TCustomAdvOfficeRadioGroup::SetItemIndex(Integer value) {
    // A value stored while reading may lie past the last item; UpdateButtons lowers it afterwards.
    if (FReading) {
        FItemIndex = value;
        return;
    }
    Integer count = ButtonCount();
    // With 3 items, 7 becomes 2 and -5 becomes -1; with no items, any value becomes -1. Neither
    // ButtonClick nor the click event runs here.
    value = std::max<Integer>(-1, std::min<Integer>(value, count - 1));
    if (value == FItemIndex)
        return;
    // The items change silently: a click flag stays raised until the item's next mouse press.
    if (FItemIndex >= 0 && FItemIndex < count) {
        TAdvGroupButton* old = FButtons[static_cast<size_t>(FItemIndex)];
        old->FClicksDisabled = true;
        old->SetChecked(false);
    }
    FItemIndex = value;
    if (value >= 0) {
        TAdvGroupButton* item = FButtons[static_cast<size_t>(value)];
        item->FClicksDisabled = true;
        item->SetChecked(true);
    }
}

void TCustomAdvOfficeRadioGroup::SetEllipsis(bool value) {
    FEllipsis = value;
    ArrangeButtons();
}

void TCustomAdvOfficeRadioGroup::SetShadowColor(TColor value) {
    FShadowColor = value;
    ArrangeButtons();
}

void TCustomAdvOfficeRadioGroup::SetShadowOffset(Integer value) {
    FShadowOffset = value;
    ArrangeButtons();
}

void TCustomAdvOfficeRadioGroup::SetIsReadOnly(bool value) {
    FIsReadOnly = value;
    ArrangeButtons();
}

Integer TCustomAdvOfficeRadioGroup::XYToItem(Integer x, Integer y) {
    // x and y are in the group's client coordinates; the result is -1 over no item.
    return ItemAt(FButtons, x, y);
}

void TCustomAdvOfficeRadioGroup::UpdateButtons() {
    if (FReading)
        return;
    Integer count = FItems->Count();
    // This clamps an index that is stale after lines were removed or after reading; with no lines
    // it becomes -1.
    if (FItemIndex >= count)
        FItemIndex = count - 1;
    while (ButtonCount() < count)
        TAdvGroupButton::InternalCreate(this);
    while (ButtonCount() > count)
        delete FButtons.back();
    for (Integer i = 0; i < count; ++i)
        FButtons[static_cast<size_t>(i)]->SetCaption(FItems->Strings(i));
    if (FItemIndex >= 0) {
        // FUpdating makes ButtonClick ignore a click that checking the item might raise.
        FUpdating = true;
        FButtons[static_cast<size_t>(FItemIndex)]->SetChecked(true);
        FUpdating = false;
    }
    ArrangeButtons();
    Invalidate();
}

void TCustomAdvOfficeRadioGroup::ArrangeButtons() {
    // Without a window or while loading, nothing is laid out; Loaded and CreateWnd call this
    // again.
    if (ComponentState().Contains(csLoading) || !HandleAllocated() || FButtons.empty() || FReading)
        return;
    for (Integer i = 0; i < ButtonCount(); ++i) {
        TAdvGroupButton* button = FButtons[static_cast<size_t>(i)];
        ApplyItemSettings(button);
        button->SetTabStop(TabStop());
        // Read-only disables every item, but OnIsEnabled may still change any single item's state.
        bool enabled = Enabled() && !FIsReadOnly;
        if (OnIsEnabled)
            OnIsEnabled(this, i, enabled);
        button->SetEnabled(enabled);
    }
    PlaceItems(this, FButtons, FColumns, FControlIndent);
}

void TCustomAdvOfficeRadioGroup::ButtonClick(TObject* sender) {
    // FItemIndex changes only through a click the group allows; a sender that is not one of the
    // items gives -1.
    if (FUpdating || !AllowItemChange())
        return;
    FItemIndex = IndexOf(FButtons, sender);
    Changed();
    Click();
}

void TCustomAdvOfficeRadioGroup::Loaded() {
    TAdvOfficeButtonGroup::Loaded();
    ArrangeButtons();
}

void TCustomAdvOfficeRadioGroup::CreateWnd() {
    TAdvOfficeButtonGroup::CreateWnd();
    ArrangeButtons();
}

void TCustomAdvOfficeRadioGroup::CMEnabledChanged(TMessage& message) {
    TAdvGroupBox::CMEnabledChanged(message);
    // While the group's check box is shown and unchecked, the items keep their state. Otherwise
    // they simply follow Enabled, without read-only or OnIsEnabled, which only ArrangeButtons
    // applies.
    if (CheckBox()->Visible() && !CheckBox()->Checked())
        return;
    for (TAdvGroupButton* button : FButtons)
        button->SetEnabled(Enabled());
}

void TCustomAdvOfficeRadioGroup::DoEnter() {
    TAdvGroupBox::DoEnter();
    // Only the group's own focus moves on to an item: focus that goes to an item passes the group on
    // its way, and must stay where the user put it.
    if (!Focused())
        return;
    // The index is the one the items' OnEnter handler last recorded; an item without a window, or
    // one that cannot take focus, leaves focus on the group.
    if (FFocusButtonIdx >= 0 && FFocusButtonIdx < ButtonCount()) {
        TAdvGroupButton* button = FButtons[static_cast<size_t>(FFocusButtonIdx)];
        if (button->HandleAllocated() && button->CanFocus())
            button->SetFocus();
    }
    Invalidate();
}

// ======== The check group ========

TGroupCheck* TGroupCheck::InternalCreate(TCustomAdvOfficeCheckGroup* checkGroup) {
    auto* check = new TGroupCheck(checkGroup);
    check->FGroup = checkGroup;
    // Check items start hidden; ArrangeButtons shows them only after they are placed.
    JoinGroup(check, checkGroup, checkGroup->FButtons, checkGroup->FFocusButtonIdx, false,
              [checkGroup](TObject* sender) { checkGroup->ButtonClick(sender); });
    return check;
}

TGroupCheck::~TGroupCheck() {
    if (FGroup != nullptr)
        std::erase(FGroup->FButtons, this);
}

void TGroupCheck::KeyDown(Word& key, TShiftState shift) {
    TAdvOfficeCheckBox::KeyDown(key, shift);
    if (FGroup != nullptr)
        FGroup->PushKeyDown(key, shift);
}

void TGroupCheck::KeyPress(Char& key) {
    if (FGroup != nullptr) {
        FGroup->PushKey(key);
        if ((key == VK_BACK || key == u' ') && !FGroup->AllowItemChange())
            key = 0;
    }
    TAdvOfficeCheckBox::KeyPress(key);
}

void TGroupCheck::MouseMove(TShiftState shift, int x, int y) {
    TAdvOfficeCheckBox::MouseMove(shift, x, y);
    if (FGroup != nullptr && FGroup->OnMouseMove)
        FGroup->OnMouseMove(FGroup, shift, x + Left(), y + Top());
}

void TGroupCheck::WndProc(TMessage& message) {
    ItemCommand(this, FInClick, FGroup == nullptr || FGroup->AllowItemChange(), message,
                [this](TMessage& m) { TAdvOfficeCheckBox::WndProc(m); });
}

TCustomAdvOfficeCheckGroup::TCustomAdvOfficeCheckGroup(TComponent* owner) : TAdvOfficeButtonGroup(owner) {
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
}

TCustomAdvOfficeCheckGroup::~TCustomAdvOfficeCheckGroup() {
    while (!FButtons.empty())
        delete FButtons.back();
    FItems->OnChange = nullptr;
}

bool TCustomAdvOfficeCheckGroup::GetChecked(Integer index) {
    // Unlike SetChecked, which ignores a bad index, this throws.
    if (index < 0 || index >= ButtonCount())
        throw Exception(u"Invalid checkbox index");
    return FButtons[static_cast<size_t>(index)]->GetChecked();
}

void TCustomAdvOfficeCheckGroup::SetChecked(Integer index, bool value) {
    if (index < 0 || index >= ButtonCount())
        return;
    TGroupCheck* item = FButtons[static_cast<size_t>(index)];
    // FInternalClick is raised only around this single SetChecked call.
    item->FInternalClick = true;
    item->SetChecked(value);
    item->FInternalClick = false;
}

bool TCustomAdvOfficeCheckGroup::GetReadOnly(Integer index) {
    if (index < 0 || index >= ButtonCount())
        throw Exception(u"Invalid checkbox index");
    // Here read-only means disabled. The next ArrangeButtons or enable change resets it from the
    // group's state and OnIsEnabled.
    return !FButtons[static_cast<size_t>(index)]->Enabled();
}

void TCustomAdvOfficeCheckGroup::SetReadOnly(Integer index, bool value) {
    if (index < 0 || index >= ButtonCount())
        return;
    FButtons[static_cast<size_t>(index)]->SetEnabled(!value);
}

void TCustomAdvOfficeCheckGroup::SetValue(Int64 value) {
    FValue = value;
    // Bit i sets item i: 5 (binary 101) checks items 0 and 2 and unchecks every other item up to
    // the 64th. Items past 64 are left alone, and FValue keeps the value as it was given.
    Integer count = std::min<Integer>(ButtonCount(), 64);
    for (Integer i = 0; i < count; ++i)
        FButtons[static_cast<size_t>(i)]->SetChecked(((static_cast<UInt64>(value) >> i) & 1) != 0);
}

void TCustomAdvOfficeCheckGroup::UpdateValue() {
    // Only the first 32 items count, while Value itself writes 64; kept as it is on purpose.
    FValue = 0;
    // Checked items 0 and 3, for example, give 9.
    Integer count = std::min<Integer>(ButtonCount(), 32);
    for (Integer i = 0; i < count; ++i)
        if (FButtons[static_cast<size_t>(i)]->GetChecked())
            FValue |= Int64(1) << i;
}

void TCustomAdvOfficeCheckGroup::SetEllipsis(bool value) {
    if (value == FEllipsis)
        return;
    FEllipsis = value;
    ArrangeButtons();
}

void TCustomAdvOfficeCheckGroup::SetShadowColor(TColor value) {
    if (value == FShadowColor)
        return;
    FShadowColor = value;
    ArrangeButtons();
}

void TCustomAdvOfficeCheckGroup::SetShadowOffset(Integer value) {
    if (value == FShadowOffset)
        return;
    FShadowOffset = value;
    ArrangeButtons();
}

Integer TCustomAdvOfficeCheckGroup::XYToItem(Integer x, Integer y) {
    return ItemAt(FButtons, x, y);
}

void TCustomAdvOfficeCheckGroup::UpdateButtons() {
    if (FReading)
        return;
    Integer count = FItems->Count();
    while (ButtonCount() < count)
        TGroupCheck::InternalCreate(this);
    while (ButtonCount() > count)
        delete FButtons.back();
    for (Integer i = 0; i < count; ++i) {
        FButtons[static_cast<size_t>(i)]->SetCaption(FItems->Strings(i));
        // The tag records the item's position. ButtonClick reports it as the index, and every
        // rebuild rewrites all the tags.
        FButtons[static_cast<size_t>(i)]->SetTag(i);
    }
    ArrangeButtons();
    Invalidate();
}

void TCustomAdvOfficeCheckGroup::ArrangeButtons() {
    // Unlike the radio group, this runs without a window and during loading; PlaceItems then uses
    // SetBounds. Tab stop and read-only are not applied here.
    if (FButtons.empty() || FReading)
        return;
    for (Integer i = 0; i < ButtonCount(); ++i) {
        TGroupCheck* check = FButtons[static_cast<size_t>(i)];
        ApplyItemSettings(check);
        bool enabled = Enabled();
        if (OnIsEnabled)
            OnIsEnabled(this, i, enabled);
        check->SetEnabled(enabled);
    }
    PlaceItems(this, FButtons, FColumns, FControlIndent);
    for (TGroupCheck* check : FButtons)
        check->SetVisible(true);
}

void TCustomAdvOfficeCheckGroup::ButtonClick(TObject* sender) {
    // Click and OnCheckBoxClick run before UpdateValue, so their handlers still see the old Value.
    // The gate for a change is in the item's WndProc and KeyPress, not here.
    Changed();
    Click();
    if (auto* check = dynamic_cast<TGroupCheck*>(sender))
        DoCheckBoxItemClick(static_cast<Integer>(check->Tag()), check->GetChecked());
    UpdateValue();
}

void TCustomAdvOfficeCheckGroup::DoCheckBoxItemClick(Integer index, bool value) {
    if (OnCheckBoxClick)
        OnCheckBoxClick(this, index, value);
}

void TCustomAdvOfficeCheckGroup::ApplyCheckBoxAction() {
    // A grayed check box, a hidden one, a disabled group or design time leaves the items as they
    // are.
    if (ComponentState().Contains(csDesigning) || !Enabled() || !CheckBox()->Visible() ||
        CheckBox()->State() == cbGrayed)
        return;
    if (CheckBox()->Action() != AdvGroupBox::caCheckAll)
        return;
    // Only the check-all action is handled: every item takes the check box's checked state.
    for (Integer i = 0; i < ButtonCount(); ++i)
        SetChecked(i, CheckBox()->State() == cbChecked);
}

void TCustomAdvOfficeCheckGroup::DoCheckBoxClick() {
    // The base class handles the check box click first, then OnGroupCheckClick fires.
    TAdvGroupBox::DoCheckBoxClick();
    if (OnGroupCheckClick)
        OnGroupCheckClick(this);
}

void TCustomAdvOfficeCheckGroup::Loaded() {
    TAdvOfficeButtonGroup::Loaded();
    ArrangeButtons();
    // After loading the items follow the mask, which is 0 unless code set it.
    SetValue(FValue);
}

void TCustomAdvOfficeCheckGroup::CMEnabledChanged(TMessage& message) {
    TAdvGroupBox::CMEnabledChanged(message);
    if (CheckBox()->Visible() && !CheckBox()->Checked())
        return;
    for (TGroupCheck* check : FButtons)
        check->SetEnabled(Enabled());
}

void TCustomAdvOfficeCheckGroup::DoEnter() {
    TAdvGroupBox::DoEnter();
    // As in the radio group, only the group's own focus moves on to an item.
    if (!Focused())
        return;
    // If the remembered item is disabled, focus goes to the first enabled item instead: with item
    // 0 disabled and item 1 enabled, 0 becomes 1. If every item is disabled, focus stays on the
    // group and nothing is invalidated.
    if (FFocusButtonIdx >= 0 && FFocusButtonIdx < ButtonCount() &&
        !FButtons[static_cast<size_t>(FFocusButtonIdx)]->Enabled()) {
        Integer first = -1;
        for (Integer i = 0; i < ButtonCount() && first < 0; ++i)
            if (FButtons[static_cast<size_t>(i)]->Enabled())
                first = i;
        if (first < 0)
            return;
        FFocusButtonIdx = first;
    }
    if (FFocusButtonIdx >= 0 && FFocusButtonIdx < ButtonCount()) {
        TGroupCheck* check = FButtons[static_cast<size_t>(FFocusButtonIdx)];
        if (check->HandleAllocated() && check->CanFocus())
            check->SetFocus();
    }
    Invalidate();
}

void AdvOfficeButtonsUnitStartup() {
    // A function-local static runs its initializer once, even under concurrent calls.
    static const bool started = [] {
        AdvGroupBoxUnitStartup();
        // An Exception from any registration ends the loop and is dropped; classes after it stay
        // unregistered, and startup still counts as done.
        try {
            for (TClass aClass : {TAdvOfficeCheckBox::StaticClass(), TAdvOfficeRadioButton::StaticClass(),
                                  TAdvOfficeCheckGroup::StaticClass(), TAdvOfficeRadioGroup::StaticClass()})
                RegisterClass(aClass);
        } catch (const Exception&) {
        }
        return true;
    }();
    (void)started;
}
