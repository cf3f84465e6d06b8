// The colour picker's selection panels: the colour cube's cells and hexagons, the spectrum image with its
// two swatches, and the palette of colour boxes with its layout, painting, mouse and keys.
#include "dropdown/AdvColorSelectors.h"

#include <algorithm>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"

using namespace AdvDropDown;

// Generated from resources/ at build time (scripts/make-colour-picker-resources draws them).
void RegisterColorPickerBitmaps();
void RegisterColorPickerCursors();

// The defaults given for the five appearance properties are the same values as the field
// initialisers in the header and the values SetItemColorStyle writes; a change to one set needs
// the same change in the other two.
DEFINE_CLASS(TAdvCustomColorSelectorPanel)
DEFINE_CLASS(TAdvColorCubePanel)
DEFINE_CLASS(TAdvColorSpectrumPanel)
DEFINE_CLASS(TColorBoxAppearance, PROPERTY(BorderColor).Type(TypeInfoColor()).Default(0xC5C5C5),
             PROPERTY(OuterBorderColorHot).Type(TypeInfoColor()).Default(0x3694F2),
             PROPERTY(InnerBorderColorHot).Type(TypeInfoColor()).Default(0x94E2FF),
             PROPERTY(OuterBorderColorSelected).Type(TypeInfoColor()).Default(0x0000FF),
             PROPERTY(InnerBorderColorSelected).Type(TypeInfoColor()).Default(0x94E2FF))
DEFINE_CLASS(TColorBoxItem, PROPERTY(Color).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorBoxPos).Default(ipStandAlone))
DEFINE_CLASS(TColorBoxItems)
DEFINE_CLASS(TCustomColorSelector)

// ---- The colour cube ----

namespace {

// The cube's colours row by row: rows of 7, 8 ... 13, 12 ... 7 cells.
constexpr TColor kCubeColors[TAdvColorCubePanel::CellCount] = {
    0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000, // row 1
    0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333, 0x808000, 0x999900,
    0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666, 0x669933, 0x99CC00, 0xCCFF00,
    0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066, 0x339933, 0x66CC00, 0x99FF00,
    0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399,
    0xFF0099, // row 5
    0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC,
    0xFF00CC, 0xCC0099, // row 6
    0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF,
    0xFF00FF, 0xCC00CC, 0x660066, // row 7
    0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF,
    0x9900CC, 0x800080, // row 8
    0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC,
    0x990099, // row 9
    0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399,
    0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066, // row 11
    0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099, 0x003366, 0x006699,
    0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5, // row 13
};

} // namespace

// FShowRGBHint starts true, so hints are turned on here to match; SetShowRGBHint keeps the two in
// step afterwards.
TAdvColorCubePanel::TAdvColorCubePanel(TComponent* owner) : TAdvCustomColorSelectorPanel(owner) {
    InitCells();
    SetShowHint(true);
}

// Builds a hexagonal grid with 13 rows. Rows 1 to 7 grow from 7 to 13 cells and shift 6 pixels
// left each time; rows 8 to 13 shrink from 12 to 7 and shift back right. Cells in a row are 12
// pixels apart (2 * FCubeSize.X) and rows are 10 apart, starting at y 20. Example: row 1 starts at
// x 55, row 7 at 19, row 8 at 25 and row 13 at 55, at y 140. The counts add up to 70 + 57 = 127,
// so index ends at CellCount + 1.
void TAdvColorCubePanel::InitCells() {
    FCubeSize = TPoint(6, 3);
    Integer index = 1;
    for (Integer row = 1; row <= 13; ++row) {
        const Integer cells = row <= 7 ? row + 6 : 20 - row;
        const Integer firstX = row <= 7 ? 55 - 6 * (row - 1) : 19 + 6 * (row - 7);
        for (Integer i = 0; i < cells; ++i, ++index) {
            FCubeCells[index].x = firstX + i * 2 * FCubeSize.X;
            FCubeCells[index].y = 20 + 10 * (row - 1);
            // index starts at 1 because FCubeCells[0] is unused, while the colour table is
            // zero-based.
            FCubeCells[index].color = kCubeColors[index - 1];
        }
    }
}

