// What the metafile player's files share: the player, which keeps the metafile's own mapping, objects
// and path, and draws what the records say on the destination DC in that DC's logical units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <variant>
#include <vector>

#include "platform/codecs/Image.h"
#include "platform/codecs/Metafile.h"
#include "platform/win32/wingdi.h"

namespace metafile {

using codecs::ByteSpan;

// A record's bytes; reads past the end answer 0, so a handler checks the size it needs once and the
// counts it is given against Fits.
class Record {
public:
    explicit Record(ByteSpan data) : FData(data) {}
    std::size_t Size() const { return FData.size(); }
    bool Fits(std::size_t offset, std::uint64_t count, std::size_t itemSize) const {
        return offset <= FData.size() && count <= (FData.size() - offset) / itemSize;
    }
    std::uint8_t U8(std::size_t at) const { return at < FData.size() ? FData[at] : 0; }
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(U8(at) | (U8(at + 1) << 8)); }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(U16(at)) | (static_cast<std::uint32_t>(U16(at + 2)) << 16);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    float F32(std::size_t at) const;
    // count bytes from offset, or an empty span when they do not fit.
    ByteSpan Bytes(std::size_t offset, std::size_t count) const {
        return Fits(offset, count, 1) ? FData.subspan(offset, count) : ByteSpan();
    }

private:
    ByteSpan FData;
};

struct PointD {
    double x = 0;
    double y = 0;
};

// x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy, as the GDI's XFORM.
struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    PointD Apply(double x, double y) const { return {x * m11 + y * m21 + dx, x * m12 + y * m22 + dy}; }
    // This transform followed by next.
    Xform Then(const Xform& next) const;
    bool AxisAligned() const { return m12 == 0 && m21 == 0; }
    double Determinant() const { return m11 * m22 - m12 * m21; }
};

struct PenSpec {
    UINT style = PS_SOLID;
    double width = 0; // logical units; 0 is one pixel whatever the scale
    COLORREF color = 0;
};
// A brush pattern read from a record: a mono pattern's pixels are 0 where the text colour paints and 1
// where the background colour does; a colour pattern's are 0x00RRGGBB, top row first; a pattern of
// palette indices holds positions in its table of indices (one past the table where a pixel names no
// entry), which the palette selected when it paints resolves.
// No brush pattern is larger: a brush tiles a small picture, and each selection copies it.
inline constexpr std::int64_t MaxPatternPixels = std::int64_t{1} << 20;
struct PatternSpec {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool monochrome = false;
    std::vector<WORD> paletteIndices; // patterns of palette indices only; at most 256
};
struct BrushSpec {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    ULONG_PTR hatch = 0;
    std::shared_ptr<const PatternSpec> pattern; // pattern brushes; shared, as the brush record is copied
};
struct FontSpec {
    LOGFONTW font{};
};
// A Windows metafile's region: rectangles in the metafile's logical units.
struct RegionSpec {
    std::vector<RECT> rects;
};
// A logical palette, which the metafile selects for its brushes of palette indices.
struct PaletteSpec {
    std::vector<PALETTEENTRY> entries; // never empty
};
// Objects a metafile creates that this player does not draw with (what it could not read) still take
// their slot, so that later indices find the right object.
struct OtherSpec {};
using ObjectSpec =
    std::variant<std::monostate, PenSpec, BrushSpec, FontSpec, RegionSpec, PaletteSpec, OtherSpec>;

// The pattern of a packed DIB split into its header with colour table and its bits, or null for one
// that does not read or is too large for a brush. A mono pattern must be 1 bit deep: its colour table
// is set aside, as the DC's text and background colours paint it.
std::shared_ptr<const PatternSpec> ReadPattern(ByteSpan info, ByteSpan bits, bool monochrome);
// The pattern of a DIB of 1, 4 or 8 bits whose colour table holds 16-bit palette indices, or null for
// one that does not read, whose table runs past info, or that is too large for a brush.
std::shared_ptr<const PatternSpec> ReadPalettePattern(ByteSpan info, ByteSpan bits);
// Splits a packed DIB after its header and colour table, as the header's depth and colours used say
// (a table of palette indices, DIB_PAL_COLORS, holds two bytes an entry); false when they do not fit
// in dib.
bool SplitPackedDib(ByteSpan dib, ByteSpan& info, ByteSpan& bits, UINT usage = DIB_RGB_COLORS);
// A palette record's entries (red, green, blue and flags, four bytes each) from offset, or none when
// the count is 0 or the entries run past the record.
std::optional<PaletteSpec> ReadPalette(const Record& record, std::size_t offset, std::size_t count);

