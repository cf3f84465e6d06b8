// The binary cell stream: a rectangle of cells with their texts, property records and cell objects, as a
// sequence of carrier components, for the clipboard, cell drag and drop and the grid's bin files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/files/AdvGridFileSpan.h"
#include "grid/view/AdvGridCarriers.h"
#include "platform/framework/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The widths and heights a stream may give a line: a width of -1 is the framework's hidden line, and
// anything wider than this is taken for a corrupt head rather than laid out.
constexpr Integer MaxBinLineSize = 65535;

// part of 0..span as a percentage rounded half to even, kept within 0..100.
Integer BinProgress(Int64 part, Int64 span) {
    const double value = std::nearbyint(double(part) * 100.0 / double(std::max<Int64>(1, span)));
    return static_cast<Integer>(std::clamp(value, 0.0, 100.0));
}

String JoinSizes(Integer from, Integer to, const std::function<Integer(Integer)>& sizeOf) {
    String text;
    for (Integer i = from; i <= to; ++i) {
        if (i > from)
            text += u',';
        text += IntToStr(sizeOf(i));
    }
    return text;
}

// The first count entries of a comma list of sizes. A list with fewer entries or an entry out of range
// is a corrupt head; an entry that is no integer raises the conversion error.
std::vector<Integer> ParseSizes(const String& text, Integer count) {
    std::vector<Integer> sizes;
    sizes.reserve(static_cast<size_t>(count));
    size_t pos = 0;
    while (Integer(sizes.size()) < count) {
        if (pos > text.size())
            throw EAdvGridError(AdvGridErrors::FileCorrupt(u""));
        const size_t comma = std::min(text.find(u',', pos), text.size());
        const Integer size = StrToInt(text.substr(pos, comma - pos));
        if (size < -1 || size > MaxBinLineSize)
            throw EAdvGridError(AdvGridErrors::FileCorrupt(u""));
        sizes.push_back(size);
        pos = comma + 1;
    }
    return sizes;
}

// Reads the next carrier into component; a carrier's name means nothing to the grid, and an empty one
// lets the next carrier of the same kind be read into it.
void ReadCarrier(TReader& reader, TComponent& component) {
    reader.ReadRootComponent(&component);
    component.SetName(u"");
}

// The kinds whose object exists only when the cell object made it.
bool OwnsObjectKind(TCellType type) {
    switch (type) {
    case ctBitmap:
    case ctIcon:
    case ctRadio:
    case ctImages:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
        return true;
    default:
        return false;
    }
}

template <class T> T* ObjectAs(const TBaseCellGraphic& graphic) {
    return dynamic_cast<T*>(graphic.CellBitmap());
}

} // namespace

// ---- Writing

void TAdvStringGrid::SaveRectToBinStream(const TRect& Rect, TStream* Stream) {
    // One writer for the whole rectangle: every carrier is a root component of its own, with its signature.
    TWriter writer(*Stream, 4096);
    WriteBinHead(Rect, writer);
    ExportNotification(esExportStart, Rect.Top);
    Integer previous = -1;
    for (Integer r = Rect.Top; r <= Rect.Bottom; ++r) {
        ExportNotification(esExportNextRow, r);
        for (Integer c = Rect.Left; c <= Rect.Right; ++c)
            WriteBinCell(c, r, writer);
        FireFileProgress(BinProgress(Int64(r) - Rect.Top, Int64(Rect.Bottom) - Rect.Top), previous);
    }
    writer.FlushBuffer();
    ExportNotification(esExportDone, -1);
}

void TAdvStringGrid::SaveToBinStream(TStream* Stream) {
    SaveRectToBinStream(TRect(SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()), Stream);
}

void TAdvStringGrid::SaveToBinFile(const String& FileName) {
    TMemoryStream memory;
    SaveToBinStream(&memory);
    memory.SaveToFile(FileName);
}