Integer TAdvColorCubePanel::CellAtPos(Integer x, Integer y) const {
    // Compares squared distances, so no square root is needed. With FCubeSize.X at 6 a point
    // counts when it is within 6 pixels of a centre, because dx*dx + dy*dy must be at most 36.
    const Integer reach = FCubeSize.X * FCubeSize.X;
    for (Integer i = 1; i <= CellCount; ++i) {
        const Integer dx = x - FCubeCells[i].x, dy = y - FCubeCells[i].y;
        if (dx * dx + dy * dy <= reach)
            return i;
    }
    return -1;
}

TPoint TAdvColorCubePanel::CellCentre(Integer index) const {
    // Out-of-range numbers, including -1 from CellAtPos, give (-1, -1) instead of reading past the
    // array.
    if (index < 1 || index > CellCount)
        return TPoint(-1, -1);
    return TPoint(FCubeCells[index].x, FCubeCells[index].y);
}

TColor TAdvColorCubePanel::CellColor(Integer index) const {
    return index < 1 || index > CellCount ? clNone : FCubeCells[index].color;
}

// An exact TColor match is needed. A colour not in the table leaves FSelectedIndex at -1 but still
// stores the colour, so SelectedColor can return a colour that no cell shows.
void TAdvColorCubePanel::SetSelectedColor(TColor value) {
    FSelectedColor = value;
    FSelectedIndex = -1;
    for (Integer i = 1; i <= CellCount; ++i) {
        if (FCubeCells[i].color == value) {
            FSelectedIndex = i;
            break;
        }
    }
}

void TAdvColorCubePanel::SetShowRGBHint(bool value) {
    FShowRGBHint = value;
    SetShowHint(value);
}

// 182 by 160 holds the whole grid: the widest row ends near x 169 and the lowest row near y 146.
// The old hot cell is not redrawn here; the next Paint draws it without its frame.
void TAdvColorCubePanel::ResetHot() {
    FHotIndex = -1;
    SetBounds(Left(), Top(), 182, 160);
}

// a is a quarter of the height and b is half the width. The top and bottom points lie 2a from the
// centre and the four side corners lie at plus or minus a. The cell itself uses a = 3 and b = 6,
// which gives a 12 by 12 hexagon.
void TAdvColorCubePanel::DrawHexagon(TCanvas* canvas, TPoint c, Integer a, Integer b) {
    canvas->Polygon({TPoint(c.X, c.Y - 2 * a), TPoint(c.X + b, c.Y - a), TPoint(c.X + b, c.Y + a),
                     TPoint(c.X, c.Y + 2 * a), TPoint(c.X - b, c.Y + a), TPoint(c.X - b, c.Y - a)});
}

// Draws straight onto the canvas outside Paint, so mouse handlers can update one cell. It returns
// without drawing before the window handle exists, and for -1.
void TAdvColorCubePanel::DrawCell(Integer index) {
    if (index < 1 || index > CellCount || !HandleAllocated())
        return;
    TCanvas* canvas = Canvas();
    const TPoint centre(FCubeCells[index].x, FCubeCells[index].y);
    canvas->Brush()->SetStyle(bsSolid);
    // The pen takes the fill colour, so the filled hexagon has no visible outline and neighbouring
    // cells meet without a seam.
    canvas->Pen()->SetColor(FCubeCells[index].color);
    canvas->Brush()->SetColor(FCubeCells[index].color);
    DrawHexagon(canvas, centre, FCubeSize.Y, FCubeSize.X);
    // Draws two hollow hexagons slightly smaller than the cell, one in the given colour and a
    // white one inside it. The brush is cleared so the fill stays visible, then set back to solid
    // for the next cell.
    auto frame = [&](TColor outer) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetColor(outer);
        DrawHexagon(canvas, centre, 3, 5);
        canvas->Pen()->SetColor(clWhite);
        DrawHexagon(canvas, centre, 2, 4);
        canvas->Brush()->SetStyle(bsSolid);
    };
    if (index == FHotIndex)
        frame(clRed);
    // The selection frame is drawn after the hot frame, so a cell that is both hot and selected
    // shows black.
    if (index == FSelectedIndex)
        frame(clBlack);
}

