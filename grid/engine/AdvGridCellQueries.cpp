// What a cell's content is and how much room it takes: emptiness, the size of the cell's object when the
// cell is measured or printed, where its in-cell control was drawn, its images, and the values of the
// mini-HTML form controls in its text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Convert.h"
#include "render/AsgHTMLE.h"

namespace {

// Every kind in this set is measured as one square of the control look's check size, in both the
// extent and the layout queries, whatever the cell's text.
const TCellTypes CheckKinds = {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox};

// The button size packed into FCellIndex: the width in the low 16 bits, the height in the high ones.
Integer PackedLow(Integer packed) {
    // The value is cast to unsigned before masking, so the width comes out as 0 .. 65535 even when
    // the packed value is negative. For example, 80 wide and 24 high packs as 80 + 24 * 65536 =
    // 1572944, whose low half is 80.
    return static_cast<Integer>(static_cast<Cardinal>(packed) & 0xFFFF);
}

Integer PackedHigh(Integer packed) {
    // Shifting the unsigned value keeps the sign from spreading into the height: 1572944 >> 16
    // gives 24.
    return static_cast<Integer>(static_cast<Cardinal>(packed) >> 16);
}

// An object before or after the text sits beside it on the same line, so its width adds to the
// cell's even when there is text.
bool IsBeside(const TCellGraphic& graphic) {
    return graphic.CellHAlign() == haBeforeText || graphic.CellHAlign() == haAfterText;
}

// An object under or above the text is stacked with it, so its height adds to the cell's even when
// there is text.
bool IsOver(const TCellGraphic& graphic) {
    return graphic.CellVAlign() == vaUnderText || graphic.CellVAlign() == vaAboveText;
}

// Without an image list the image kinds measure 0 x 0.
TPoint ImageListSize(TCustomImageList* images) {
    return images != nullptr ? TPoint(images->Width(), images->Height()) : TPoint(0, 0);
}

// The size of a radio list's options on the canvas: each option is its text and 12 pixels of button,
// stacked (vertical) or side by side; a vertical option is at least MinOptionHeight high.
TPoint RadioOptionsSize(TCanvas* canvas, const TCellGraphic& graphic, Integer MinOptionHeight) {
    // A missing list, or one that is not a string list, counts as zero options. With no options a
    // vertical list is 12 x 0.
    auto* options = dynamic_cast<TStrings*>(graphic.CellBitmap());
    const Integer count = options != nullptr ? options->Count() : 0;
    const Integer lineHeight = canvas->TextHeight(u"gh");
    // CellBoolean true places the options side by side. Three options 30, 40 and 50 pixels wide
    // give 42 + 52 + 62 = 156 pixels by one line.
    if (graphic.CellBoolean()) {
        Integer width = 0;
        for (Integer i = 0; i < count; ++i)
            width += canvas->TextWidth(options->Strings(i)) + 12;
        return TPoint(width, lineHeight);
    }
    Integer width = 12;
    for (Integer i = 0; i < count; ++i)
        width = std::max(width, canvas->TextWidth(options->Strings(i)) + 12);
    // Stacked, three options of 50 pixels at most, with MinOptionHeight 16 and a 13-pixel line,
    // measure 62 x 48.
    return TPoint(width, std::max(MinOptionHeight, lineHeight) * count);
}

TPoint MultiImageSize(const TCellGraphic& graphic, TCustomImageList* images) {
    auto* list = dynamic_cast<TIntList*>(graphic.CellBitmap());
    const Integer count = list != nullptr ? list->Count() : 0;
    const TPoint image = ImageListSize(images);
    // CellBoolean true lays the images out in a row: four 16 x 16 images give 64 x 16, otherwise
    // 16 x 64.
    return graphic.CellBoolean() ? TPoint(count * image.X, image.Y) : TPoint(image.X, count * image.Y);
}

// A scaled side, halves to the even neighbour.
Integer RoundSide(double value) {
    return static_cast<Integer>(Round(value));
}

} // namespace

