// The records of enhanced metafiles, each read within its own size and played through the player.
#include <string>

#include "platform/win32/metafile_private.h"

namespace metafile {

namespace {

// Record types.
enum : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_SELECTPALETTE = 48,
    EMR_CREATEPALETTE = 49,
    EMR_LINETO = 54,
    EMR_SETARCDIRECTION = 57,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_ALPHABLEND = 114,
};

// The points of a poly record: a count at offset 24 and the points after it, 32-bit or 16-bit.
std::vector<PointD> Points(const Record& r, std::size_t countAt, std::uint32_t count, bool small) {
    // Points start four bytes after the count field, with four bytes for a 16-bit x,y pair and
    // eight for a 32-bit one; for example, countAt 24, count 3 and small give points at 28, 32 and
    // 36, which need 12 bytes from offset 28. If the run does not fit, the result is empty, and
    // callers detect this by comparing its size with count.
    const std::size_t first = countAt + 4, size = small ? 4 : 8;
    if (!r.Fits(first, count, size))
        return {};
    std::vector<PointD> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i * size;
        points[i] = small ? PointD{static_cast<double>(r.I16(at)), static_cast<double>(r.I16(at + 2))}
                          : PointD{static_cast<double>(r.I32(at)), static_cast<double>(r.I32(at + 4))};
    }
    return points;
}

void PlayPoly(Player& player, const Record& r, std::uint32_t type, bool small) {
    // Twenty-eight bytes reach the end of the count at offset 24; nothing before offset 24 is read
    // here.
    if (r.Size() < 28)
        return;
    const std::uint32_t count = r.U32(24);
    std::vector<PointD> points = Points(r, 24, count, small);
    // The zero check is needed because a zero count gives an empty vector whose size still equals
    // count, and that would pass the first test.
    if (points.size() != count || count == 0)
        return;
    // The 32-bit and 16-bit forms of each shape share one call; only the point size read by Points
    // differs between them.
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
        player.PolyBezier(points);
        break;
    case EMR_POLYGON:
    case EMR_POLYGON16:
        player.Polygon(points);
        break;
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
        player.Polyline(points);
        break;
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
        player.PolyBezierTo(points);
        break;
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16:
        player.PolylineTo(points);
        break;
    default:
        break;
    }
}

// Several polygons or polylines: their count, the total of points, each one's count, then the points;
// the counts must add up to the total.
void PlayPolyPoly(Player& player, const Record& r, bool polygon, bool small) {
    // Thirty-two bytes cover the polygon count at 24 and the point total at 28.
    if (r.Size() < 32)
        return;
    const std::uint32_t polys = r.U32(24), total = r.U32(28);
    if (!r.Fits(32, polys, 4))
        return;
    std::vector<std::uint32_t> counts(polys);
    // The sum is kept in 64 bits, so per-shape counts cannot wrap around and appear to match
    // total.
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < polys; ++i) {
        counts[i] = r.U32(32 + i * 4);
        sum += counts[i];
    }
    if (sum != total)
        return;
    // Passing 28 + 4·polys as the count offset puts the first point right after the per-shape
    // counts, because Points adds 4; for example, polys 2 gives counts at 32 and 36 and points
    // from 40.
    std::vector<PointD> points = Points(r, 28 + 4 * static_cast<std::size_t>(polys), total, small);
    if (points.size() != total)
        return;
    if (polygon)
        player.PolyPolygon(points, counts);
    else
        player.PolyPolyline(points, counts);
}