void TAdvStringGrid::WriteBinHead(const TRect& Rect, TWriter& Writer) {
    TGridPropIO head(this);
    head.SetColCount(Rect.Right - Rect.Left + 1);
    head.SetRowCount(Rect.Bottom - Rect.Top + 1);
    head.SetColWidths(JoinSizes(Rect.Left, Rect.Right, [this](Integer c) { return ColWidths(c); }));
    head.SetRowHeights(JoinSizes(Rect.Top, Rect.Bottom, [this](Integer r) { return RowHeights(r); }));
    if (FSaveFixedCells)
        head.SetFullGrid(head.RowCount() == RowCount() && head.ColCount() == ColCount());
    else
        head.SetFullGrid(head.RowCount() == RowCount() - FixedRows() &&
                         head.ColCount() == ColCount() - FixedCols());
    // The receiver compares it with its own handle; a grid without a window is no paste source of its own.
    head.SetID(HandleAllocated() ? static_cast<Integer>(reinterpret_cast<std::uintptr_t>(WindowHandle()))
                                 : 0);
    Writer.WriteRootComponent(&head);
}

void TAdvStringGrid::WriteBinCell(Integer ACol, Integer ARow, TWriter& Writer) {
    const bool hasProp = CellPropsAssigned(ACol, ARow);
    WriteCellCarrier(Writer, ACol, ARow, GetCellEx(ACol, ARow), hasProp);
    if (!hasProp)
        return;

    // Only the property carrier takes the grid as its owner, for the grid's defaults; the others need no
    // owner, and a carrier per cell coming and going among the grid's components costs a notification
    // round each time.
    TGridCellPropIO props(this);
    props.SetCellProperties(GetCellProperties(ACol, ARow));
    TCellGraphic* source = GetCellGraphic(ACol, ARow);
    const TCellType type = source != nullptr ? GetCellType(ACol, ARow) : ctEmpty;
    // A bitmap or picture the cell only refers to belongs to its owner, who keeps it: it does not travel.
    props.SetHasGraphic(type != ctEmpty && (!OwnsObjectKind(type) || source->CellCreated()));
    Writer.WriteRootComponent(&props);
    if (!props.HasGraphic())
        return;

    TGridGraphicIO graphic(nullptr);
    TBaseCellGraphic& carried = *graphic.CellGraphic();
    carried.Assign(source);
    // The carrier's plain graphic has no comment fields, so the comment travels as a kind of its own.
    if (!source->CellComment().empty()) {
        carried.SetCellType(ctComment);
        carried.SetCellText(source->CellComment());
        carried.SetCellIndex(static_cast<Integer>(source->CommentColor()));
    }
    Writer.WriteRootComponent(&graphic);
    WriteBinCellObject(*source, carried.CellType(), Writer);
}

void TAdvStringGrid::WriteBinCellObject(const TCellGraphic& Source, TCellType CarriedType, TWriter& Writer) {
    switch (CarriedType) {
    case ctBitmap:
    case ctBitButton: {
        TGridBMPIO io(nullptr);
        if (auto* bitmap = ObjectAs<TBitmap>(Source))
            io.SetBitmap(bitmap);
        Writer.WriteRootComponent(&io);
        break;
    }
    case ctIcon: {
        TGridIconIO io(nullptr);
        if (Source.CellIcon() != nullptr)
            io.SetIcon(Source.CellIcon());
        Writer.WriteRootComponent(&io);
        break;
    }
    case ctRadio: {
        TGridSLIO io(nullptr);
        if (auto* strings = ObjectAs<TStrings>(Source))
            io.SetStrings(strings);
        Writer.WriteRootComponent(&io);
        break;
    }
    case ctImages: {
        TGridSLIO io(nullptr);
        if (auto* images = ObjectAs<TIntList>(Source))
            io.Strings()->SetCommaText(images->StrValue());
        Writer.WriteRootComponent(&io);
        break;
    }
    case ctPicture: {
        TGridPicIO io(nullptr);
        if (auto* picture = ObjectAs<TPicture>(Source))
            io.SetPicture(picture);
        Writer.WriteRootComponent(&io);
        break;
    }
    case ctFilePicture: {
        TGridFilePicIO io(nullptr);
        if (auto* picture = ObjectAs<TFilePicture>(Source))
            io.SetPicture(picture);
        Writer.WriteRootComponent(&io);
        break;
    }
    default:
        break;
    }
}