// ---- The picture's drawn size

void TBaseCellGraphic::GetPictureSize(Integer cw, Integer rh, bool /*hastext*/, TPoint& Size) const {
    Integer w = 0;
    Integer h = 0;
    if (FCellType == ctPicture) {
        auto* picture = dynamic_cast<TPicture*>(FCellBitmap);
        w = picture != nullptr ? picture->Width() : 0;
        h = picture != nullptr ? picture->Height() : 0;
    } else if (FCellType == ctFilePicture) {
        auto* picture = dynamic_cast<TFilePicture*>(FCellBitmap);
        w = picture != nullptr ? picture->Width() : 0;
        h = picture != nullptr ? picture->Height() : 0;
    } else {
        return;
    }
    // The padding is taken once from each side of the area, so 100 x 50 with padding 4 becomes 96
    // x 46.
    cw -= FCellIndex;
    rh -= FCellIndex;
    // Fits the picture's aspect into the area, each factor limited to Limit.
    auto aspect = [&](double Limit) {
        // A zero picture side gives a factor of 1, which avoids dividing by zero.
        double fx = w > 0 ? static_cast<double>(cw) / w : 1;
        double fy = h > 0 ? static_cast<double>(rh) / h : 1;
        fx = std::min(fx, Limit);
        fy = std::min(fy, Limit);
        // The smaller factor decides. With a 40 x 20 picture in a 100 x 100 area, fx is 2.5 and fy
        // is 5, so the result is 100 x 50. When height limits, the height is the area's full rh.
        if (fx >= fy)
            Size = TPoint(RoundSide(w * fy), rh);
        else
            Size = TPoint(cw, RoundSide(h * fx));
    };
    // FCellAngle holds the stretch mode as its enumeration value.
    switch (FCellAngle) {
    case Stretch:
        Size = TPoint(cw, rh);
        break;
    case Shrink:
        // If either side is too large the picture is squeezed to the whole area and loses its
        // aspect. Otherwise it keeps its own size.
        Size = w > cw || h > rh ? TPoint(cw, rh) : TPoint(w, h);
        break;
    case StretchWithAspectRatio:
        aspect(std::numeric_limits<double>::infinity());
        break;
    case ShrinkWithAspectRatio:
        // A picture that fits keeps its size. One that does not is scaled down by factors capped
        // at 1, so it is never enlarged: 200 x 100 in 100 x 100 becomes 100 x 50.
        if (w <= cw && h <= rh)
            Size = TPoint(w, h);
        else
            aspect(1);
        break;
    default: // noStretch, and any value beyond the modes
        Size = TPoint(w, h);
        break;
    }
}

// ---- Kind and emptiness

bool TAdvStringGrid::GetCellEmpty(Integer ACol, Integer ARow) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    // Text is not considered: only a missing object, or an object of no kind with no comment,
    // makes the cell empty.
    return graphic == nullptr || (graphic->CellType() == ctNone && graphic->CellComment().empty());
}

// ---- Sizes

TPoint TAdvStringGrid::GetCellGraphicSize(Integer ACol, Integer ARow) {
    return GetCellGraphicExtent(ACol, ARow, 0);
}