Xform XformAt(const Record& r, std::size_t at) {
    // Reads six consecutive 32-bit floats from at. EMR_SETWORLDTRANSFORM therefore needs 8 + 24 =
    // 32 bytes, and EMR_MODIFYWORLDTRANSFORM needs four more for the mode that follows at 32.
    return Xform{r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}

void CreatePen(Player& player, const Record& r) {
    // The object index is at 8, the style at 12, the width at 16 and the colour at 24; 28 bytes
    // cover the colour, and offset 20 is not read.
    if (r.Size() < 28)
        return;
    PenSpec pen;
    pen.style = r.U32(12);
    // PS_COSMETIC pens are a pixel wide whatever their width says.
    pen.width = r.I32(16);
    pen.color = r.U32(24);
    player.CreateObject(r.U32(8), pen);
}

void ExtCreatePen(Player& player, const Record& r) {
    // The style is at 28, the width at 32, the brush style at 36 and the colour at 40.
    if (r.Size() < 52)
        return;
    PenSpec pen;
    const std::uint32_t style = r.U32(28);
    pen.style = style;
    // Only a geometric pen takes the stored width; every other pen is given width 0.
    pen.width = (style & PS_GEOMETRIC) ? static_cast<double>(r.U32(32)) : 0.0;
    pen.color = r.U32(40);
    // A pen whose brush style is BS_NULL is turned into a PS_NULL pen, whatever its style field
    // said.
    if (r.U32(36) == BS_NULL)
        pen.style = PS_NULL;
    player.CreateObject(r.U32(8), pen);
}

void CreateBrush(Player& player, const Record& r) {
    if (r.Size() < 24)
        return;
    // The three 32-bit fields at 12, 16 and 20 are passed through unchanged, with no pattern
    // attached.
    player.CreateObject(r.U32(8), BrushSpec{r.U32(12), r.U32(16), r.U32(20), nullptr});
}

// The bitmap of a blit record: its info header and colour table at one offset and its bits at another,
// both within the record.
bool DibOf(const Record& r, std::size_t infoAt, ByteSpan& info, ByteSpan& bits) {
    // Four 32-bit fields start at infoAt: the header's offset and size, then the bits' offset and
    // size. Both offsets are measured from the start of the record.
    const std::uint32_t infoOffset = r.U32(infoAt), infoSize = r.U32(infoAt + 4);
    const std::uint32_t bitsOffset = r.U32(infoAt + 8), bitsSize = r.U32(infoAt + 12);
    // A zero-size header is rejected. On failure, info and bits are left untouched.
    if (infoSize == 0 || !r.Fits(infoOffset, infoSize, 1) || !r.Fits(bitsOffset, bitsSize, 1))
        return false;
    info = r.Bytes(infoOffset, infoSize);
    bits = r.Bytes(bitsOffset, bitsSize);
    return true;
}

// A brush of a DIB pattern: its usage, then where its header and bits lie in the record. A mono
// brush's 1-bit pattern takes the DC's text and background colours; a colour one keeps its own.
// A record that does not read leaves its slot empty, so that selecting it keeps the brush selected.
void CreatePatternBrush(Player& player, const Record& r, bool monochrome) {
    // Twelve bytes reach the object index at 8. The usage field at 12 and the four DIB fields from
    // 16 need 32 bytes, which is checked before DibOf.
    if (r.Size() < 12)
        return;
    ByteSpan info, bits;
    std::shared_ptr<const PatternSpec> pattern;
    if (r.Size() >= 32 && DibOf(r, 16, info, bits)) {
        // A colour pattern's palette indices take their colours from the palette selected when it paints.
        if (monochrome || r.U32(12) == DIB_RGB_COLORS)
            pattern = ReadPattern(info, bits, monochrome);
        else if (r.U32(12) == DIB_PAL_COLORS)
            pattern = ReadPalettePattern(info, bits);
    }
    if (!pattern) {
        player.CreateObject(r.U32(8), OtherSpec{});
        return;
    }
    // The two numeric fields are 0 because the pattern alone carries the brush's look.
    BrushSpec brush{monochrome ? BS_PATTERN : BS_DIBPATTERN, 0, 0, std::move(pattern)};
    player.CreateObject(r.U32(8), std::move(brush));
}

// A logical palette: its index, then its version, entry count and entries.
void CreatePalette(Player& player, const Record& r) {
    if (r.Size() < 12)
        return;
    // The version is at 12 and the entry count at 14, and the entries begin at 16. A record too
    // short or an entry run that does not read still fills the index with a placeholder, so later
    // selects and deletes of that index find an object.
    std::optional<PaletteSpec> palette = r.Size() >= 16 ? ReadPalette(r, 16, r.U16(14)) : std::nullopt;
    if (palette)
        player.CreateObject(r.U32(8), std::move(*palette));
    else
        player.CreateObject(r.U32(8), OtherSpec{});
}

void CreateFont(Player& player, const Record& r) {
    // The 92 bytes from offset 12 are five 32-bit fields (20 bytes), eight single-byte fields (8
    // bytes) and 32 UTF-16 face-name characters (64 bytes).
    constexpr std::size_t LogFontSize = 92;
    if (r.Size() < 12 + LogFontSize)
        return;
    FontSpec font;
    LOGFONTW& f = font.font;
    f.lfHeight = r.I32(12);
    f.lfWidth = r.I32(16);
    f.lfEscapement = r.I32(20);
    f.lfOrientation = r.I32(24);
    f.lfWeight = r.I32(28);
    f.lfItalic = r.U8(32);
    f.lfUnderline = r.U8(33);
    f.lfStrikeOut = r.U8(34);
    f.lfCharSet = r.U8(35);
    f.lfOutPrecision = r.U8(36);
    f.lfClipPrecision = r.U8(37);
    f.lfQuality = r.U8(38);
    f.lfPitchAndFamily = r.U8(39);
    for (std::size_t i = 0; i < LF_FACESIZE; ++i)
        f.lfFaceName[i] = static_cast<WCHAR>(r.U16(40 + 2 * i));
    // The last character is overwritten with 0, so a face name that fills all 32 characters still
    // ends within the array.
    f.lfFaceName[LF_FACESIZE - 1] = 0;
    player.CreateObject(r.U32(8), font);
}

// A clip region's data: a 32-byte header with its rectangle count, then the rectangles.
void SelectClipRegion(Player& player, const Record& r) {
    if (r.Size() < 16)
        return;
    // The data size is at 8 and the mode at 12, and the region data starts at 16.
    const std::uint32_t dataSize = r.U32(8);
    const int mode = r.I32(12);
    if (mode < RGN_AND || mode > RGN_COPY)
        return;
    if (dataSize < 32 || !r.Fits(16, dataSize, 1)) {
        // Region data that is missing or shorter than its header still selects an empty rectangle
        // list in the given mode, rather than skipping the record.
        player.SelectClipRects({}, mode);
        return;
    }
    // The rectangle count is the third 32-bit field of the region header.
    const std::uint32_t count = r.U32(16 + 8);
    // The rectangles must lie both within the record and within the declared data size; for
    // example, count 2 needs 32 + 2·16 = 64 ≤ dataSize and reads rectangles at 48 and 64.
    if (!r.Fits(48, count, 16) || 32 + std::uint64_t{count} * 16 > dataSize)
        return;
    std::vector<RECT> rects(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 48 + i * 16;
        rects[i] = RECT{r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12)};
    }
    // A header that declares no rectangles selects nothing, unlike the case of missing data above.
    if (!rects.empty())
        player.SelectClipRects(rects, mode);
}