void TAdvColorCubePanel::Paint() {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
    for (Integer i = 1; i <= CellCount; ++i)
        DrawCell(i);
}

void TAdvColorCubePanel::MouseMove(TShiftState shift, int x, int y) {
    TAdvCustomColorSelectorPanel::MouseMove(shift, x, y);
    const Integer cell = CellAtPos(x, y);
    if (cell < 0) {
        // Over a gap the last cell stays highlighted; only its hint goes.
        if (FShowRGBHint) {
            SetHint(String());
            Application->CancelHint();
        }
        return;
    }
    if (cell == FHotIndex)
        return;
    const Integer old = FHotIndex;
    // The hot index is cleared before the old cell is redrawn so that it draws without the red
    // frame. DrawCell ignores old when it is -1.
    FHotIndex = -1;
    DrawCell(old);
    FHotIndex = cell;
    DrawCell(cell);
    if (FShowRGBHint) {
        const TColor color = FCubeCells[cell].color;
        // GetRValue, GetGValue and GetBValue split the TColor into its byte channels for the hint
        // text.
        SetHint(u"Red: " + IntToStr(GetRValue(color)) + u",  Green: " + IntToStr(GetGValue(color)) +
                u",  Blue: " + IntToStr(GetBValue(color)));
        // Cancelling the current hint keeps the previous cell's text from staying on screen while
        // the mouse is over a new cell.
        Application->CancelHint();
    }
}

void TAdvColorCubePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TAdvCustomColorSelectorPanel::MouseDown(button, shift, x, y);
    const Integer cell = CellAtPos(x, y);
    if (cell < 0)
        return;
    const Integer old = FSelectedIndex;
    // Same order as in MouseMove: the old selection is cleared before it is redrawn, so its black
    // frame goes before the new cell gets one.
    FSelectedIndex = -1;
    DrawCell(old);
    FSelectedIndex = cell;
    FSelectedColor = FCubeCells[cell].color;
    DrawCell(cell);
    if (OnSelect)
        OnSelect(this);
}

void TAdvColorCubePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TAdvCustomColorSelectorPanel::MouseUp(button, shift, x, y);
    // Fires on every button release over the panel, even over a gap where MouseDown selected
    // nothing.
    DoShouldHide();
}

// ---- The spectrum ----

TAdvColorSpectrumPanel::TAdvColorSpectrumPanel(TComponent* owner) : TAdvCustomColorSelectorPanel(owner) {
    // Registers the generated resources first, because the bitmap and cursor below are loaded by
    // name from this module.
    RegisterColorPickerBitmaps();
    RegisterColorPickerCursors();
    FSpectrumImage = new TImage(this);
    FSpectrumImage->SetParent(this);
    FSpectrumImage->SetBounds(0, 0, 128, 128);
    TBitmap bitmap;
    bitmap.LoadFromResourceName(reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr)), u"QEL_SPECTRUM");
    FSpectrumImage->Picture()->Assign(&bitmap);
    // The lambdas capture this. The image is a child owned by the panel, so the handlers cannot
    // outlive it.
    FSpectrumImage->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
        ImageMouseMove(sender, shift, x, y);
    };
    FSpectrumImage->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                         int y) { ImageMouseDown(sender, button, shift, x, y); };
    FSpectrumImage->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                       int y) { ImageMouseUp(sender, button, shift, x, y); };
    // The pointer is stored in the screen's cursor list under crColorPicker, and the image then
    // uses that number.
    Screen()->SetCursors(crColorPicker, LoadCursorW(GetModuleHandleW(nullptr), u"QEL_POINTER"));
    FSpectrumImage->SetCursor(crColorPicker);
}