TPoint TAdvStringGrid::GetCellGraphicExtent(Integer ACol, Integer ARow, Integer Reserve) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr)
        return TPoint(0, 0);
    const TCellType kind = graphic->CellType();
    // Whether the cell has text decides, for most kinds, whether the object's width or height adds
    // to the cell.
    const bool hasText = !GetCellEx(ACol, ARow).empty();
    const bool beside = IsBeside(*graphic);
    const bool over = IsOver(*graphic);
    TCanvas* canvas = Canvas();
    TPoint size(0, 0);
    bool widthExempt = false; // the width stays as the kind made it even when the object fills the cell

    if (kind == ctBitmap) {
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic->CellBitmap())) {
            // With text, a 16 x 16 bitmap at haLeft, vaTop adds 0 x 0, and the text alone sizes
            // the cell.
            size.X = beside || !hasText ? bitmap->Width() : 0;
            size.Y = over || !hasText ? bitmap->Height() : 0;
        }
    } else if (kind == ctIcon) {
        if (TIcon* icon = graphic->CellIcon()) {
            size.X = beside || !hasText ? icon->Width() : 0;
            // Unlike a bitmap's, an icon's height always counts.
            size.Y = icon->Height();
        }
    } else if (kind == ctImageList || kind == ctDataImage) {
        const TPoint image = ImageListSize(GetCellImageList(ACol, ARow));
        size.X = beside || !hasText ? image.X : 0;
        size.Y = over || !hasText ? image.Y : 0;
    } else if (CheckKinds.Contains(kind)) {
        size = TPoint(FControlLook->CheckSize(), FControlLook->CheckSize());
    } else if (kind == ctRadioButton) {
        size = TPoint(FControlLook->RadioSize(), FControlLook->RadioSize());
    } else if (kind == ctRadio) {
        // Stacked radio options are at least 16 pixels high each here. The layout query uses no
        // minimum.
        size = RadioOptionsSize(canvas, *graphic, 16);
    } else if (kind == ctImages) {
        size = MultiImageSize(*graphic, GetCellImageList(ACol, ARow));
    } else if (kind == ctPicture || kind == ctFilePicture) {
        const TPoint cell = CellSize(ACol, ARow);
        // The picture's area is the cell less one pixel, the total offsets, and Reserve, which is
        // taken from the height only.
        graphic->GetPictureSize(cell.X - 1 - XYOffsetTotalX(), cell.Y - 1 - XYOffsetTotalY() - Reserve,
                                hasText, size);
    } else if (kind == ctButton || kind == ctBitButton) {
        size = TPoint(PackedLow(graphic->CellIndex()), PackedHigh(graphic->CellIndex()));
        const String caption = graphic->CellText();
        if (!hasText) {
            if (graphic->CellHAlign() == haFull) {
                // The grid's font is set on the canvas first, so the caption is measured as it
                // will be drawn.
                canvas->Font()->Assign(Font());
                size.X = canvas->TextWidth(caption) + 4;
                // An empty caption leaves the width at 4 and not exempt, so the full-width step
                // below then widens the button to the whole cell.
                widthExempt = !caption.empty();
            }
        } else {
            // With text, a centred button adds no width. After that the button adds to one axis
            // only: width when stacked over or under the text, height otherwise.
            if (graphic->CellHAlign() == haCenter)
                size.X = 0;
            else if (graphic->CellHAlign() == haFull)
                size.X = canvas->TextWidth(caption) + 4;
            if (over)
                size.X = 0;
            else
                size.Y = 0;
        }
    } else if (kind == ctProgressPie) {
        size = TPoint(20, 20);
    } else if (kind == ctInterface) {
        IGridCellObject* cell = nullptr;
        // Supports fills cell when the object implements the interface. A zero width or height
        // then falls back to the whole cell's size.
        if (Supports(graphic->CellBitmap(), IID_IGridCellObject, cell))
            size = TPoint(cell->GetWidth(), cell->GetHeight());
        // An object that cannot tell its size takes the whole cell.
        if (cell == nullptr || size.X == 0 || size.Y == 0)
            size = CellSize(ACol, ARow);
    } else if (kind == ctShape) {
        size = TPoint(DefaultRowHeight() - 4, DefaultRowHeight() - 4);
    } else if (kind == ctRating) {
        // FCellAngle is the number of stars here, 18 pixels each: 5 stars make 90 x 16. The width
        // is exempt from full placement.
        size = TPoint(graphic->CellAngle() * 18, 16);
        widthExempt = true;
    }

    const bool fullWidth = graphic->CellHAlign() == haFull && !widthExempt;
    // Full placements override what the kind measured with the cell rectangle's height or width,
    // found through the displayed column.
    if (graphic->CellVAlign() == vaFull || fullWidth) {
        const TRect cell = CellRect(DisplColIndex(ACol), ARow);
        if (graphic->CellVAlign() == vaFull)
            size.Y = cell.Height();
        if (fullWidth)
            size.X = cell.Width();
    }
    return size;
}