void TextOut(Player& player, const Record& r, bool wide) {
    // The reference point is at 36 and 40, the character count at 44, the text offset at 48, the
    // options at 52, the rectangle at 56 through 68 and the advances offset at 72. Seventy-six
    // bytes cover all of these.
    if (r.Size() < 76)
        return;
    const double x = r.I32(36), y = r.I32(40);
    const std::uint32_t count = r.U32(44), textAt = r.U32(48), options = r.U32(52);
    const RECT rect{r.I32(56), r.I32(60), r.I32(64), r.I32(68)};
    const std::uint32_t dxAt = r.U32(72);
    if (!r.Fits(textAt, count, wide ? 2 : 1))
        return;
    std::u16string text(count, u'\0');
    for (std::size_t i = 0; i < count; ++i)
        // Narrow text is taken as Latin-1, the code page such records were written in here.
        text[i] =
            wide ? static_cast<char16_t>(r.U16(textAt + 2 * i)) : static_cast<char16_t>(r.U8(textAt + i));
    std::vector<std::int32_t> dx;
    // With ETO_PDY each character has an x and a y advance, so 3 characters need 6 values.
    const std::uint64_t advances = (options & ETO_PDY) ? std::uint64_t{count} * 2 : count;
    // A zero offset, or advances that do not fit in the record, leave dx empty; the text is still
    // drawn.
    if (dxAt != 0 && r.Fits(dxAt, advances, 4)) {
        dx.resize(static_cast<std::size_t>(advances));
        for (std::size_t i = 0; i < dx.size(); ++i)
            dx[i] = r.I32(dxAt + 4 * i);
    }
    // The rectangle is handed on only when ETO_OPAQUE or ETO_CLIPPED asks for it, and only those
    // flags, ETO_PDY and ETO_RTLREADING pass through in the options.
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    player.TextOut(x, y, options & (ETO_OPAQUE | ETO_CLIPPED | ETO_PDY | ETO_RTLREADING),
                   hasRect ? &rect : nullptr, text, dx);
}