enum class ArcKind { Arc, Pie, Chord };
// Where a DIB's source rectangle counts its rows from: StretchDIBits counts from a bottom-up DIB's
// last row, a blit from the source's top.
enum class SourceRows { FromBottom, FromTop };

class Player {
public:
    // Plays onto rect in dc's logical units, or with no rect (Windows metafiles only) through dc's own
    // mapping, which the records' window and viewport records then change.
    Player(HDC dc, const codecs::Metafile& file, const RECT* rect);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    HDC DC() const { return FDC; }

    // ---- Mapping: the metafile's map mode, window, viewport and world transform ----
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y);
    void SetWindowExt(double cx, double cy);
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double cx, double cy);
    void OffsetWindowOrg(double dx, double dy);
    void OffsetViewportOrg(double dx, double dy);
    void ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    void SetWorldTransform(const Xform& xform);
    void ModifyWorldTransform(const Xform& xform, DWORD mode);
    // A Windows metafile's viewport is the destination and stays so.
    void LockViewport() { FViewportLocked = true; }

    // ---- State ----
    void Save();
    void Restore(int relative);

    // ---- Objects ----
    void CreateObject(std::uint32_t index, ObjectSpec spec);
    // The lowest free slot (how Windows metafiles number their objects), or none when the table is full.
    std::optional<std::uint32_t> FreeSlot();
    void SelectObject(std::uint32_t index);
    void SelectStockObject(int stock);
    // The palette object at index (or the stock default palette) into the DC, where brushes of palette
    // indices find their colours.
    void SelectPalette(std::uint32_t index);
    void DeleteObject(std::uint32_t index);

    // ---- Lines and shapes, in the metafile's logical units ----
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Polyline(std::span<const PointD> points);
    void PolylineTo(std::span<const PointD> points);
    void PolyBezier(std::span<const PointD> points);
    void PolyBezierTo(std::span<const PointD> points);
    void Polygon(std::span<const PointD> points);
    void PolyPolygon(std::span<const PointD> points, std::span<const std::uint32_t> counts);
    void PolyPolyline(std::span<const PointD> points, std::span<const std::uint32_t> counts);
    void Rectangle(double left, double top, double right, double bottom);
    void RoundRect(double left, double top, double right, double bottom, double width, double height);
    void Ellipse(double left, double top, double right, double bottom);
    void Arc(ArcKind kind, double left, double top, double right, double bottom, PointD start, PointD end);
    void SetPixel(double x, double y, COLORREF color);
    void PatBlt(double x, double y, double width, double height, DWORD rop);

    // ---- Paths ----
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void SelectClipPath(int mode);

    // ---- Clipping ----
    void IntersectClipRect(double left, double top, double right, double bottom);
    void ExcludeClipRect(double left, double top, double right, double bottom);
    // Rectangles in the reference device's pixels (an enhanced metafile's regions); none with RGN_COPY
    // goes back to the clip the playing started with.
    void SelectClipRects(std::span<const RECT> rects, int mode);
    // A Windows metafile's region object as the clip; a slot that holds no region leaves the clip.
    void SelectClipRegion(std::uint32_t region);
    void OffsetClip(double dx, double dy);

    // ---- Regions of Windows metafiles, by object index ----
    void FillRegion(std::uint32_t region, std::uint32_t brush);
    void FrameRegion(std::uint32_t region, std::uint32_t brush, double width, double height);
    void InvertRegion(std::uint32_t region);
    void PaintRegion(std::uint32_t region);

    // ---- Text and bitmaps ----
    void SetTextAlign(UINT align);
    // dx: the advance of each character in logical units, pairs with ETO_PDY; empty for none.
    void TextOut(double x, double y, UINT options, const RECT* rect, std::u16string_view text,
                 std::span<const std::int32_t> dx);
    // Draws a packed DIB (info header and colour table in info, bits in bits) into the destination
    // rectangle, turned with the page when it is; the source rectangle is in the DIB's pixels. Combined
    // by rop, or alpha-blended when blend is given.
    void DrawDib(double x, double y, double width, double height, int xSrc, int ySrc, int srcWidth,
                 int srcHeight, ByteSpan info, ByteSpan bits, DWORD rop, SourceRows rows,
                 const BLENDFUNCTION* blend = nullptr);