void TAdvColorSpectrumPanel::InitLayout() {
    SetBounds(Left(), Top(), 150, 174);
    TImage* image = FSpectrumImage;
    // Centres the image across the 150-pixel width, 10 pixels from the top. With the 128-pixel
    // image: left 11, bottom 138. The selected swatch is then (10, 146, 73, 166) and the hot
    // swatch is (77, 146, 140, 166), the two splitting the image's width with a 4-pixel gap.
    image->SetBounds((Width() - image->Width()) / 2, 10, image->Width(), image->Height());
    const Integer left = image->Left(), bottom = image->Top() + image->Height();
    FSelectedRect = TRect(left - 1, bottom + 8, left + image->Width() / 2 - 2, bottom + 28);
    FHotRect =
        TRect(FSelectedRect.Right + 4, FSelectedRect.Top, left + image->Width() + 1, FSelectedRect.Bottom);
    // The hot swatch starts empty at each opening until the mouse moves over the image.
    FHotColor = clNone;
    Invalidate();
}

void TAdvColorSpectrumPanel::DrawSwatch(const TRect& rect, TColor color) {
    if (!HandleAllocated())
        return;
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(0x808080);
    // The grey frame lies one pixel outside rect. The white-pen rectangle is then drawn on rect
    // itself, filled only when there is a colour.
    canvas->Rectangle(rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1);
    canvas->Pen()->SetColor(clWhite);
    // No colour yet: the swatch shows the panel through its frame.
    if (color != clNone) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(color);
    }
    canvas->Rectangle(rect);
    canvas->Brush()->SetStyle(bsSolid);
}

void TAdvColorSpectrumPanel::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    const TRect image(FSpectrumImage->Left(), FSpectrumImage->Top(),
                      FSpectrumImage->Left() + FSpectrumImage->Width(),
                      FSpectrumImage->Top() + FSpectrumImage->Height());
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(clWhite);
    // Two frames around the image: white one pixel out and grey two pixels out. The image paints
    // its own inside.
    canvas->Rectangle(image.Left - 1, image.Top - 1, image.Right + 1, image.Bottom + 1);
    canvas->Pen()->SetColor(0x808080);
    canvas->Rectangle(image.Left - 2, image.Top - 2, image.Right + 2, image.Bottom + 2);
    canvas->Brush()->SetStyle(bsSolid);
    DrawSwatch(FSelectedRect, FSelectedColor);
    DrawSwatch(FHotRect, FHotColor);
}

// The colour under the mouse is the spectrum's own pixel there, which is what the panel shows.
void TAdvColorSpectrumPanel::ImageMouseMove(TObject*, TShiftState, int x, int y) {
    TGraphic* graphic = FSpectrumImage->Picture()->Graphic();
    auto* bitmap = dynamic_cast<TBitmap*>(graphic);
    // The event comes from the image, so x and y are image coordinates. Picking needs a bitmap
    // graphic, and points outside its size are ignored.
    if (bitmap == nullptr || x < 0 || y < 0 || x >= bitmap->Width() || y >= bitmap->Height())
        return;
    FHotColor = bitmap->Canvas()->Pixels(x, y);
    DrawSwatch(FHotRect, FHotColor);
}

void TAdvColorSpectrumPanel::ImageMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // Takes whatever colour the mouse last hovered. If the mouse was not moved over the image
    // since InitLayout, this is clNone and the swatch shows empty. The button pressed is not
    // checked.
    SetSelectedColor(FHotColor);
    DrawSwatch(FSelectedRect, FSelectedColor);
    if (OnSelect)
        OnSelect(this);
}

void TAdvColorSpectrumPanel::ImageMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    DoShouldHide();
}

// ---- The palette: settings and items ----

void TColorBoxAppearance::Assign(TPersistent* Source) {
    // A source of another type falls back to the base Assign.
    auto* source = dynamic_cast<TColorBoxAppearance*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FBorderColor = source->FBorderColor;
    FOuterBorderColorHot = source->FOuterBorderColorHot;
    FInnerBorderColorHot = source->FInnerBorderColorHot;
    FOuterBorderColorSelected = source->FOuterBorderColorSelected;
    FInnerBorderColorSelected = source->FInnerBorderColorSelected;
}

void TColorBoxItem::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TColorBoxItem*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The colour goes through SetColor so the collection is told when it differs. Enabled and
    // position are copied without notice. The box rectangle is not copied, because ArrangeItems
    // sets it.
    SetColor(source->FColor);
    FEnabled = source->FEnabled;
    FColorBoxPos = source->FColorBoxPos;
}