void BitBlt(Player& player, const Record& r, bool stretch) {
    // The DIB fields at 84 through 99 end at 100; a stretching blit adds its source width and
    // height at 100 and 104, for 108.
    if (r.Size() < (stretch ? 108u : 100u))
        return;
    const double x = r.I32(24), y = r.I32(28), width = r.I32(32), height = r.I32(36);
    const DWORD rop = r.U32(40);
    ByteSpan info, bits;
    // Offset 88 is the header-size field of the DIB fields at 84, so a zero there means the record
    // carries no bitmap.
    if (r.U32(88) == 0) {
        // No source: the blit only paints with the brush.
        player.PatBlt(x, y, width, height, rop);
        return;
    }
    if (!DibOf(r, 84, info, bits))
        return;
    // A plain blit copies a source area the same size as its destination.
    const int srcWidth = stretch ? r.I32(100) : static_cast<int>(width);
    const int srcHeight = stretch ? r.I32(104) : static_cast<int>(height);
    player.DrawDib(x, y, width, height, r.I32(44), r.I32(48), srcWidth, srcHeight, info, bits, rop,
                   SourceRows::FromTop);
}

// An alpha blend: laid out as a stretching blit, with the blend function where the raster operation is.
void AlphaBlend(Player& player, const Record& r) {
    if (r.Size() < 108)
        return;
    ByteSpan info, bits;
    // The four blend bytes sit at 40 through 43, where a blit keeps its raster operation.
    const BLENDFUNCTION blend{r.U8(40), r.U8(41), r.U8(42), r.U8(43)};
    // Only source-over blends with a DIB_RGB_COLORS usage (at 80) are drawn; any other blend is
    // skipped.
    if (blend.BlendOp != AC_SRC_OVER || !DibOf(r, 84, info, bits) || r.U32(80) != DIB_RGB_COLORS)
        return;
    // SRCCOPY is passed as the raster operation, and the blend function is passed separately.
    player.DrawDib(r.I32(24), r.I32(28), r.I32(32), r.I32(36), r.I32(44), r.I32(48), r.I32(100), r.I32(104),
                   info, bits, SRCCOPY, SourceRows::FromTop, &blend);
}