private:
    struct MappingState {
        int mapMode = MM_TEXT;
        PointD windowOrg{0, 0};
        PointD windowExt{1, 1};
        PointD viewportOrg{0, 0};
        PointD viewportExt{1, 1};
        Xform world;
        PointD position; // the current position, in logical units
        UINT textAlign = TA_LEFT | TA_TOP;
    };
    struct Figure {
        std::vector<PointD> points; // destination logical units
        bool closed = false;
    };

    void MapFrame(const RECT& rect);
    void MapBox(const RECT& rect);
    void TakeMapping();
    void UpdateTransform();
    PointD Map(double x, double y) const { return FTransform.Apply(x, y); }
    PointD Map(PointD p) const { return FTransform.Apply(p.x, p.y); }
    static POINT Round(PointD p);
    RECT MappedBox(double left, double top, double right, double bottom) const;
    double LengthScale() const;

    // Drawing in destination units, or into the path while one is being made.
    void EmitPolyline(std::vector<PointD> points, bool continues);
    void EmitPolygons(const std::vector<std::vector<PointD>>& polygons);
    static void AppendBezier(std::vector<PointD>& out, PointD p0, PointD p1, PointD p2, PointD p3);
    static std::vector<PointD> EllipsePoints(double left, double top, double right, double bottom,
                                             double from, double sweep);
    void DrawOrPathShape(std::vector<PointD> logicalOutline);
    HGDIOBJ Realize(const ObjectSpec& spec) const;
    void Selected(int kind, HGDIOBJ made);
    void ClipToStart();
    static BITMAPINFO PartInfo(int width, int height);
    // The part of image from (left, top) drawn onto the parallelogram of the destination's corners.
    void DrawTurnedPart(const codecs::Image& image, int left, int top, int width, int height,
                        std::uint32_t keep, const POINT (&corners)[3], DWORD rop, const BLENDFUNCTION* blend);
    // The region object at index in destination logical units (device units for a clip), or null for
    // a slot that holds none. The caller deletes it.
    HRGN RegionOf(std::uint32_t index, bool device) const;
    // A parallelogram of destination logical points as a region, in device units when asked.
    HRGN PolygonRegion(std::span<const PointD> corners, bool device) const;
    void ClipToPolygon(std::span<const PointD> corners, int mode);
    const BrushSpec* BrushAt(std::uint32_t index) const;
    // The text through the DC at origin, moving the metafile's position past it when the text align asks.
    void DrawText(POINT origin, UINT options, const RECT* box, std::u16string_view text, const INT* advance);
    // The box of text on a turned or sheared page, as the page turns it: painted in the background
    // colour, and as the clip of the text drawn next (which the caller undoes with RestoreDC).
    void PaintTurnedTextBox(std::span<const PointD> corners);
    bool ClipToTurnedTextBox(std::span<const PointD> corners);

    HDC FDC;
    const codecs::Metafile& FFile;
    Xform FDeviceToDest;     // an enhanced metafile's reference device pixels to destination logical units
    PointD FReferencePixels; // the reference device's size, for the metric map modes
    PointD FReferenceMillimeters;
    MappingState FState;
    std::vector<MappingState> FSaved;
    bool FViewportLocked = false;
    Xform FTransform; // logical units to destination logical units
    int FOuterSave = 0;
    HRGN FStartClip = nullptr; // the clip the DC had when playing began, or null for none

    std::vector<ObjectSpec> FObjects;
    std::optional<std::set<std::uint32_t>> FFreeSlots; // kept once FreeSlot is first asked
    HGDIOBJ FRealized[4] = {};     // the pen, brush, font and palette this player made and selected last
    std::vector<HGDIOBJ> FRetired; // made objects that a saved DC state may still hold

    bool FInPath = false;
    std::vector<Figure> FPath;
};

} // namespace metafile