// ---- Reading

void TAdvStringGrid::LoadAtPointFromBinStream(TPoint Point, TStream* Stream) {
    gridfile::LoadWithinMemory(gridfile::LoadSubject(String()),
                               [&] { PlaceBinStreamAt(Point, Stream, BinPlacement::Load); });
}

void TAdvStringGrid::PlaceBinStreamAt(TPoint Point, TStream* Stream, BinPlacement Placement) {
    const Int64 start = Stream->Position();
    const BinStreamScan scan = ScanBinStream(*Stream);
    Stream->SetPosition(start);
    PlaceBinStream(Point, scan, Stream, Placement);
}

// The whole stream is read once before any cell changes, so that a stream that breaks off or does not
// hold together leaves the grid as it was. The texts of cells without properties are kept from that
// reading and placed from memory; a stream with properties is read again to place them.
TAdvStringGrid::BinStreamScan TAdvStringGrid::ScanBinStream(TStream& Stream) {
    BinStreamScan scan;
    scan.head = std::make_unique<TGridPropIO>(this);
    {
        TReader reader(Stream, 4096);
        ReadCarrier(reader, *scan.head);
    }
    scan.cellBytes = Stream.Size() - Stream.Position();
    // The head's counts size the list when the stream is long enough to carry that many cells: a list
    // grown cell by cell moves every text it holds each time it grows.
    const Int64 headCells =
        Int64(std::max<Integer>(scan.head->ColCount(), 0)) * std::max<Integer>(scan.head->RowCount(), 0);
    if (headCells <= scan.cellBytes / MinCellCarrierBytes)
        scan.plain.reserve(static_cast<size_t>(headCells));
    TReader reader(Stream, 4096);
    TGridCellIO cell(nullptr);
    while (reader.Remaining() >= 2) {
        cell.SetCell(u"");
        ReadCellCarrier(reader, cell);
        if (scan.cells.cells++ == 0)
            scan.cells.first = TPoint(cell.Col(), cell.Row());
        if (cell.HasProp()) {
            scan.plainOnly = false;
            std::vector<BinPlainCell>().swap(scan.plain);
            ReadBinCellProps(reader, TPoint(-1, -1));
        } else if (scan.plainOnly) {
            scan.plain.push_back({cell.Col(), cell.Row(), cell.Cell()});
        }
    }
    return scan;
}

void TAdvStringGrid::PlaceBinStream(TPoint Point, const BinStreamScan& Scan, TStream* Stream,
                                    BinPlacement Placement) {
    Int64 shiftCol = Int64(Point.X) - Scan.cells.first.X;
    Int64 shiftRow = Int64(Point.Y) - Scan.cells.first.Y;
    if (Scan.head->FullGrid()) {
        // Only a load at the origin makes the grid the stream's grid. Anywhere else the whole grid is a
        // block put into this grid: taking the stream's counts there would clear this grid's cells and
        // cut the block off where it was shifted past them.
        if (Placement == BinPlacement::Load && Point.X == 0 && Point.Y == 0) {
            ApplyBinHead(*Scan.head, Scan.cells);
            shiftCol = 0;
            shiftRow = 0;
        } else if (Placement != BinPlacement::Paste) {
            GrowForBinBlock(Point, *Scan.head, Scan.cells);
        }
    }
    if (!Scan.plainOnly) {
        // Past the head, which the scan already read.
        TGridPropIO head(nullptr);
        {
            TReader reader(*Stream, 4096);
            ReadCarrier(reader, head);
        }
        ReadBinCells(*Stream, true, shiftCol, shiftRow);
        return;
    }
    Int64 lastRow = -1;
    Integer progress = -1;
    for (const BinPlainCell& cell : Scan.plain) {
        const Int64 col = cell.col + shiftCol;
        const Int64 row = cell.row + shiftRow;
        // As ReadBinCells places them: a target outside the stored cells is dropped.
        if (col < 0 || col >= TotalColCount() || row < 0 || row >= RowCount())
            continue;
        SetCellEx(Integer(col), Integer(row), cell.text);
        if (row != lastRow) {
            lastRow = row;
            FireFileProgress(BinProgress(row, RowCount()), progress);
        }
    }
}