void TColorBoxItem::SetColor(TColor value) {
    if (FColor == value)
        return;
    FColor = value;
    // With false, the owning collection is told that only this item changed.
    Changed(false);
}

TCustomColorSelector::TCustomColorSelector(TComponent* owner)
    : TAdvCustomColorSelectorPanel(owner), FColorBoxAppearance(std::make_unique<TColorBoxAppearance>()),
      FItems(std::make_unique<TColorBoxItems>(this)) {
    // FItemColorStyle starts as scCustom, so this call gets past the equality check and writes the
    // preset colours.
    SetItemColorStyle(scOffice2007);
    SetParentColor(true);
}

TCustomColorSelector::~TCustomColorSelector() = default;

bool TCustomColorSelector::IsEnabledItem(Integer index) const {
    return index >= 0 && index < FItems->Count() && FItems->Items(index)->Enabled();
}

void TCustomColorSelector::SetColumns(Integer value) {
    // Zero or a negative value becomes 1, which keeps the column counting in ArrangeItems finite.
    value = std::max<Integer>(1, value);
    if (FColumns == value)
        return;
    FColumns = value;
    ArrangeItems();
}

void TCustomColorSelector::SetColumnGap(Integer value) {
    if (FColumnGap == value)
        return;
    FColumnGap = value;
    ArrangeItems();
}

void TCustomColorSelector::SetColorBoxWidth(Integer value) {
    if (FColorBoxWidth == value)
        return;
    FColorBoxWidth = value;
    ArrangeItems();
}

void TCustomColorSelector::SetColorBoxHeight(Integer value) {
    if (FColorBoxHeight == value)
        return;
    FColorBoxHeight = value;
    ArrangeItems();
}

void TCustomColorSelector::SetItemColorStyle(TSelectionColorStyle value) {
    if (FItemColorStyle == value)
        return;
    FItemColorStyle = value;
    // scCustom keeps the current border colours. Every other style writes the same five values.
    if (value == scCustom)
        return;
    FColorBoxAppearance->SetOuterBorderColorSelected(0x0000FF);
    FColorBoxAppearance->SetInnerBorderColorSelected(0x94E2FF);
    FColorBoxAppearance->SetOuterBorderColorHot(0x3694F2);
    FColorBoxAppearance->SetInnerBorderColorHot(0x94E2FF);
    FColorBoxAppearance->SetBorderColor(0xC5C5C5);
}

void TCustomColorSelector::AddDefaultPalette() {
    static constexpr TColor kPalette[6][10] = {
        {0xFFFFFF, 0x000000, 0xE1ECEE, 0x7D491F, 0xBD814F, 0x4D50C0, 0x59BB9B, 0xA26480, 0xC6AC4B, 0x4696F7},
        {0xF2F2F2, 0x7F7F7F, 0xC3D9DD, 0xDACEC2, 0xF1E5DB, 0xDBDCF2, 0xDDF1EB, 0xECE0E5, 0xF3EEDB, 0xDAEAFD},
        {0xD8D8D8, 0x595959, 0x97BDC4, 0xE2B38D, 0xE4CCB8, 0xB7B9E5, 0xBCE3D7, 0xD9C1CC, 0xE8DDB7, 0xB5D5FB},
        {0xBFBFBF, 0x3F3F3F, 0x538993, 0xD48D54, 0xD7B395, 0x9496D9, 0x9BD6C3, 0xC7A2B2, 0xDCCD92, 0x8FC0FA},
        {0xA5A5A5, 0x262626, 0x294449, 0x5D3617, 0x926036, 0x343795, 0x3C9276, 0x7A495F, 0x9B8531, 0x096CE3},
        {0x7F7F7F, 0x0C0C0C, 0x101B1D, 0x3E240F, 0x614024, 0x232463, 0x28614F, 0x51313F, 0x675820, 0x064897},
    };
    // The first row stands alone with a gap below it. The other five form one joined block: a top
    // row, three middle rows and a bottom row.
    static constexpr TItemPos kRowPos[6] = {ipStandAlone, ipTop, ipMiddle, ipMiddle, ipMiddle, ipBottom};
    // BeginUpdate and EndUpdate group the 60 additions into a single change notice.
    FItems->BeginUpdate();
    FItems->Clear();
    for (Integer row = 0; row < 6; ++row) {
        for (TColor color : kPalette[row]) {
            TColorBoxItem* item = FItems->Add();
            item->SetColor(color);
            item->SetColorBoxPos(kRowPos[row]);
        }
    }
    FItems->EndUpdate();
    // The old indexes may point at items that no longer exist, so both are cleared before the
    // layout is rebuilt.
    FItemIndex = FItemHot = -1;
    ArrangeItems();
}