// Sizes for laying out a drawn object. Unlike the extent, bitmaps and icons count both sides
// whatever the text, and pictures are fitted into the given Width x Height.
TPoint TAdvStringGrid::GetCellGraphicLayoutSize(Integer ACol, Integer ARow, Integer Width, Integer Height,
                                                Integer /*Reserved1*/, Integer /*Reserved2*/) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr)
        return TPoint(0, 0);
    const TCellType kind = graphic->CellType();
    TPoint size(0, 0);
    if (kind == ctBitmap) {
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic->CellBitmap()))
            size = TPoint(bitmap->Width(), bitmap->Height());
    } else if (kind == ctIcon) {
        if (TIcon* icon = graphic->CellIcon())
            size = TPoint(icon->Width(), icon->Height());
    } else if (kind == ctImageList) {
        const TPoint image = ImageListSize(GetCellImageList(ACol, ARow));
        const bool hasText = !GetCellEx(ACol, ARow).empty();
        // An image list image's width counts only beside the text or with no text; its height
        // always counts.
        size = TPoint(IsBeside(*graphic) || !hasText ? image.X : 0, image.Y);
    } else if (kind == ctDataImage) {
        size = ImageListSize(GetCellImageList(ACol, ARow));
    } else if (CheckKinds.Contains(kind)) {
        size = TPoint(FControlLook->CheckSize(), FControlLook->CheckSize());
    } else if (kind == ctRadioButton) {
        size = TPoint(FControlLook->RadioSize(), FControlLook->RadioSize());
    } else if (kind == ctNode || kind == ctProgressPie) {
        size = TPoint(20, 20);
    } else if (kind == ctRadio) {
        size = RadioOptionsSize(Canvas(), *graphic, 0);
    } else if (kind == ctImages) {
        size = MultiImageSize(*graphic, GetCellImageList(ACol, ARow));
    } else if (kind == ctPicture || kind == ctFilePicture) {
        graphic->GetPictureSize(Width, Height, false, size);
    } else if (kind == ctProgress || kind == ctXPProgress) {
        // A progress bar takes the full column width and row height.
        size = TPoint(ColWidths(DisplColIndex(ACol)), RowHeights(ARow));
    } else if (kind == ctButton || kind == ctBitButton) {
        size = TPoint(PackedLow(graphic->CellIndex()), PackedHigh(graphic->CellIndex()));
    } else if (kind == ctInterface) {
        IGridCellObject* cell = nullptr;
        // If the object lacks the interface the size stays 0 x 0, not the cell's size as in the
        // extent. A zero side is replaced by the cell's side alone.
        if (Supports(graphic->CellBitmap(), IID_IGridCellObject, cell)) {
            size = TPoint(cell->GetWidth(), cell->GetHeight());
            if (size.X == 0 || size.Y == 0) {
                const TRect rect = CellRect(DisplColIndex(ACol), ARow);
                if (size.X == 0)
                    size.X = rect.Width();
                if (size.Y == 0)
                    size.Y = rect.Height();
            }
        }
    } else if (kind == ctShape) {
        // The shape is a square that fills the row height less the vertical offset above and
        // below.
        const Integer side = RowHeights(ARow) - 2 * FXYOffset.Y;
        size = TPoint(side, side);
    }
    return size;
}