void TAdvStringGrid::LoadFromBinStream(TStream* Stream) {
    LoadAtPointFromBinStream(TPoint(0, 0), Stream);
    Integer nodes = 0;
    for (Integer r = FixedRows(); r < RowCount(); ++r)
        if (GetCellType(0, r) == ctNode)
            ++nodes;
    FNumNodes = nodes;
    if (nodes > 0)
        RepaintCol(0);
}

void TAdvStringGrid::LoadFromBinFile(const String& FileName) {
    TMemoryStream memory;
    memory.LoadFromFile(FileName);
    LoadFromBinStream(&memory);
}

// A whole-grid stream takes the source's counts and line sizes. Its cells sit at the source's indexes,
// which start at the source's fixed counts when its fixed cells were not saved, so the counts reach from
// 0 to the last carried cell and the sizes start at the first one: no carried row or column falls off.
void TAdvStringGrid::ApplyBinHead(const TGridPropIO& Head, const BinCellsScan& Scan) {
    const TPoint first = Scan.cells > 0 ? Scan.first : TPoint(0, 0);
    if (Head.ColCount() < 1 || Head.RowCount() < 1 || first.X < 0 || first.Y < 0 ||
        Int64(first.X) + Head.ColCount() > MaxFileColCount ||
        Int64(first.Y) + Head.RowCount() > MaxFileRowCount)
        throw EAdvGridError(AdvGridErrors::FileCorrupt(u""));
    const std::vector<Integer> widths = ParseSizes(Head.ColWidths(), Head.ColCount());
    const std::vector<Integer> heights = ParseSizes(Head.RowHeights(), Head.RowCount());

    Clear();
    SetRowCount(first.Y + Head.RowCount());
    SetColCount(first.X + Head.ColCount());
    for (Integer i = 0; i < Head.ColCount(); ++i)
        SetColWidths(first.X + i, widths[size_t(i)]);
    for (Integer i = 0; i < Head.RowCount(); ++i)
        SetRowHeights(first.Y + i, heights[size_t(i)]);
}

void TAdvStringGrid::GrowForBinBlock(TPoint Point, const TGridPropIO& Head, const BinCellsScan& Scan) {
    // The counts are foreign: they count only as far as the stream carries the cells they claim.
    const Int64 cols = Head.ColCount();
    const Int64 rows = Head.RowCount();
    if (cols < 1 || rows < 1 || cols * rows > Scan.cells || Point.X < 0 || Point.Y < 0)
        return;
    const Int64 needCols = std::min<Int64>(Int64(Point.X) + cols, MaxFileColCount);
    const Int64 needRows = std::min<Int64>(Int64(Point.Y) + rows, MaxFileRowCount);
    if (needCols > TotalColCount())
        SetColCount(ColCount() + Integer(needCols - TotalColCount()));
    if (needRows > RowCount())
        SetRowCount(Integer(needRows));
}

TAdvStringGrid::BinCellsScan TAdvStringGrid::ReadBinCells(TStream& Stream, bool Store, Int64 ShiftCol,
                                                          Int64 ShiftRow) {
    BinCellsScan scan;
    TReader reader(Stream, 4096);
    TGridCellIO cell(nullptr);
    Int64 lastRow = -1;
    Integer progress = -1;
    // Fewer than two bytes cannot hold another carrier: what is left is the end of the stream.
    while (reader.Remaining() >= 2) {
        cell.SetCell(u"");
        ReadCellCarrier(reader, cell);
        if (scan.cells++ == 0)
            scan.first = TPoint(cell.Col(), cell.Row());
        const Int64 col = cell.Col() + ShiftCol;
        const Int64 row = cell.Row() + ShiftRow;
        // A target outside the stored cells is read and dropped, never stored out of the grid's reach.
        const bool inside = Store && col >= 0 && col < TotalColCount() && row >= 0 && row < RowCount();
        const TPoint target(inside ? Integer(col) : -1, inside ? Integer(row) : -1);
        if (inside) {
            SetCellEx(target.X, target.Y, cell.Cell());
            if (row != lastRow) {
                lastRow = row;
                FireFileProgress(BinProgress(row, RowCount()), progress);
            }
        }
        if (cell.HasProp())
            ReadBinCellProps(reader, target);
    }
    return scan;
}