// ---- The palette: layout and painting ----

void TCustomColorSelector::GetItemsRect(TRect& rect) {
    // The margin comes from the current ClientRect before ArrangeItems resizes the control. Only
    // Left and Top are used there.
    rect = ClientRect();
    rect.Left += FOffSetX;
    rect.Right -= FOffSetX;
    rect.Top += FOffSetY;
    rect.Bottom -= FOffSetY;
}

void TCustomColorSelector::GetColorBoxSize(TSize& size) {
    size = TSize{FColorBoxWidth, FColorBoxHeight};
}

// Places the boxes left to right in rows of FColumns, then fits the control around them. Example
// with the defaults (margin 4, box 12, gap 4, 10 columns) and the default palette: rows start at y
// 4, 20, 32, 44, 56 and 68, and the rightmost box is at x 148. That gives a size of 165 by 84.
void TCustomColorSelector::ArrangeItems() {
    const Integer count = FItems->Count();
    if (count == 0) {
        // With no items the control keeps a fixed 100 by 50 size and no rectangles are set.
        SetBounds(Left(), Top(), 100, 50);
        return;
    }
    // The boxes move, so the hot index would no longer match the mouse.
    FItemHot = -1;
    TSize size;
    GetColorBoxSize(size);
    TRect area;
    GetItemsRect(area);
    Integer x = area.Left, y = area.Top, column = 0, rightmost = area.Left;
    bool rowStandsAlone = false;
    for (Integer i = 0; i < count; ++i) {
        TColorBoxItem* item = FItems->Items(i);
        item->SetBoxRect(TRect(x, y, x + size.cx, y + size.cy));
        rightmost = std::max(rightmost, x);
        if (item->ColorBoxPos() == ipStandAlone && i != count - 1)
            rowStandsAlone = true;
        // Stopping at the last item keeps y and rightmost on the last row for the final size.
        if (i == count - 1)
            break;
        if (++column == FColumns) {
            // Joined rows (top, middle, bottom) follow each other directly; a row of single boxes keeps a
            // gap.
            y += size.cy + (rowStandsAlone ? FColumnGap : 0);
            x = area.Left;
            column = 0;
            rowStandsAlone = false;
        } else {
            x += size.cx + FColumnGap;
        }
    }
    // The trailing 1 matches the pixel that DrawColorBox frames reach past the right edge at Right
    // - 1.
    SetBounds(Left(), Top(), rightmost + size.cx + area.Left + 1, y + size.cy + area.Top);
    Invalidate();
}

Integer TCustomColorSelector::ItemAtPos(Integer x, Integer y) const {
    for (Integer i = 0; i < FItems->Count(); ++i) {
        TRect r = FItems->Items(i)->BoxRect();
        // The rectangles are half-open. The first box containing the point wins; -1 means none.
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return i;
    }
    return -1;
}

void TCustomColorSelector::InvalidateItem(Integer index) {
    if (index < 0 || index >= FItems->Count() || !HandleAllocated())
        return;
    // The repaint is deferred. The later Paint redraws inside this area, erased first because of
    // TRUE.
    RECT r = FItems->Items(index)->BoxRect();
    ::InvalidateRect(Handle(), &r, TRUE);
}

void TCustomColorSelector::DrawBoxNow(Integer index) {
    if (HandleAllocated())
        DrawColorBox(index, Canvas());
}