void StretchDIBits(Player& player, const Record& r) {
    // The destination origin is at 24 and 28 and the source rectangle at 32 through 44. The DIB
    // fields follow at 48, the usage at 64, the raster operation at 68, and the destination size
    // at 72 and 76.
    if (r.Size() < 80)
        return;
    ByteSpan info, bits;
    if (!DibOf(r, 48, info, bits) || r.U32(64) != DIB_RGB_COLORS)
        return;
    player.DrawDib(r.I32(24), r.I32(28), r.I32(72), r.I32(76), r.I32(32), r.I32(36), r.I32(40), r.I32(44),
                   info, bits, r.U32(68), SourceRows::FromBottom);
}

void PlayRecord(Player& player, const Record& r, std::uint32_t type) {
    // Modes and colours that need no player state are set straight on the DC; everything the
    // player tracks goes through the player.
    HDC dc = player.DC();
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
        PlayPoly(player, r, type, false);
        break;
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
        PlayPoly(player, r, type, true);
        break;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
        PlayPolyPoly(player, r, type == EMR_POLYPOLYGON, false);
        break;
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
        PlayPolyPoly(player, r, type == EMR_POLYPOLYGON16, true);
        break;
    case EMR_SETWINDOWEXTEX:
        player.SetWindowExt(r.I32(8), r.I32(12));
        break;
    case EMR_SETWINDOWORGEX:
        player.SetWindowOrg(r.I32(8), r.I32(12));
        break;
    case EMR_SETVIEWPORTEXTEX:
        player.SetViewportExt(r.I32(8), r.I32(12));
        break;
    case EMR_SETVIEWPORTORGEX:
        player.SetViewportOrg(r.I32(8), r.I32(12));
        break;
    case EMR_SCALEVIEWPORTEXTEX:
        player.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_SCALEWINDOWEXTEX:
        player.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_SETMAPMODE:
        player.SetMapMode(r.I32(8));
        break;
    case EMR_SETWORLDTRANSFORM:
        // Records shorter than the fields they need are skipped without any effect.
        if (r.Size() >= 32)
            player.SetWorldTransform(XformAt(r, 8));
        break;
    case EMR_MODIFYWORLDTRANSFORM:
        if (r.Size() >= 36)
            player.ModifyWorldTransform(XformAt(r, 8), r.U32(32));
        break;
    case EMR_SETPIXELV:
        if (r.Size() >= 20)
            player.SetPixel(r.I32(8), r.I32(12), r.U32(16));
        break;
    case EMR_SETBKMODE:
        SetBkMode(dc, r.I32(8));
        break;
    case EMR_SETPOLYFILLMODE:
        SetPolyFillMode(dc, r.I32(8));
        break;
    case EMR_SETROP2:
        SetROP2(dc, r.I32(8));
        break;
    case EMR_SETSTRETCHBLTMODE:
        SetStretchBltMode(dc, r.I32(8));
        break;
    case EMR_SETTEXTALIGN:
        player.SetTextAlign(r.U32(8));
        break;
    case EMR_SETTEXTCOLOR:
        if (r.Size() >= 12)
            SetTextColor(dc, r.U32(8));
        break;
    case EMR_SETBKCOLOR:
        if (r.Size() >= 12)
            SetBkColor(dc, r.U32(8));
        break;
    case EMR_SETARCDIRECTION:
        SetArcDirection(dc, r.I32(8));
        break;
    case EMR_MOVETOEX:
        if (r.Size() >= 16)
            player.MoveTo(r.I32(8), r.I32(12));
        break;
    case EMR_LINETO:
        if (r.Size() >= 16)
            player.LineTo(r.I32(8), r.I32(12));
        break;
    case EMR_EXCLUDECLIPRECT:
        if (r.Size() >= 24)
            player.ExcludeClipRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_INTERSECTCLIPRECT:
        if (r.Size() >= 24)
            player.IntersectClipRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_SAVEDC:
        player.Save();
        break;
    case EMR_RESTOREDC:
        if (r.Size() >= 12)
            player.Restore(r.I32(8));
        break;
    case EMR_SELECTOBJECT:
        if (r.Size() >= 12)
            player.SelectObject(r.U32(8));
        break;
    case EMR_DELETEOBJECT:
        if (r.Size() >= 12)
            player.DeleteObject(r.U32(8));
        break;
    case EMR_CREATEPEN:
        CreatePen(player, r);
        break;
    case EMR_EXTCREATEPEN:
        ExtCreatePen(player, r);
        break;
    case EMR_CREATEBRUSHINDIRECT:
        CreateBrush(player, r);
        break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
        CreatePatternBrush(player, r, type == EMR_CREATEMONOBRUSH);
        break;
    case EMR_CREATEPALETTE:
        CreatePalette(player, r);
        break;
    case EMR_SELECTPALETTE:
        if (r.Size() >= 12)
            player.SelectPalette(r.U32(8));
        break;
    case EMR_EXTCREATEFONTINDIRECTW:
        CreateFont(player, r);
        break;
    case EMR_RECTANGLE:
        if (r.Size() >= 24)
            player.Rectangle(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_ELLIPSE:
        if (r.Size() >= 24)
            player.Ellipse(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_ROUNDRECT:
        if (r.Size() >= 32)
            player.RoundRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20), r.I32(24), r.I32(28));
        break;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
        // The bounding box is at 8 through 20, the start point at 24 and 28, and the end point at
        // 32 and 36; one call draws all three kinds.
        if (r.Size() >= 40)
            player.Arc(type == EMR_ARC   ? ArcKind::Arc
                       : type == EMR_PIE ? ArcKind::Pie
                                         : ArcKind::Chord,
                       r.I32(8), r.I32(12), r.I32(16), r.I32(20),
                       {static_cast<double>(r.I32(24)), static_cast<double>(r.I32(28))},
                       {static_cast<double>(r.I32(32)), static_cast<double>(r.I32(36))});
        break;
    case EMR_BEGINPATH:
        player.BeginPath();
        break;
    case EMR_ENDPATH:
        player.EndPath();
        break;
    case EMR_ABORTPATH:
        player.AbortPath();
        break;
    case EMR_CLOSEFIGURE:
        player.CloseFigure();
        break;
    case EMR_FILLPATH:
        player.FillPath();
        break;
    case EMR_STROKEPATH:
        player.StrokePath();
        break;
    case EMR_STROKEANDFILLPATH:
        player.StrokeAndFillPath();
        break;
    case EMR_SELECTCLIPPATH:
        if (r.Size() >= 12)
            player.SelectClipPath(r.I32(8));
        break;
    case EMR_EXTSELECTCLIPRGN:
        SelectClipRegion(player, r);
        break;
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA:
        TextOut(player, r, type == EMR_EXTTEXTOUTW);
        break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
        BitBlt(player, r, type == EMR_STRETCHBLT);
        break;
    case EMR_STRETCHDIBITS:
        StretchDIBits(player, r);
        break;
    case EMR_ALPHABLEND:
        AlphaBlend(player, r);
        break;
    default:
        // Records that change nothing visible here (comments, colour management, palettes) are skipped by
        // their size.
        break;
    }
}

} // namespace

void PlayEnhanced(Player& player, const codecs::Metafile& file) {
    // Reading begins at file.records, and NextRecord advances offset past each record until it
    // returns false.
    std::size_t offset = file.records;
    codecs::MetafileRecord record;
    while (file.NextRecord(offset, record)) {
        // Records after EMR_EOF are never played, even if NextRecord could still read them.
        if (record.type == EMR_EOF)
            break;
        // The header is skipped. Each other record is wrapped on its own bytes, so its field reads
        // are bounded by its own size and not by the file's size.
        if (record.type != EMR_HEADER)
            PlayRecord(player, Record(file.RecordBytes(record)), record.type);
    }
}

} // namespace metafile