void TAdvStringGrid::ReadBinCellProps(TReader& Reader, TPoint Target) {
    const bool inside = Target.X >= 0;
    TGridCellPropIO props(this);
    if (inside)
        props.SetCellProperties(GetCellProperties(Target.X, Target.Y));
    ReadCarrier(Reader, props);
    if (inside) {
        TCellProperties& carried = *props.CellProperties();
        carried.SetOwnerCol(Target.X);
        carried.SetOwnerRow(Target.Y);
        GetCellProperties(Target.X, Target.Y)->Assign(&carried);
    }
    if (!props.HasGraphic())
        return;

    TGridGraphicIO graphic(nullptr);
    ReadCarrier(Reader, graphic);
    TBaseCellGraphic& carried = *graphic.CellGraphic();
    // The carrier owns nothing it could free: the object the kind names is read below.
    carried.SetCellCreated(false);
    const bool comment = carried.CellType() == ctComment;
    std::unique_ptr<TObject> object = ReadBinCellObject(Reader, carried.CellType(), Target);
    if (!inside)
        return;
    TCellGraphic* cellGraphic = CreateCellGraphic(Target.X, Target.Y);
    cellGraphic->Assign(&carried);
    if (comment) {
        cellGraphic->SetCellType(ctNone);
        cellGraphic->SetCellComment(carried.CellText());
        cellGraphic->SetCommentColor(static_cast<TColor>(carried.CellIndex()));
        cellGraphic->SetCellText(u"");
    }
    if (object != nullptr) {
        if (carried.CellType() == ctIcon)
            cellGraphic->SetCellIcon(static_cast<TIcon*>(object.release()));
        else
            cellGraphic->SetCellBitmap(object.release());
        cellGraphic->SetCellCreated(true);
    }
}

std::unique_ptr<TObject> TAdvStringGrid::ReadBinCellObject(TReader& Reader, TCellType Type, TPoint Target) {
    switch (Type) {
    case ctBitmap:
    case ctBitButton: {
        TGridBMPIO io(nullptr);
        ReadCarrier(Reader, io);
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->Assign(io.Bitmap());
        return bitmap;
    }
    case ctIcon: {
        TGridIconIO io(nullptr);
        ReadCarrier(Reader, io);
        auto icon = std::make_unique<TIcon>();
        icon->Assign(io.Icon());
        return icon;
    }
    case ctRadio: {
        TGridSLIO io(nullptr);
        ReadCarrier(Reader, io);
        auto strings = std::make_unique<TStringList>();
        strings->Assign(io.Strings());
        return strings;
    }
    case ctImages: {
        TGridSLIO io(nullptr);
        ReadCarrier(Reader, io);
        auto images = std::make_unique<TIntList>(Target.X, Target.Y);
        images->SetStrValue(io.Strings()->CommaText());
        images->OnChange = [this](TObject* Sender, Integer Col, Integer Row) {
            CellImagesChanged(Sender, Col, Row);
        };
        return images;
    }
    case ctPicture: {
        TGridPicIO io(nullptr);
        ReadCarrier(Reader, io);
        auto picture = std::make_unique<TPicture>();
        picture->Assign(io.Picture());
        return picture;
    }
    case ctFilePicture: {
        TGridFilePicIO io(nullptr);
        ReadCarrier(Reader, io);
        auto picture = std::make_unique<TFilePicture>();
        picture->Assign(io.Picture());
        return picture;
    }
    default:
        return nullptr;
    }
}
