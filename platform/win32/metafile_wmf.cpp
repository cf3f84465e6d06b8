// The records of Windows metafiles: 16-bit parameters, most of them stored last first, and objects
// numbered by the lowest free slot of the table.
#include <string>

#include "platform/win32/metafile_private.h"

namespace metafile {

namespace {

// Function numbers.
enum : std::uint32_t {
    // PlayWindows stops at a record of this function, so any records after it are never played.
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_INVERTREGION = 0x012A,
    META_PAINTREGION = 0x012B,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETCLIPRGN = 0x0220,
    META_FILLREGION = 0x0228,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_ELLIPSE = 0x0418,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_RECTANGLE = 0x041B,
    META_FRAMEREGION = 0x0429,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
    META_CREATEPALETTE = 0x00F7,
    META_SELECTPALETTE = 0x0234,
};

// Parameters start after the record's size and function.
constexpr std::size_t P = 6;

// Reads the index-th parameter word as signed. Handlers number words as stored, so for records
// that store their arguments last first, the first argument sits at the highest index:
// SetWindowOrg reads x at 1 and y at 0. A word past the record's end reads 0, which is why most
// handlers call HasParams first.
double Param(const Record& r, std::size_t index) {
    return r.I16(P + 2 * index);
}

// True when count parameter words follow the 6 bytes of size and function; for example, count 4
// needs a record of at least 14 bytes.
bool HasParams(const Record& r, std::size_t count) {
    return r.Size() >= P + 2 * count;
}

// Reads count points, each a signed 16-bit x then y, starting at byte at. It returns an empty
// vector when they do not all fit, so callers compare the size with the count they asked for.
std::vector<PointD> Points(const Record& r, std::size_t at, std::size_t count) {
    if (!r.Fits(at, count, 4))
        return {};
    std::vector<PointD> points(count);
    for (std::size_t i = 0; i < count; ++i)
        points[i] = {static_cast<double>(r.I16(at + 4 * i)), static_cast<double>(r.I16(at + 4 * i + 2))};
    return points;
}

// Layout: a polygon count, one vertex count for each polygon, then every vertex of all the
// polygons. Nothing is drawn when any part overruns the record.
void PolyPolygon(Player& player, const Record& r) {
    if (!HasParams(r, 1))
        return;
    const std::size_t polys = r.U16(P);
    // The counts' words are checked to lie in the record before any of them is read.
    if (!r.Fits(P + 2, polys, 2))
        return;
    std::vector<std::uint32_t> counts(polys);
    // At most 65535 counts of at most 65535 each, so total cannot overflow. Points then rejects a
    // total the record cannot hold; for example, counts 3 and 4 ask for 7 points starting at P +
    // 6.
    std::size_t total = 0;
    for (std::size_t i = 0; i < polys; ++i)
        total += counts[i] = r.U16(P + 2 + 2 * i);
    std::vector<PointD> points = Points(r, P + 2 + 2 * polys, total);
    if (points.size() == total)
        player.PolyPolygon(points, counts);
}

// Windows metafile records name no slot, so each object takes the player's lowest free slot; when
// the table is full the object is not created and later indices resolve against the table as it
// stands.
void CreateObject(Player& player, ObjectSpec spec) {
    if (auto slot = player.FreeSlot())
        player.CreateObject(*slot, std::move(spec));
}

// The font record holds five signed words (height, width, escapement, orientation, weight) and
// eight bytes of flags, 18 bytes and so nine parameters, before the face name.
void CreateFont(Player& player, const Record& r) {
    if (!HasParams(r, 9))
        return;
    FontSpec font;
    LOGFONTW& f = font.font;
    f.lfHeight = r.I16(P);
    f.lfWidth = r.I16(P + 2);
    f.lfEscapement = r.I16(P + 4);
    f.lfOrientation = r.I16(P + 6);
    f.lfWeight = r.I16(P + 8);
    f.lfItalic = r.U8(P + 10);
    f.lfUnderline = r.U8(P + 11);
    f.lfStrikeOut = r.U8(P + 12);
    f.lfCharSet = r.U8(P + 13);
    f.lfOutPrecision = r.U8(P + 14);
    f.lfClipPrecision = r.U8(P + 15);
    f.lfQuality = r.U8(P + 16);
    f.lfPitchAndFamily = r.U8(P + 17);
    // The face name is narrow, ends at its first zero or at the record's end.
    for (std::size_t i = 0; i + 1 < LF_FACESIZE && P + 18 + i < r.Size(); ++i) {
        // The bound i + 1 < LF_FACESIZE leaves the last element of the value-initialised name as
        // its terminating zero.
        const std::uint8_t c = r.U8(P + 18 + i);
        if (c == 0)
            break;
        // Each byte becomes the UTF-16 unit of the same value, with no code page applied.
        f.lfFaceName[i] = c;
    }
    CreateObject(player, font);
}

// Widens each byte to a UTF-16 unit as it stands; bytes past the record's end come out as 0.
std::u16string NarrowText(const Record& r, std::size_t at, std::size_t count) {
    std::u16string text(count, u'\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = r.U8(at + i);
    return text;
}

// Layout: the character count, the string padded to whole words, then y and x. For example, a
// count of 5 takes 3 words, so y is at P + 8 and x at P + 10.
void TextOut(Player& player, const Record& r) {
    if (!HasParams(r, 1))
        return;
    const std::size_t count = r.U16(P);
    const std::size_t stringWords = (count + 1) / 2;
    // The string's words plus the two words for y and x must all fit.
    if (!r.Fits(P + 2, stringWords + 2, 2))
        return;
    const std::size_t after = P + 2 + stringWords * 2;
    player.TextOut(r.I16(after + 2), r.I16(after), 0, nullptr, NarrowText(r, P + 2, count), {});
}

// Layout: y, x, the count and the options; a rectangle only when ETO_OPAQUE or ETO_CLIPPED is set;
// the string padded to an even length; then optional 16-bit advances.
void ExtTextOut(Player& player, const Record& r) {
    if (!HasParams(r, 4))
        return;
    const double y = Param(r, 0), x = Param(r, 1);
    const std::size_t count = r.U16(P + 4);
    const UINT options = r.U16(P + 6);
    std::size_t at = P + 8;
    RECT rect{};
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (hasRect) {
        // The rectangle is four signed words: left, top, right, bottom.
        if (!r.Fits(at, 4, 2))
            return;
        rect = RECT{r.I16(at), r.I16(at + 2), r.I16(at + 4), r.I16(at + 6)};
        at += 8;
    }
    if (!r.Fits(at, count, 1))
        return;
    const std::u16string text = NarrowText(r, at, count);
    // Skips the string rounded up to whole words; a count of 3 skips 4 bytes.
    at += (count + 1) / 2 * 2;
    std::vector<std::int32_t> dx;
    // Advances are kept only when the record holds one for every character; otherwise the text is
    // drawn without any.
    if (r.Fits(at, count, 2) && count > 0) {
        dx.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            dx[i] = r.I16(at + 2 * i);
    }
    // Only the opaque and clipped flags reach the player; any other option bits are dropped.
    player.TextOut(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rect : nullptr, text, dx);
}

// A blit with a packed DIB after its parameters; words parameters come before it, last first.
void DibBlit(Player& player, const Record& r, std::uint32_t function) {
    // META_DIBSTRETCHBLT and META_STRETCHDIB carry a source width and height; META_STRETCHDIB also
    // carries a colour-use word.
    const bool stretch = function != META_DIBBITBLT;
    const bool dibStretch = function == META_STRETCHDIB;
    // Counts the words before the DIB: two for the raster op, then source origin, destination size
    // and destination origin (8 in all). Stretching adds the source size (10), and META_STRETCHDIB
    // adds the colour use (11).
    const std::size_t words = dibStretch ? 11 : stretch ? 10 : 8;
    if (!HasParams(r, words))
        return;
    const DWORD rop = r.U32(P);
    std::size_t i = 2;
    if (dibStretch)
        ++i; // the colour use: palette indices are not drawn
    // The colour use is the third word, after the two of the raster operation.
    if (dibStretch && r.U16(P + 4) != DIB_RGB_COLORS)
        return;
    const int srcHeight = stretch ? static_cast<int>(Param(r, i++)) : 0;
    const int srcWidth = stretch ? static_cast<int>(Param(r, i++)) : 0;
    // The remaining words are read in stored order, from the last argument back to the first.
    const int ySrc = static_cast<int>(Param(r, i++)), xSrc = static_cast<int>(Param(r, i++));
    const double height = Param(r, i++), width = Param(r, i++);
    const double y = Param(r, i++), x = Param(r, i++);
    // Everything after the i parameter words is taken as the packed DIB.
    const ByteSpan dib = r.Bytes(P + 2 * i, r.Size() - (P + 2 * i));
    // Fewer than 12 bytes cannot hold even a core header, so the record is played as a PatBlt of
    // its destination with the raster op.
    if (dib.size() < 12) {
        player.PatBlt(x, y, width, height, rop);
        return;
    }
    ByteSpan info, bits;
    if (!SplitPackedDib(dib, info, bits))
        return;
    // A plain blit's source is as large as its destination. META_STRETCHDIB counts source rows
    // from the bottom, as StretchDIBits does; the other two count from the top.
    player.DrawDib(x, y, width, height, xSrc, ySrc, stretch ? srcWidth : static_cast<int>(width),
                   stretch ? srcHeight : static_cast<int>(height), info, bits, rop,
                   dibStretch ? SourceRows::FromBottom : SourceRows::FromTop);
}

// A brush of a packed DIB after its style and colour usage. A pattern-style brush of one bit a pixel
// is a monochrome bitmap's, which the DC's text and background colours paint; the rest keep their own
// colours. What does not read takes its slot, holding no brush.
void DibPatternBrush(Player& player, const Record& r) {
    ByteSpan info, bits;
    std::shared_ptr<const PatternSpec> pattern;
    // The colour usage is the second word. A record too short for it falls back to RGB, but such a
    // record then yields no pattern.
    const UINT usage = HasParams(r, 2) ? r.U16(P + 2) : DIB_RGB_COLORS;
    if (HasParams(r, 2) && SplitPackedDib(r.Bytes(P + 4, r.Size() - (P + 4)), info, bits, usage)) {
        const Record header(info);
        // A 12-byte core header keeps its bit count at offset 10; the larger headers keep it at
        // 14.
        const unsigned depth = header.U32(0) == 12 ? header.U16(10) : header.U16(14);
        const bool monochrome = r.U16(P) == BS_PATTERN && depth == 1;
        // A colour pattern's palette indices take their colours from the palette selected when it paints.
        if (monochrome || usage == DIB_RGB_COLORS)
            pattern = ReadPattern(info, bits, monochrome);
        else if (usage == DIB_PAL_COLORS)
            pattern = ReadPalettePattern(info, bits);
    }
    if (!pattern) {
        CreateObject(player, OtherSpec{});
        return;
    }
    // Stored as a BS_PATTERN brush whatever style the record named; the pattern's monochrome flag
    // carries the distinction.
    CreateObject(player, BrushSpec{BS_PATTERN, 0, 0, std::move(pattern)});
}

// A logical palette: its version, its entry count and the entries. One that does not read still takes
// its slot.
void CreatePalette(Player& player, const Record& r) {
    // Entries start after the version and count words; the count is the second word.
    std::optional<PaletteSpec> palette = HasParams(r, 2) ? ReadPalette(r, P + 4, r.U16(P + 2)) : std::nullopt;
    if (palette)
        CreateObject(player, std::move(*palette));
    else
        CreateObject(player, OtherSpec{});
}

// The older pattern brush: a device-dependent bitmap's header (its bits pointer and 18 bytes more are
// not used), then rows of as many bytes as the header says, top row first. Monochrome bitmaps take the
// DC's text and background colours; 24 and 32-bit ones hold blue, green and red.
void BitmapPatternBrush(Player& player, const Record& r) {
    // 32 bytes into the parameters: 10 header bytes, the 4-byte bits pointer and the 18 unused
    // bytes.
    constexpr std::size_t BitsAt = P + 32;
    const int width = r.I16(P + 2), height = r.I16(P + 4);
    const std::size_t rowBytes = r.U16(P + 6);
    const unsigned planes = r.U8(P + 8), depth = r.U8(P + 9);
    const bool known = planes == 1 && (depth == 1 || depth == 24 || depth == 32);
    // rowBytes must cover a row rounded up to a whole 16-bit word; width 10 at one bit needs (10 +
    // 15) / 16 * 2 = 2 bytes. The 16 parameters keep every header read inside the record, and the
    // size of the bits is checked in 64 bits.
    if (!HasParams(r, 16) || !known || width <= 0 || height <= 0 ||
        std::int64_t{width} * height > MaxPatternPixels ||
        rowBytes < (static_cast<std::size_t>(width) * depth + 15) / 16 * 2 ||
        !r.Fits(BitsAt, static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(height), 1)) {
        CreateObject(player, OtherSpec{});
        return;
    }
    auto pattern = std::make_shared<PatternSpec>();
    pattern->width = width;
    pattern->height = height;
    pattern->monochrome = depth == 1;
    pattern->pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::size_t row = BitsAt + y * rowBytes;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            if (depth == 1) {
                // The most significant bit of each byte is the leftmost pixel.
                pattern->pixels.push_back((r.U8(row + x / 8) >> (7 - x % 8)) & 1u);
                continue;
            }
            // Pixels step 3 or 4 bytes. The first three bytes are blue, green and red, so blue
            // lands in the low byte and red in bits 16 to 23, giving 0x00RRGGBB.
            const std::size_t at = row + x * (depth / 8);
            pattern->pixels.push_back(static_cast<std::uint32_t>(r.U8(at)) | (r.U8(at + 1) << 8) |
                                      (r.U8(at + 2) << 16));
        }
    }
    CreateObject(player, BrushSpec{BS_PATTERN, 0, 0, std::move(pattern)});
}

// A region object: a header with its count of scans, then each scan, a band from its top to its
// bottom with pairs of left and right edges, its count of edges repeated after them. A region whose
// counts do not fit in the record takes its slot, holding no region.
void CreateRegion(Player& player, const Record& r) {
    // Scans start 22 bytes into the parameters; the scan count is the word 10 bytes in.
    constexpr std::size_t ScansAt = P + 22;
    RegionSpec region;
    // A record too short for the header is invalid even when the scan count, read past the end,
    // comes out as 0.
    bool valid = r.Size() >= ScansAt;
    const std::size_t scans = r.U16(P + 10);
    std::size_t at = ScansAt;
    for (std::size_t scan = 0; valid && scan < scans; ++scan) {
        // Each scan needs at least its edge count, top and bottom before its edges can be checked.
        if (!r.Fits(at, 3, 2)) {
            valid = false;
            break;
        }
        const std::size_t edges = r.U16(at);
        const LONG top = r.I16(at + 2), bottom = r.I16(at + 4);
        // An odd edge count, edges running past the record, or a trailing count that differs from
        // the leading one makes the whole region unreadable.
        if (edges % 2 != 0 || !r.Fits(at + 6, edges + 1, 2) || r.U16(at + 6 + 2 * edges) != edges) {
            valid = false;
            break;
        }
        for (std::size_t i = 0; i < edges; i += 2) {
            const LONG left = r.I16(at + 6 + 2 * i), right = r.I16(at + 8 + 2 * i);
            // Empty or inverted bands are dropped, not kept as empty rectangles.
            if (left < right && top < bottom)
                region.rects.push_back(RECT{left, top, right, bottom});
        }
        // Steps to the next scan past 6 bytes of count, top and bottom, the edges, and the 2-byte
        // trailing count; 4 edges advance 16 bytes.
        at += 8 + 2 * edges;
    }
    if (!valid) {
        CreateObject(player, OtherSpec{});
        return;
    }
    CreateObject(player, std::move(region));
}

// Dispatches one record by its function. DC state that needs no mapping goes straight to the DC,
// and the rest goes through the player. Mode records without a HasParams check read 0 when their
// word is missing; other records too short for their parameters are skipped.
void PlayRecord(Player& player, const Record& r, std::uint32_t function) {
    HDC dc = player.DC();
    switch (function) {
    case META_SAVEDC:
        player.Save();
        break;
    case META_RESTOREDC:
        if (HasParams(r, 1))
            player.Restore(static_cast<int>(Param(r, 0)));
        break;
    case META_SETBKMODE:
        SetBkMode(dc, r.U16(P));
        break;
    case META_SETMAPMODE:
        player.SetMapMode(r.U16(P));
        break;
    case META_SETROP2:
        SetROP2(dc, r.U16(P));
        break;
    case META_SETPOLYFILLMODE:
        SetPolyFillMode(dc, r.U16(P));
        break;
    case META_SETSTRETCHBLTMODE:
        SetStretchBltMode(dc, r.U16(P));
        break;
    case META_SETTEXTALIGN:
        player.SetTextAlign(r.U16(P));
        break;
    case META_SETBKCOLOR:
        if (HasParams(r, 2))
            SetBkColor(dc, r.U32(P));
        break;
    case META_SETTEXTCOLOR:
        if (HasParams(r, 2))
            SetTextColor(dc, r.U32(P));
        break;
    case META_SETWINDOWORG:
        if (HasParams(r, 2))
            player.SetWindowOrg(Param(r, 1), Param(r, 0));
        break;
    case META_SETWINDOWEXT:
        if (HasParams(r, 2))
            player.SetWindowExt(Param(r, 1), Param(r, 0));
        break;
    case META_SETVIEWPORTORG:
        // A metafile placed in a destination rectangle keeps it as its viewport; the player refuses.
        if (HasParams(r, 2))
            player.SetViewportOrg(Param(r, 1), Param(r, 0));
        break;
    case META_SETVIEWPORTEXT:
        if (HasParams(r, 2))
            player.SetViewportExt(Param(r, 1), Param(r, 0));
        break;
    case META_OFFSETWINDOWORG:
        if (HasParams(r, 2))
            player.OffsetWindowOrg(Param(r, 1), Param(r, 0));
        break;
    case META_SCALEWINDOWEXT:
        // The words are stored y denominator, y numerator, x denominator, x numerator, so x's
        // numerator is parameter 3.
        if (HasParams(r, 4))
            player.ScaleWindowExt(static_cast<int>(Param(r, 3)), static_cast<int>(Param(r, 2)),
                                  static_cast<int>(Param(r, 1)), static_cast<int>(Param(r, 0)));
        break;
    case META_MOVETO:
        if (HasParams(r, 2))
            player.MoveTo(Param(r, 1), Param(r, 0));
        break;
    case META_LINETO:
        if (HasParams(r, 2))
            player.LineTo(Param(r, 1), Param(r, 0));
        break;
    case META_POLYGON:
    case META_POLYLINE: {
        if (!HasParams(r, 1))
            break;
        const std::size_t count = r.U16(P);
        std::vector<PointD> points = Points(r, P + 2, count);
        // An empty point list, or one that overruns the record, draws nothing.
        if (points.size() != count || count == 0)
            break;
        if (function == META_POLYGON)
            player.Polygon(points);
        else
            player.Polyline(points);
        break;
    }
    case META_POLYPOLYGON:
        PolyPolygon(player, r);
        break;
    case META_RECTANGLE:
    case META_ELLIPSE:
        if (!HasParams(r, 4))
            break;
        if (function == META_RECTANGLE)
            player.Rectangle(Param(r, 3), Param(r, 2), Param(r, 1), Param(r, 0));
        else
            player.Ellipse(Param(r, 3), Param(r, 2), Param(r, 1), Param(r, 0));
        break;
    case META_ROUNDRECT:
        if (HasParams(r, 6))
            player.RoundRect(Param(r, 5), Param(r, 4), Param(r, 3), Param(r, 2), Param(r, 1), Param(r, 0));
        break;
    case META_ARC:
    case META_PIE:
    case META_CHORD:
        if (HasParams(r, 8))
            player.Arc(function == META_ARC   ? ArcKind::Arc
                       : function == META_PIE ? ArcKind::Pie
                                              : ArcKind::Chord,
                       Param(r, 7), Param(r, 6), Param(r, 5), Param(r, 4), {Param(r, 3), Param(r, 2)},
                       {Param(r, 1), Param(r, 0)});
        break;
    case META_SETPIXEL:
        // The colour fills the first two words, then y and x follow.
        if (HasParams(r, 4))
            player.SetPixel(Param(r, 3), Param(r, 2), r.U32(P));
        break;
    case META_PATBLT:
        // The raster op fills the first two words, then height, width, y and x follow.
        if (HasParams(r, 6))
            player.PatBlt(Param(r, 5), Param(r, 4), Param(r, 3), Param(r, 2), r.U32(P));
        break;
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT:
        if (!HasParams(r, 4))
            break;
        if (function == META_INTERSECTCLIPRECT)
            player.IntersectClipRect(Param(r, 3), Param(r, 2), Param(r, 1), Param(r, 0));
        else
            player.ExcludeClipRect(Param(r, 3), Param(r, 2), Param(r, 1), Param(r, 0));
        break;
    case META_SELECTCLIPREGION:
        if (HasParams(r, 1))
            player.SelectClipRegion(r.U16(P));
        break;
    case META_OFFSETCLIPRGN:
        if (HasParams(r, 2))
            player.OffsetClip(Param(r, 1), Param(r, 0));
        break;
    case META_FILLREGION:
        if (HasParams(r, 2))
            player.FillRegion(r.U16(P), r.U16(P + 2));
        break;
    case META_FRAMEREGION:
        // Region and brush indices come first, then the frame's height and width, so the width is
        // parameter 3.
        if (HasParams(r, 4))
            player.FrameRegion(r.U16(P), r.U16(P + 2), Param(r, 3), Param(r, 2));
        break;
    case META_INVERTREGION:
        if (HasParams(r, 1))
            player.InvertRegion(r.U16(P));
        break;
    case META_PAINTREGION:
        if (HasParams(r, 1))
            player.PaintRegion(r.U16(P));
        break;
    case META_SELECTOBJECT:
        if (HasParams(r, 1))
            player.SelectObject(r.U16(P));
        break;
    case META_DELETEOBJECT:
        if (HasParams(r, 1))
            player.DeleteObject(r.U16(P));
        break;
    case META_CREATEPENINDIRECT:
        // The pen's width is the x of its width point; the y word at parameter 2 is not read, and
        // the colour follows at P + 6.
        if (HasParams(r, 5))
            CreateObject(player, PenSpec{r.U16(P), Param(r, 1), r.U32(P + 6)});
        break;
    case META_CREATEBRUSHINDIRECT:
        // The style, then a four-byte colour, then the hatch word.
        if (HasParams(r, 4))
            CreateObject(player, BrushSpec{r.U16(P), r.U32(P + 2), r.U16(P + 6), nullptr});
        break;
    case META_CREATEFONTINDIRECT:
        CreateFont(player, r);
        break;
    case META_DIBCREATEPATTERNBRUSH:
        DibPatternBrush(player, r);
        break;
    case META_CREATEPATTERNBRUSH:
        BitmapPatternBrush(player, r);
        break;
    case META_CREATEREGION:
        CreateRegion(player, r);
        break;
    case META_CREATEPALETTE:
        CreatePalette(player, r);
        break;
    case META_SELECTPALETTE:
        if (HasParams(r, 1))
            player.SelectPalette(r.U16(P));
        break;
    case META_TEXTOUT:
        TextOut(player, r);
        break;
    case META_EXTTEXTOUT:
        ExtTextOut(player, r);
        break;
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB:
        DibBlit(player, r, function);
        break;
    default:
        // Escapes, the other palette records and the rest change nothing drawn here and are skipped by
        // their size.
        break;
    }
}

} // namespace

// Plays records in file order from file.records until a META_EOF record or until NextRecord
// answers false.
void PlayWindows(Player& player, const codecs::Metafile& file) {
    std::size_t offset = file.records;
    codecs::MetafileRecord record;
    while (file.NextRecord(offset, record)) {
        if (record.type == META_EOF)
            break;
        // Each record is bounded by its own bytes, so a handler's reads past its end answer 0 and
        // never reach the next record.
        PlayRecord(player, Record(file.RecordBytes(record)), record.type);
    }
}

} // namespace metafile