TRect TAdvStringGrid::GetCellControlRect(Integer ACol, Integer ARow) {
    // Negative indexes give an empty rectangle.
    if (ACol < 0 || ARow < 0)
        return TRect(0, 0, 0, 0);
    // ACol is a displayed column: the object is looked up by the real column, while CellRect takes
    // ACol as it is.
    TCellGraphic* graphic = GetCellGraphic(RealColIndex(ACol), ARow);
    if (graphic == nullptr)
        return TRect(0, 0, 0, 0);
    const TRect cell = CellRect(ACol, ARow);
    // Painting stores where it drew the control as x in the low and y in the high 16 bits; a value no
    // painter wrote reads as the cell's corner rather than overflowing.
    const double stored = graphic->CellValue();
    // The stored value is rounded, and its halves are split by the helpers below: 655370 gives x
    // 10 and y 10.
    const Integer offset = std::isfinite(stored) && std::fabs(stored) < 2147483647.0 ? RoundSide(stored) : 0;
    TRect rect;
    rect.Left = cell.Left + PackedLow(offset);
    rect.Top = cell.Top + PackedHigh(offset);
    // The control is as large as its packed size, for example 80 x 24 from the stored corner.
    rect.Right = rect.Left + PackedLow(graphic->CellIndex());
    rect.Bottom = rect.Top + PackedHigh(graphic->CellIndex());
    // Full placements span the whole cell on that axis, whatever was stored.
    if (graphic->CellVAlign() == vaFull) {
        rect.Top = cell.Top;
        rect.Bottom = cell.Bottom;
    }
    if (graphic->CellHAlign() == haFull) {
        rect.Left = cell.Left;
        rect.Right = cell.Right;
    }
    return rect;
}

// ---- Images

TCustomImageList* TAdvStringGrid::GetCellImageList(Integer /*ACol*/, Integer /*ARow*/) {
    // Every cell shares the grid's one image list. The column and row are not used.
    return FGridImages;
}

TIntList* TAdvStringGrid::GetCellImages(Integer ACol, Integer ARow) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    // Null unless the cell is of the multi-image kind.
    if (graphic == nullptr || graphic->CellType() != ctImages)
        return nullptr;
    return dynamic_cast<TIntList*>(graphic->CellBitmap());
}

Integer TAdvStringGrid::GetCellGraphicKey(Integer ACol, Integer ARow) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr)
        return -1;
    // References compare by their low 32 bits: a key only orders cells, it is never turned back.
    auto key = [](const void* object) {
        return static_cast<Integer>(static_cast<Cardinal>(reinterpret_cast<std::uintptr_t>(object)));
    };
    // Two cells sharing one bitmap or icon get the same key. Image list cells use their index, and
    // all other kinds give -1.
    switch (graphic->CellType()) {
    case ctBitmap:
        return key(graphic->CellBitmap());
    case ctIcon:
        return key(graphic->CellIcon());
    case ctImageList:
        return graphic->CellIndex();
    default:
        return -1;
    }
}

// ---- Form controls in the cell text

// The stored text of the cell's base cell, not the displayed one: display events and link markup must
// never be written back into the cell.
String TAdvStringGrid::GetCtrlVal(Integer ACol, Integer ARow, const String& ID) {
    // A cell inside a merged range reads its base cell's text.
    const TPoint base = BaseCell(ACol, ARow);
    String value;
    // A failed read gives an empty string, the same as an empty value.
    if (!ReadControlValue(GridCells(base.X, base.Y), ID, value))
        return String();
    return value;
}

void TAdvStringGrid::SetCtrlVal(Integer ACol, Integer ARow, const String& ID, const String& Value) {
    const TPoint base = BaseCell(ACol, ARow);
    String text = GridCells(base.X, base.Y);
    // The cell is written only when WriteControlValue reports success, and it is written through
    // SetCells.
    if (WriteControlValue(text, ID, Value))
        SetCells(base.X, base.Y, text);
}

// ---- The sort indicator's cell

bool TAdvStringGrid::IsSortIndicatorCell(Integer ACol, Integer ARow) {
    // No indicator is shown when it is switched off or when there is at most one row beyond the
    // fixed ones.
    if (!FSortSettings->Show() || RowCount() <= FixedRows() + 1)
        return false;
    // The bottom of the cell's vertical span must meet the sort row: a cell at row 0 with a span
    // of 1 matches sort row 1.
    return ARow + CellSpan(ACol, ARow).Y == FSortSettings->Row();
}