void TCustomColorSelector::DrawColorBox(Integer index, TCanvas* canvas) {
    if (index < 0 || index >= FItems->Count() || canvas == nullptr)
        return;
    TColorBoxItem* item = FItems->Items(index);
    const TRect r = item->BoxRect();
    if (r.IsEmpty())
        return;
    TColorBoxAppearance* look = FColorBoxAppearance.get();
    // Selected overrides hot because its colours are assigned second.
    TColor outer = look->BorderColor(), inner = clNone;
    const bool hot = index == FItemHot, selected = index == FItemIndex;
    if (hot) {
        outer = look->OuterBorderColorHot();
        inner = look->InnerBorderColorHot();
    }
    if (selected) {
        outer = look->OuterBorderColorSelected();
        inner = look->InnerBorderColorSelected();
    }
    canvas->Brush()->SetStyle(bsSolid);
    if (item->Color() != clNone) {
        // A clNone box is not filled and shows the panel colour underneath.
        canvas->Pen()->SetColor(item->Color());
        canvas->Brush()->SetColor(item->Color());
        canvas->Rectangle(r);
    }
    // A hot or selected box draws two frames, outer and one pixel in, and skips its position
    // lines.
    if (hot || selected) {
        canvas->Brush()->SetStyle(bsClear);
        if (outer != clNone) {
            canvas->Pen()->SetColor(outer);
            canvas->Rectangle(r);
        }
        if (inner != clNone) {
            canvas->Pen()->SetColor(inner);
            canvas->Rectangle(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        }
        canvas->Brush()->SetStyle(bsSolid);
        return;
    }
    canvas->Pen()->SetColor(look->BorderColor());
    // Right - 1 and Bottom - 1 keep the lines inside the box, in the same pixels Rectangle would
    // use.
    const Integer right = r.Right - 1, bottom = r.Bottom - 1;
    // ipTop leaves the bottom open, ipMiddle draws only the sides, and ipBottom closes the bottom.
    // Joined rows are placed with no gap, so their sides run on into one framed column.
    switch (item->ColorBoxPos()) {
    case ipStandAlone:
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(r);
        canvas->Brush()->SetStyle(bsSolid);
        break;
    case ipTop:
        canvas->MoveTo(r.Left, r.Bottom);
        canvas->LineTo(r.Left, r.Top);
        canvas->LineTo(right, r.Top);
        canvas->LineTo(right, r.Bottom);
        break;
    case ipMiddle:
        canvas->MoveTo(r.Left, r.Top);
        canvas->LineTo(r.Left, r.Bottom);
        canvas->MoveTo(right, r.Top);
        canvas->LineTo(right, r.Bottom);
        break;
    case ipBottom:
        canvas->MoveTo(r.Left, r.Top);
        canvas->LineTo(r.Left, bottom);
        canvas->LineTo(right, bottom);
        canvas->MoveTo(right, r.Top);
        canvas->LineTo(right, r.Bottom);
        break;
    }
}

void TCustomColorSelector::Paint() {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
    for (Integer i = 0; i < FItems->Count(); ++i)
        DrawColorBox(i, Canvas());
}

// ---- The palette: selection, mouse and keys ----

void TCustomColorSelector::SetItemIndex(Integer index) {
    // Negative indexes pass and mean no selection. An index past the end, or a disabled box,
    // leaves everything as it was.
    if (index >= FItems->Count() || (index >= 0 && !FItems->Items(index)->Enabled()))
        return;
    if (FItemIndex >= 0 && FItemIndex != index) {
        const Integer old = FItemIndex;
        // Cleared before invalidating, so the deferred repaint draws the old box unselected.
        FItemIndex = -1;
        InvalidateItem(old);
    }
    FItemIndex = index;
    // Deselecting keeps FSelectedColor and does not fire OnItemSelect.
    if (index < 0)
        return;
    FSelectedColor = FItems->Items(index)->Color();
    // Selecting the current index again redraws it and fires OnItemSelect again.
    DrawBoxNow(index);
    if (OnItemSelect)
        OnItemSelect(this);
}

void TCustomColorSelector::SetItemHot(Integer index) {
    // Unlike SetItemIndex, the same index returns early, so repeated mouse moves over one box do
    // nothing.
    if (index == FItemHot || index >= FItems->Count() || (index >= 0 && !FItems->Items(index)->Enabled()))
        return;
    if (FItemHot >= 0) {
        const Integer old = FItemHot;
        FItemHot = -1;
        InvalidateItem(old);
    }
    FItemHot = index;
    if (index >= 0)
        DrawBoxNow(index);
}

void TCustomColorSelector::SetSelectedColor(TColor value) {
    if (FSelectedColor == value)
        return;
    FSelectedColor = value;
    if (value == clNone)
        SetItemIndex(-1);
    // The first box of that exact colour is chosen. SetItemIndex then writes the same colour back.
    for (Integer i = 0; i < FItems->Count(); ++i) {
        if (FItems->Items(i)->Color() == value) {
            SetItemIndex(i);
            return;
        }
    }
    SetItemIndex(-1);
}

void TCustomColorSelector::SelectFirst() {
    if (FItems->Count() > 0)
        SetItemIndex(0);
}

void TCustomColorSelector::SelectLast() {
    if (FItems->Count() > 0)
        SetItemIndex(FItems->Count() - 1);
}

void TCustomColorSelector::SelectNext() {
    // From no selection (-1) this picks item 0. It does not skip disabled boxes: SetItemIndex
    // refuses them, so the selection stops there.
    if (FItemIndex + 1 < FItems->Count())
        SetItemIndex(FItemIndex + 1);
}

void TCustomColorSelector::SelectPrevious() {
    if (FItemIndex - 1 >= 0)
        SetItemIndex(FItemIndex - 1);
}

void TCustomColorSelector::HotNext() {
    if (FItemHot + 1 < FItems->Count())
        SetItemHot(FItemHot + 1);
}

void TCustomColorSelector::HotPrevious() {
    if (FItemHot - 1 >= 0)
        SetItemHot(FItemHot - 1);
}

void TCustomColorSelector::HandleKey(Word key, bool editorEnabled, bool droppedDown) {
    if (!Enabled())
        return;
    // Left and Right belong to a closed edit's caret when its editor is enabled.
    const bool arrowsForCaret = !droppedDown && editorEnabled;
    auto byRows = [&](Integer rows) {
        // With no selection the first box is picked. Otherwise the move is one column length per
        // row. Example with 10 columns: 15 goes to 25 on Down, while 5 on Up would be -5 and is
        // ignored.
        const Integer index = FItemIndex < 0 ? 0 : FItemIndex + rows * FColumns;
        if (index >= 0 && index < FItems->Count())
            SetItemIndex(index);
    };
    switch (key) {
    case VK_NEXT:
    case VK_END:
        SelectLast();
        break;
    case VK_PRIOR:
    case VK_HOME:
        SelectFirst();
        break;
    case VK_LEFT:
        if (!arrowsForCaret)
            SelectPrevious();
        break;
    case VK_RIGHT:
        if (!arrowsForCaret)
            SelectNext();
        break;
    case VK_UP:
        // While closed, Up and Down step one box, like Left and Right.
        if (droppedDown)
            byRows(-1);
        else
            SelectPrevious();
        break;
    case VK_DOWN:
        if (droppedDown)
            byRows(1);
        else
            SelectNext();
        break;
    default:
        break;
    }
}

void TCustomColorSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TAdvCustomColorSelectorPanel::MouseDown(button, shift, x, y);
    // IsEnabledItem filters out both -1 and disabled boxes. This panel fires no OnShouldHide on
    // release.
    const Integer index = ItemAtPos(x, y);
    if (IsEnabledItem(index))
        SetItemIndex(index);
}

void TCustomColorSelector::MouseMove(TShiftState shift, int x, int y) {
    TAdvCustomColorSelectorPanel::MouseMove(shift, x, y);
    const Integer index = ItemAtPos(x, y);
    // Leaving every enabled box clears the hot frame.
    SetItemHot(IsEnabledItem(index) ? index : -1);
}

void TCustomColorSelector::CMMouseLeave(TMessage& message) {
    TAdvCustomColorSelectorPanel::CMMouseLeave(message);
    // The mouse left the control, so no box can stay hot.
    SetItemHot(-1);
}
