// The metafile player: the metafile's mapping on top of the destination's, its objects made at the
// scale they are drawn at, its paths flattened into polygons, and the drawing calls it makes on the
// destination DC. The records of each format are read in metafile_emf.cpp and metafile_wmf.cpp.
//
// Contents: brush patterns and packed DIBs read from records; the player's mapping (onto a rectangle,
// or through the DC's own); state; objects; lines and shapes; paths; clipping; the regions of Windows
// metafiles; text and bitmaps (turned with the page when it is); PlayMetafile and
// PlayMetafileInDCMapping.
#include "platform/win32/metafile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/codecs/Bmp.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/win32/gdi_private.h"
#include "platform/win32/metafile_private.h"

namespace metafile {

void PlayEnhanced(Player& player, const codecs::Metafile& file);
void PlayWindows(Player& player, const codecs::Metafile& file);

namespace {

// Points beyond this many destination units are drawn at it: no picture is shown so large, the
// rounding into GDI's integers stays defined, and the GDI's polygon filling, whose cost grows with a
// polygon's extent, stays quick.
constexpr double FarthestPoint = 1 << 16;
// A metafile that keeps saving states and selecting new objects is not followed past this many made
// objects; later selections keep what is selected.
constexpr std::size_t MaxMadeObjects = 65536;
// The table of objects a metafile may number.
constexpr std::uint32_t MaxObjects = 65536;

enum ObjectKind { PenKind, BrushKind, FontKind, PaletteKind };

int KindOfHandle(HGDIOBJ handle) {
    switch (GetObjectType(handle)) {
    case OBJ_PEN:
        return PenKind;
    case OBJ_BRUSH:
        return BrushKind;
    case OBJ_FONT:
        return FontKind;
    case OBJ_PAL:
        return PaletteKind;
    default:
        return -1;
    }
}

// How many straight pieces a curve of the given length is drawn in; a transform that overflowed gives
// lengths that are no number, drawn with the most pieces.
int Steps(double length, int fewest, int most) {
    if (!(length < most))
        return most;
    return std::max(fewest, static_cast<int>(length));
}

// A fresh DC's attributes, which a metafile's records assume when they start.
void ResetAttributes(HDC dc) {
    ::SelectObject(dc, GetStockObject(BLACK_PEN));
    ::SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    SetPolyFillMode(dc, ALTERNATE);
    SetROP2(dc, R2_COPYPEN);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetArcDirection(dc, AD_COUNTERCLOCKWISE);
    ::SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
}

// The union of regions, merged in pairs so that many small parts cost no more than sorting them; the
// parts are deleted. An empty region for none.
HRGN UnionOf(std::vector<HRGN> parts) {
    if (parts.empty())
        return CreateRectRgn(0, 0, 0, 0);
    while (parts.size() > 1) {
        std::vector<HRGN> merged;
        merged.reserve((parts.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
            CombineRgn(parts[i], parts[i], parts[i + 1], RGN_OR);
            ::DeleteObject(parts[i + 1]);
            merged.push_back(parts[i]);
        }
        if (parts.size() % 2 != 0)
            merged.push_back(parts.back());
        parts = std::move(merged);
    }
    return parts.front();
}

// The header of a DIB of the pattern's size, its rows from the top.
BITMAPINFOHEADER TopDownHeader(const PatternSpec& pattern, WORD bitCount) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = pattern.width;
    header.biHeight = -pattern.height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    return header;
}

// A brush of palette indices, as GDI makes it from a DIB of 8 bits whose table holds the indices: the
// palette selected into the DC where it paints gives its colours.
HBRUSH MakePalettePatternBrush(const PatternSpec& pattern) {
    const auto width = static_cast<std::size_t>(pattern.width),
               height = static_cast<std::size_t>(pattern.height);
    const std::size_t count = pattern.paletteIndices.size(), stride = (width + 3) / 4 * 4;
    BITMAPINFOHEADER header = TopDownHeader(pattern, 8);
    header.biClrUsed = static_cast<DWORD>(count);
    std::vector<std::uint8_t> packed(sizeof header + count * sizeof(WORD) + stride * height, 0);
    std::memcpy(packed.data(), &header, sizeof header);
    std::memcpy(packed.data() + sizeof header, pattern.paletteIndices.data(), count * sizeof(WORD));
    std::uint8_t* bits = packed.data() + sizeof header + count * sizeof(WORD);
    // A position past the table stays past it, where the brush paints black.
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            bits[y * stride + x] =
                static_cast<std::uint8_t>(std::min<std::uint32_t>(pattern.pixels[y * width + x], 255));
    return CreateDIBPatternBrushPt(packed.data(), DIB_PAL_COLORS);
}

// A brush that paints the pattern as GDI's own pattern brushes do: a mono pattern through a
// monochrome bitmap, so that the DC's text and background colours paint it; a colour one from a DIB.
HBRUSH MakePatternBrush(const PatternSpec& pattern) {
    const auto width = static_cast<std::size_t>(pattern.width),
               height = static_cast<std::size_t>(pattern.height);
    if (!pattern.paletteIndices.empty())
        return MakePalettePatternBrush(pattern);
    if (pattern.monochrome) {
        const std::size_t stride = (width + 15) / 16 * 2;
        std::vector<std::uint8_t> bits(stride * height, 0);
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x)
                if (pattern.pixels[y * width + x] != 0)
                    bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        HBITMAP bitmap = CreateBitmap(pattern.width, pattern.height, 1, 1, bits.data());
        if (!bitmap)
            return nullptr;
        HBRUSH brush = CreatePatternBrush(bitmap);
        ::DeleteObject(bitmap); // the brush keeps its own copy
        return brush;
    }
    const BITMAPINFOHEADER header = TopDownHeader(pattern, 32);
    std::vector<std::uint8_t> packed(sizeof header + pattern.pixels.size() * 4);
    std::memcpy(packed.data(), &header, sizeof header);
    std::memcpy(packed.data() + sizeof header, pattern.pixels.data(), pattern.pixels.size() * 4);
    return CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
}

// The pattern of a packed DIB, each pixel (its colour) taken through pixelOf; none when the DIB does not
// read or is larger than a pattern may be.
template <class PixelOf>
std::shared_ptr<PatternSpec> PatternOfDib(const codecs::Bytes& packed, PixelOf pixelOf) {
    auto decoded = codecs::DecodeDib(codecs::ByteSpan(packed));
    if (!decoded)
        return nullptr;
    const codecs::Image& image = decoded.Value();
    if (image.Empty() || std::int64_t{image.width} * image.height > MaxPatternPixels)
        return nullptr;
    auto pattern = std::make_shared<PatternSpec>();
    pattern->width = image.width;
    pattern->height = image.height;
    pattern->pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            pattern->pixels.push_back(pixelOf(image.Pixel(x, y) & 0xFFFFFFu));
    return pattern;
}

} // namespace

std::shared_ptr<const PatternSpec> ReadPattern(ByteSpan info, ByteSpan bits, bool monochrome) {
    const Record header(info);
    const std::uint32_t headerSize = header.U32(0);
    if (info.size() < 12 || headerSize < 12 || headerSize > info.size())
        return nullptr;
    codecs::Bytes packed(info.begin(), info.end());
    if (monochrome) {
        // Black for the 0 bits and white for the 1 bits, whatever table the record holds (colours or
        // palette indices): only the bits count.
        const bool core = headerSize == 12;
        if ((core ? header.U16(10) : header.U16(14)) != 1)
            return nullptr;
        packed.resize(headerSize);
        if (!core)
            std::fill_n(packed.begin() + 32, 4, 0); // every colour of the table is used
        const std::uint8_t table[2][4] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
        for (const auto& entry : table)
            packed.insert(packed.end(), entry, entry + (core ? 3 : 4));
    }
    packed.insert(packed.end(), bits.begin(), bits.end());
    auto pattern = PatternOfDib(
        packed, [&](std::uint32_t pixel) { return monochrome ? (pixel != 0 ? 1u : 0u) : pixel; });
    if (pattern)
        pattern->monochrome = monochrome;
    return pattern;
}

bool SplitPackedDib(ByteSpan dib, ByteSpan& info, ByteSpan& bits, UINT usage) {
    const Record header(dib);
    if (dib.size() < 12)
        return false;
    const bool indices = usage == DIB_PAL_COLORS;
    std::size_t infoSize = header.U32(0);
    if (infoSize >= 40) {
        // The colour table follows the header; its length is what the depth and the used count say.
        const std::uint32_t depth = header.U16(14), used = header.U32(32), compression = header.U32(16);
        std::size_t colors = used != 0 ? used : depth <= 8 ? (std::size_t{1} << depth) : 0;
        if (compression == BI_BITFIELDS && infoSize == 40)
            colors = 3;
        else if (indices && depth > 8)
            colors = 0; // a table of indices is only for the depths that index a table
        infoSize += std::min<std::size_t>(colors, 256) * (indices && depth <= 8 ? 2 : 4);
    } else if (infoSize == 12) {
        const std::uint32_t depth = header.U16(10);
        infoSize += depth <= 8 ? (std::size_t{indices ? 2u : 3u} << depth) : 0;
    } else {
        return false;
    }
    if (infoSize > dib.size())
        return false;
    info = dib.first(infoSize);
    bits = dib.subspan(infoSize);
    return true;
}

std::shared_ptr<const PatternSpec> ReadPalettePattern(ByteSpan info, ByteSpan bits) {
    const Record header(info);
    const std::uint32_t headerSize = header.U32(0);
    const bool core = headerSize == 12;
    if (info.size() < 12 || (!core && headerSize < 40) || headerSize > info.size())
        return nullptr;
    const unsigned depth = core ? header.U16(10) : header.U16(14);
    if (depth != 1 && depth != 4 && depth != 8)
        return nullptr;
    const std::size_t used = core ? 0 : header.U32(32);
    const std::size_t count =
        used != 0 ? std::min<std::size_t>(used, std::size_t{1} << depth) : std::size_t{1} << depth;
    if (!header.Fits(headerSize, count, 2))
        return nullptr;
    std::vector<WORD> indices(count);
    for (std::size_t i = 0; i < count; ++i)
        indices[i] = header.U16(headerSize + 2 * i);
    // The DIB is decoded through a table whose every entry holds its own position, marked so that a
    // pixel past the table is told apart.
    constexpr std::uint32_t InTable = 0x100;
    codecs::Bytes packed(info.begin(), info.begin() + headerSize);
    if (!core)
        for (int i = 0; i < 4; ++i)
            packed[32 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t entry[4] = {static_cast<std::uint8_t>(i), 1, 0, 0};
        packed.insert(packed.end(), entry, entry + (core ? 3 : 4));
    }
    packed.insert(packed.end(), bits.begin(), bits.end());
    auto pattern = PatternOfDib(packed, [&](std::uint32_t pixel) {
        return (pixel & 0xFFFF00u) == InTable ? pixel & 0xFFu : static_cast<std::uint32_t>(count);
    });
    if (pattern)
        pattern->paletteIndices = std::move(indices);
    return pattern;
}

std::optional<PaletteSpec> ReadPalette(const Record& record, std::size_t offset, std::size_t count) {
    if (count == 0 || !record.Fits(offset, count, 4))
        return std::nullopt;
    PaletteSpec palette;
    palette.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = offset + 4 * i;
        palette.entries.push_back(
            PALETTEENTRY{record.U8(at), record.U8(at + 1), record.U8(at + 2), record.U8(at + 3)});
    }
    return palette;
}

float Record::F32(std::size_t at) const {
    return std::bit_cast<float>(U32(at));
}

Xform Xform::Then(const Xform& next) const {
    Xform r;
    r.m11 = m11 * next.m11 + m12 * next.m21;
    r.m12 = m11 * next.m12 + m12 * next.m22;
    r.m21 = m21 * next.m11 + m22 * next.m21;
    r.m22 = m21 * next.m12 + m22 * next.m22;
    r.dx = dx * next.m11 + dy * next.m21 + next.dx;
    r.dy = dx * next.m12 + dy * next.m22 + next.dy;
    return r;
}

Player::Player(HDC dc, const codecs::Metafile& file, const RECT* rect) : FDC(dc), FFile(file) {
    FOuterSave = SaveDC(dc);
    FStartClip = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, FStartClip) != 1) {
        ::DeleteObject(FStartClip);
        FStartClip = nullptr;
    }
    FObjects.resize(std::min(file.handles, MaxObjects));
    FReferencePixels = {static_cast<double>(file.deviceWidth), static_cast<double>(file.deviceHeight)};
    FReferenceMillimeters = {static_cast<double>(file.millimetersWidth),
                             static_cast<double>(file.millimetersHeight)};
    if (!rect)
        TakeMapping();
    else if (file.kind == codecs::MetafileKind::Enhanced)
        MapFrame(*rect);
    else
        MapBox(*rect);
    // Played into a rectangle, a metafile starts on a fresh DC's attributes; played through the DC's
    // own mapping, it draws with what the DC holds, as PlayMetaFile does.
    if (rect)
        ResetAttributes(dc);
    UpdateTransform();
}

void Player::MapFrame(const RECT& rect) {
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    // The frame, in 0.01 mm, is where the picture lies on the reference device; that much of the
    // device is what the destination rectangle shows.
    const double pixelsPerX = FFile.deviceWidth / (FFile.millimetersWidth * 100.0);
    const double pixelsPerY = FFile.deviceHeight / (FFile.millimetersHeight * 100.0);
    const double left = FFile.frame.left * pixelsPerX, top = FFile.frame.top * pixelsPerY;
    const double frameWidth = (static_cast<double>(FFile.frame.right) - FFile.frame.left) * pixelsPerX;
    const double frameHeight = (static_cast<double>(FFile.frame.bottom) - FFile.frame.top) * pixelsPerY;
    FDeviceToDest.m11 = width / frameWidth;
    FDeviceToDest.m22 = height / frameHeight;
    FDeviceToDest.dx = rect.left - left * FDeviceToDest.m11;
    FDeviceToDest.dy = rect.top - top * FDeviceToDest.m22;
}

void Player::MapBox(const RECT& rect) {
    // A Windows metafile's box is its window, shown in the destination rectangle; its records may
    // move the window, never the viewport.
    FState.mapMode = MM_ANISOTROPIC;
    FState.windowOrg = {static_cast<double>(FFile.box.left), static_cast<double>(FFile.box.top)};
    FState.windowExt = {static_cast<double>(FFile.box.right) - FFile.box.left,
                        static_cast<double>(FFile.box.bottom) - FFile.box.top};
    FState.viewportOrg = {static_cast<double>(rect.left), static_cast<double>(rect.top)};
    FState.viewportExt = {static_cast<double>(rect.right) - rect.left,
                          static_cast<double>(rect.bottom) - rect.top};
    FViewportLocked = true;
}

void Player::TakeMapping() {
    // The DC's mapping becomes the metafile's own, where its records change it; the DC then draws in
    // device units until the playing ends and its state comes back.
    FState.mapMode = GetMapMode(FDC);
    POINT windowOrg{}, viewportOrg{};
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    GetWindowOrgEx(FDC, &windowOrg);
    GetViewportOrgEx(FDC, &viewportOrg);
    GetWindowExtEx(FDC, &windowExt);
    GetViewportExtEx(FDC, &viewportExt);
    FState.windowOrg = {static_cast<double>(windowOrg.x), static_cast<double>(windowOrg.y)};
    FState.viewportOrg = {static_cast<double>(viewportOrg.x), static_cast<double>(viewportOrg.y)};
    FState.windowExt = {static_cast<double>(windowExt.cx), static_cast<double>(windowExt.cy)};
    FState.viewportExt = {static_cast<double>(viewportExt.cx), static_cast<double>(viewportExt.cy)};
    // The metric modes measure the DC's own device: 254 mm are ten of its inches.
    FReferenceMillimeters = {254, 254};
    FReferencePixels = {10.0 * GetDeviceCaps(FDC, LOGPIXELSX), 10.0 * GetDeviceCaps(FDC, LOGPIXELSY)};
    ::SetMapMode(FDC, MM_TEXT);
    ::SetWindowOrgEx(FDC, 0, 0, nullptr);
    ::SetViewportOrgEx(FDC, 0, 0, nullptr);
}

Player::~Player() {
    RestoreDC(FDC, FOuterSave);
    for (HGDIOBJ made : FRealized)
        if (made)
            ::DeleteObject(made);
    for (HGDIOBJ made : FRetired)
        ::DeleteObject(made);
    if (FStartClip)
        ::DeleteObject(FStartClip);
}

// ---- Mapping ----

void Player::UpdateTransform() {
    MappingState& s = FState;
    double sx = 1, sy = 1;
    PointD windowExt = s.windowExt, viewportExt = s.viewportExt;
    if (!FViewportLocked) {
        // The metric modes measure on the reference device; its pixels are the viewport's units.
        const double mmX = FReferenceMillimeters.x, mmY = FReferenceMillimeters.y;
        const double devX = FReferencePixels.x, devY = FReferencePixels.y;
        switch (s.mapMode) {
        case MM_LOMETRIC:
            windowExt = {mmX * 10, mmY * 10};
            break;
        case MM_HIMETRIC:
            windowExt = {mmX * 100, mmY * 100};
            break;
        case MM_LOENGLISH:
            windowExt = {mmX * 1000 / 254, mmY * 1000 / 254};
            break;
        case MM_HIENGLISH:
            windowExt = {mmX * 10000 / 254, mmY * 10000 / 254};
            break;
        case MM_TWIPS:
            windowExt = {mmX * 14400 / 254, mmY * 14400 / 254};
            break;
        default:
            break;
        }
        if (s.mapMode >= MM_LOMETRIC && s.mapMode <= MM_TWIPS)
            viewportExt = {devX, -devY};
    }
    if (s.mapMode != MM_TEXT || FViewportLocked) {
        sx = viewportExt.x / windowExt.x;
        sy = viewportExt.y / windowExt.y;
        if (s.mapMode == MM_ISOTROPIC && !FViewportLocked) {
            // The smaller scale serves both axes, each keeping its direction.
            const double scale = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
    }
    Xform page;
    page.m11 = sx;
    page.m22 = sy;
    page.dx = s.viewportOrg.x - s.windowOrg.x * sx;
    page.dy = s.viewportOrg.y - s.windowOrg.y * sy;
    FTransform = s.world.Then(page).Then(FDeviceToDest);
}

void Player::SetMapMode(int mode) {
    if (FViewportLocked || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    FState.mapMode = mode;
    UpdateTransform();
}

void Player::SetWindowOrg(double x, double y) {
    FState.windowOrg = {x, y};
    UpdateTransform();
}

void Player::SetWindowExt(double cx, double cy) {
    // Extents only count in the scalable modes, and a zero extent would divide by zero: GDI refuses both.
    if (cx == 0 || cy == 0 ||
        (!FViewportLocked && FState.mapMode != MM_ISOTROPIC && FState.mapMode != MM_ANISOTROPIC))
        return;
    FState.windowExt = {cx, cy};
    UpdateTransform();
}

void Player::SetViewportOrg(double x, double y) {
    if (FViewportLocked)
        return;
    FState.viewportOrg = {x, y};
    UpdateTransform();
}

void Player::SetViewportExt(double cx, double cy) {
    if (FViewportLocked || cx == 0 || cy == 0 ||
        (FState.mapMode != MM_ISOTROPIC && FState.mapMode != MM_ANISOTROPIC))
        return;
    FState.viewportExt = {cx, cy};
    UpdateTransform();
}

void Player::OffsetWindowOrg(double dx, double dy) {
    SetWindowOrg(FState.windowOrg.x + dx, FState.windowOrg.y + dy);
}

void Player::OffsetViewportOrg(double dx, double dy) {
    SetViewportOrg(FState.viewportOrg.x + dx, FState.viewportOrg.y + dy);
}

void Player::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (xDenom == 0 || yDenom == 0)
        return;
    SetWindowExt(FState.windowExt.x * xNum / xDenom, FState.windowExt.y * yNum / yDenom);
}

void Player::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (xDenom == 0 || yDenom == 0)
        return;
    SetViewportExt(FState.viewportExt.x * xNum / xDenom, FState.viewportExt.y * yNum / yDenom);
}

void Player::SetWorldTransform(const Xform& xform) {
    const double values[] = {xform.m11, xform.m12, xform.m21, xform.m22, xform.dx, xform.dy};
    // A transform that collapses the plane or holds no number is refused, as GDI refuses it.
    if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); }) ||
        xform.Determinant() == 0)
        return;
    FState.world = xform;
    UpdateTransform();
}

void Player::ModifyWorldTransform(const Xform& xform, DWORD mode) {
    switch (mode) {
    case 1: // MWT_IDENTITY
        SetWorldTransform(Xform{});
        break;
    case 2: // MWT_LEFTMULTIPLY: the new transform applies first
        SetWorldTransform(xform.Then(FState.world));
        break;
    case 3: // MWT_RIGHTMULTIPLY
        SetWorldTransform(FState.world.Then(xform));
        break;
    case 4: // MWT_SET
        SetWorldTransform(xform);
        break;
    default:
        break;
    }
}

POINT Player::Round(PointD p) {
    auto bounded = [](double v) {
        if (!(v >= -FarthestPoint))
            v = -FarthestPoint;
        if (!(v <= FarthestPoint))
            v = FarthestPoint;
        return static_cast<LONG>(std::lround(v));
    };
    return POINT{bounded(p.x), bounded(p.y)};
}

RECT Player::MappedBox(double left, double top, double right, double bottom) const {
    const POINT a = Round(Map(left, top)), b = Round(Map(right, bottom));
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

double Player::LengthScale() const {
    return std::sqrt(std::fabs(FTransform.Determinant()));
}

// ---- State ----

void Player::Save() {
    if (SaveDC(FDC) == 0)
        return;
    FSaved.push_back(FState);
}

void Player::Restore(int relative) {
    // Only states this metafile saved can be restored, counted back from the last.
    if (relative >= 0 || static_cast<std::size_t>(-static_cast<std::int64_t>(relative)) > FSaved.size())
        return;
    RestoreDC(FDC, relative);
    FState = FSaved[FSaved.size() + static_cast<std::size_t>(relative)];
    FSaved.resize(FSaved.size() + static_cast<std::size_t>(relative));
    // The DC now holds what it held when saved; what this player selected since stays made until the end.
    for (HGDIOBJ& made : FRealized)
        if (made) {
            FRetired.push_back(made);
            made = nullptr;
        }
    UpdateTransform();
}

// ---- Objects ----

void Player::CreateObject(std::uint32_t index, ObjectSpec spec) {
    if (index >= FObjects.size())
        return;
    FObjects[index] = std::move(spec);
    if (FFreeSlots)
        FFreeSlots->erase(index);
}

std::optional<std::uint32_t> Player::FreeSlot() {
    if (!FFreeSlots) {
        FFreeSlots.emplace();
        for (std::uint32_t i = 0; i < FObjects.size(); ++i)
            if (std::holds_alternative<std::monostate>(FObjects[i]))
                FFreeSlots->insert(i);
    }
    if (FFreeSlots->empty())
        return std::nullopt;
    return *FFreeSlots->begin();
}

HGDIOBJ Player::Realize(const ObjectSpec& spec) const {
    if (const auto* pen = std::get_if<PenSpec>(&spec)) {
        const double scaled = pen->width * LengthScale();
        const double bounded = scaled < 4096 ? std::max(scaled, 1.0) : 4096.0;
        const int width = pen->width <= 0 ? 0 : static_cast<int>(std::lround(bounded));
        return CreatePen(static_cast<int>(pen->style & PS_STYLE_MASK), width, pen->color);
    }
    if (const auto* brush = std::get_if<BrushSpec>(&spec)) {
        if (brush->pattern)
            return MakePatternBrush(*brush->pattern);
        LOGBRUSH logBrush{brush->style, brush->color, brush->hatch};
        // A pattern style without its pattern (a record that held none) paints in the brush's colour.
        if (logBrush.lbStyle != BS_SOLID && logBrush.lbStyle != BS_NULL && logBrush.lbStyle != BS_HATCHED)
            logBrush.lbStyle = BS_SOLID;
        return CreateBrushIndirect(&logBrush);
    }
    if (const auto* font = std::get_if<FontSpec>(&spec)) {
        LOGFONTW logFont = font->font;
        // Text keeps its size on the page: heights scale with the vertical axis, widths with the other.
        const double scaleY = std::hypot(FTransform.m21, FTransform.m22);
        const double scaleX = std::hypot(FTransform.m11, FTransform.m12);
        auto scaled = [](LONG value, double scale) {
            const double scaledValue = value * scale;
            if (!(std::fabs(scaledValue) < 32767))
                return static_cast<LONG>(value < 0 ? -32767 : 32767);
            return static_cast<LONG>(std::lround(scaledValue));
        };
        logFont.lfHeight = scaled(logFont.lfHeight, scaleY);
        if (logFont.lfHeight == 0 && font->font.lfHeight != 0)
            logFont.lfHeight = font->font.lfHeight < 0 ? -1 : 1;
        logFont.lfWidth = scaled(logFont.lfWidth, scaleX);
        logFont.lfFaceName[LF_FACESIZE - 1] = 0;
        return CreateFontIndirectW(&logFont);
    }
    return nullptr;
}

void Player::Selected(int kind, HGDIOBJ made) {
    HGDIOBJ previous = FRealized[kind];
    FRealized[kind] = made;
    if (!previous)
        return;
    // Out of every saved state, the object replaced can go at once; a saved state may still hold it.
    if (FSaved.empty())
        ::DeleteObject(previous);
    else
        FRetired.push_back(previous);
}

void Player::SelectObject(std::uint32_t index) {
    if (index & 0x80000000u) {
        SelectStockObject(static_cast<int>(index & 0x7FFFFFFFu));
        return;
    }
    if (index >= FObjects.size() || FRetired.size() >= MaxMadeObjects)
        return;
    HGDIOBJ made = Realize(FObjects[index]);
    if (!made)
        return;
    const int kind = KindOfHandle(made);
    ::SelectObject(FDC, made);
    Selected(kind, made);
}

void Player::SelectStockObject(int stock) {
    HGDIOBJ object = GetStockObject(stock);
    const int kind = object ? KindOfHandle(object) : -1;
    if (kind < 0)
        return;
    ::SelectObject(FDC, object);
    Selected(kind, nullptr);
}

void Player::SelectPalette(std::uint32_t index) {
    if (index & 0x80000000u) {
        // Of the stock objects only the default palette is a palette.
        if ((index & 0x7FFFFFFFu) != DEFAULT_PALETTE)
            return;
        ::SelectPalette(FDC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        Selected(PaletteKind, nullptr);
        return;
    }
    if (index >= FObjects.size() || FRetired.size() >= MaxMadeObjects)
        return;
    const auto* spec = std::get_if<PaletteSpec>(&FObjects[index]);
    if (!spec)
        return;
    // LOGPALETTE ends in a one-entry array that the entries run on from.
    std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + (spec->entries.size() - 1) * sizeof(PALETTEENTRY));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = static_cast<WORD>(spec->entries.size());
    std::memcpy(logPalette->palPalEntry, spec->entries.data(), spec->entries.size() * sizeof(PALETTEENTRY));
    HPALETTE made = CreatePalette(logPalette);
    if (!made)
        return;
    ::SelectPalette(FDC, made, FALSE);
    Selected(PaletteKind, made);
}

void Player::DeleteObject(std::uint32_t index) {
    // What was made from the object stays selected until something replaces it, as in GDI.
    if (index >= FObjects.size())
        return;
    FObjects[index] = std::monostate{};
    if (FFreeSlots)
        FFreeSlots->insert(index);
}

// ---- Lines and shapes ----

void Player::AppendBezier(std::vector<PointD>& out, PointD p0, PointD p1, PointD p2, PointD p3) {
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                          std::hypot(p3.x - p2.x, p3.y - p2.y);
    const int steps = Steps(length / 2, 1, 128);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

std::vector<PointD> Player::EllipsePoints(double left, double top, double right, double bottom, double from,
                                          double sweep) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
    const int steps = Steps(std::fabs(sweep) * std::max(rx, ry) / 2, 8, 256);
    std::vector<PointD> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    // Angles run counterclockwise as the page shows them, so y grows downwards against them.
    for (int i = 0; i <= steps; ++i) {
        const double angle = from + sweep * i / steps;
        points.push_back({cx + rx * std::cos(angle), cy - ry * std::sin(angle)});
    }
    return points;
}

void Player::EmitPolyline(std::vector<PointD> points, bool continues) {
    if (points.empty())
        return;
    if (FInPath) {
        if (continues && !FPath.empty() && !FPath.back().closed)
            FPath.back().points.insert(FPath.back().points.end(), points.begin() + 1, points.end());
        else
            FPath.push_back(Figure{std::move(points), false});
        return;
    }
    std::vector<POINT> device(points.size());
    std::transform(points.begin(), points.end(), device.begin(), Round);
    ::Polyline(FDC, device.data(), static_cast<int>(device.size()));
}

void Player::EmitPolygons(const std::vector<std::vector<PointD>>& polygons) {
    if (FInPath) {
        for (const auto& polygon : polygons)
            if (!polygon.empty())
                FPath.push_back(Figure{polygon, true});
        return;
    }
    std::vector<POINT> device;
    std::vector<INT> counts;
    for (const auto& polygon : polygons) {
        if (polygon.size() < 2)
            continue;
        for (PointD p : polygon)
            device.push_back(Round(p));
        counts.push_back(static_cast<INT>(polygon.size()));
    }
    if (!counts.empty())
        ::PolyPolygon(FDC, device.data(), counts.data(), static_cast<int>(counts.size()));
}

void Player::DrawOrPathShape(std::vector<PointD> logicalOutline) {
    for (PointD& p : logicalOutline)
        p = Map(p);
    EmitPolygons({std::move(logicalOutline)});
}

void Player::MoveTo(double x, double y) {
    FState.position = {x, y};
    if (FInPath)
        FPath.push_back(Figure{{Map(x, y)}, false});
}

void Player::LineTo(double x, double y) {
    EmitPolyline({Map(FState.position), Map(x, y)}, true);
    FState.position = {x, y};
}

void Player::Polyline(std::span<const PointD> points) {
    std::vector<PointD> mapped;
    mapped.reserve(points.size());
    for (PointD p : points)
        mapped.push_back(Map(p));
    EmitPolyline(std::move(mapped), false);
}

void Player::PolylineTo(std::span<const PointD> points) {
    if (points.empty())
        return;
    std::vector<PointD> mapped{Map(FState.position)};
    for (PointD p : points)
        mapped.push_back(Map(p));
    EmitPolyline(std::move(mapped), true);
    FState.position = points.back();
}

void Player::PolyBezier(std::span<const PointD> points) {
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    std::vector<PointD> flat{Map(points[0])};
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        AppendBezier(flat, Map(points[i - 1]), Map(points[i]), Map(points[i + 1]), Map(points[i + 2]));
    EmitPolyline(std::move(flat), false);
}

void Player::PolyBezierTo(std::span<const PointD> points) {
    if (points.empty() || points.size() % 3 != 0)
        return;
    std::vector<PointD> flat{Map(FState.position)};
    PointD from = FState.position;
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        AppendBezier(flat, Map(from), Map(points[i]), Map(points[i + 1]), Map(points[i + 2]));
        from = points[i + 2];
    }
    EmitPolyline(std::move(flat), true);
    FState.position = from;
}

void Player::Polygon(std::span<const PointD> points) {
    std::vector<PointD> outline(points.begin(), points.end());
    DrawOrPathShape(std::move(outline));
}

void Player::PolyPolygon(std::span<const PointD> points, std::span<const std::uint32_t> counts) {
    std::vector<std::vector<PointD>> polygons;
    std::size_t at = 0;
    for (std::uint32_t count : counts) {
        if (count > points.size() - at)
            return;
        std::vector<PointD> polygon;
        for (std::size_t i = at; i < at + count; ++i)
            polygon.push_back(Map(points[i]));
        polygons.push_back(std::move(polygon));
        at += count;
    }
    EmitPolygons(polygons);
}

void Player::PolyPolyline(std::span<const PointD> points, std::span<const std::uint32_t> counts) {
    std::size_t at = 0;
    for (std::uint32_t count : counts) {
        if (count > points.size() - at)
            return;
        Polyline(points.subspan(at, count));
        at += count;
    }
}

void Player::Rectangle(double left, double top, double right, double bottom) {
    if (FTransform.AxisAligned() && !FInPath) {
        const RECT box = MappedBox(left, top, right, bottom);
        ::Rectangle(FDC, box.left, box.top, box.right, box.bottom);
        return;
    }
    DrawOrPathShape({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

void Player::RoundRect(double left, double top, double right, double bottom, double width, double height) {
    if (FTransform.AxisAligned() && !FInPath) {
        const RECT box = MappedBox(left, top, right, bottom);
        const POINT corner = Round({std::fabs(width * FTransform.m11), std::fabs(height * FTransform.m22)});
        ::RoundRect(FDC, box.left, box.top, box.right, box.bottom, corner.x, corner.y);
        return;
    }
    // Turned or in a path: the corners as quarter ellipses.
    const double l = std::min(left, right), r = std::max(left, right);
    const double t = std::min(top, bottom), b = std::max(top, bottom);
    const double rx = std::min(std::fabs(width), r - l) / 2, ry = std::min(std::fabs(height), b - t) / 2;
    const double quarter = std::numbers::pi / 2;
    std::vector<PointD> outline;
    auto corner = [&](double cx, double cy, double from) {
        auto arc = EllipsePoints(cx - rx, cy - ry, cx + rx, cy + ry, from, quarter);
        outline.insert(outline.end(), arc.begin(), arc.end());
    };
    corner(r - rx, t + ry, 0);
    corner(l + rx, t + ry, quarter);
    corner(l + rx, b - ry, 2 * quarter);
    corner(r - rx, b - ry, 3 * quarter);
    DrawOrPathShape(std::move(outline));
}

void Player::Ellipse(double left, double top, double right, double bottom) {
    if (FTransform.AxisAligned() && !FInPath) {
        const RECT box = MappedBox(left, top, right, bottom);
        ::Ellipse(FDC, box.left, box.top, box.right, box.bottom);
        return;
    }
    DrawOrPathShape(EllipsePoints(left, top, right, bottom, 0, 2 * std::numbers::pi));
}

void Player::Arc(ArcKind kind, double left, double top, double right, double bottom, PointD start,
                 PointD end) {
    if (FTransform.AxisAligned() && !FInPath) {
        const RECT box = MappedBox(left, top, right, bottom);
        POINT a = Round(Map(start)), b = Round(Map(end));
        // A mapping that mirrors one axis turns the arc's direction; swapping its ends keeps its shape.
        if (FTransform.Determinant() < 0)
            std::swap(a, b);
        switch (kind) {
        case ArcKind::Arc:
            ::Arc(FDC, box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
            break;
        case ArcKind::Pie:
            ::Pie(FDC, box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
            break;
        case ArcKind::Chord:
            ::Chord(FDC, box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
            break;
        }
        return;
    }
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double from = std::atan2(-(start.y - cy), start.x - cx);
    double sweep = std::atan2(-(end.y - cy), end.x - cx) - from;
    if (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    std::vector<PointD> outline = EllipsePoints(left, top, right, bottom, from, sweep);
    if (kind == ArcKind::Arc) {
        for (PointD& p : outline)
            p = Map(p);
        EmitPolyline(std::move(outline), false);
        return;
    }
    if (kind == ArcKind::Pie)
        outline.push_back({cx, cy});
    DrawOrPathShape(std::move(outline));
}

void Player::SetPixel(double x, double y, COLORREF color) {
    const POINT p = Round(Map(x, y));
    ::SetPixelV(FDC, p.x, p.y, color);
}

void Player::PatBlt(double x, double y, double width, double height, DWORD rop) {
    if (!FTransform.AxisAligned()) {
        // Turned with the page: the upright bounds painted through the turned rectangle as a clip.
        const PointD corners[] = {Map(x, y), Map(x + width, y), Map(x + width, y + height),
                                  Map(x, y + height)};
        if (SaveDC(FDC) == 0)
            return;
        ClipToPolygon(corners, RGN_AND);
        const POINT first = Round(corners[0]);
        RECT turned{first.x, first.y, first.x, first.y};
        for (PointD corner : corners) {
            const POINT p = Round(corner);
            turned = RECT{std::min(turned.left, p.x), std::min(turned.top, p.y), std::max(turned.right, p.x),
                          std::max(turned.bottom, p.y)};
        }
        ::PatBlt(FDC, turned.left, turned.top, turned.right - turned.left, turned.bottom - turned.top, rop);
        RestoreDC(FDC, -1);
        return;
    }
    const RECT box = MappedBox(x, y, x + width, y + height);
    ::PatBlt(FDC, box.left, box.top, box.right - box.left, box.bottom - box.top, rop);
}

// ---- Paths ----

void Player::BeginPath() {
    FPath.clear();
    FInPath = true;
}

void Player::EndPath() {
    FInPath = false;
}

void Player::AbortPath() {
    FPath.clear();
    FInPath = false;
}

void Player::CloseFigure() {
    if (FInPath && !FPath.empty())
        FPath.back().closed = true;
}

void Player::FillPath() {
    if (FInPath)
        return;
    HGDIOBJ pen = ::SelectObject(FDC, GetStockObject(NULL_PEN));
    std::vector<std::vector<PointD>> polygons;
    for (const Figure& figure : FPath)
        polygons.push_back(figure.points);
    EmitPolygons(polygons);
    ::SelectObject(FDC, pen);
    FPath.clear();
}

void Player::StrokePath() {
    if (FInPath)
        return;
    for (Figure& figure : FPath) {
        if (figure.closed && !figure.points.empty())
            figure.points.push_back(figure.points.front());
        EmitPolyline(std::move(figure.points), false);
    }
    FPath.clear();
}

void Player::StrokeAndFillPath() {
    if (FInPath)
        return;
    std::vector<Figure> path = FPath;
    FillPath();
    FPath = std::move(path);
    StrokePath();
}

void Player::SelectClipPath(int mode) {
    if (FInPath)
        return;
    std::vector<POINT> device;
    std::vector<INT> counts;
    for (const Figure& figure : FPath) {
        if (figure.points.size() < 3)
            continue;
        for (PointD p : figure.points)
            device.push_back(Round(p));
        counts.push_back(static_cast<INT>(figure.points.size()));
    }
    FPath.clear();
    if (counts.empty())
        return;
    LPtoDP(FDC, device.data(), static_cast<int>(device.size()));
    HRGN region = CreatePolyPolygonRgn(device.data(), counts.data(), static_cast<int>(counts.size()),
                                       GetPolyFillMode(FDC));
    if (!region)
        return;
    ExtSelectClipRgn(FDC, region, mode);
    ::DeleteObject(region);
    ClipToStart();
}

// ---- Clipping ----

void Player::ClipToStart() {
    if (FStartClip)
        ExtSelectClipRgn(FDC, FStartClip, RGN_AND);
}

HRGN Player::PolygonRegion(std::span<const PointD> corners, bool device) const {
    std::vector<POINT> points;
    points.reserve(corners.size());
    for (PointD corner : corners)
        points.push_back(Round(corner));
    if (device)
        LPtoDP(FDC, points.data(), static_cast<int>(points.size()));
    return CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
}

void Player::ClipToPolygon(std::span<const PointD> corners, int mode) {
    HRGN region = PolygonRegion(corners, true);
    if (!region)
        return;
    ExtSelectClipRgn(FDC, region, mode);
    ::DeleteObject(region);
}

void Player::IntersectClipRect(double left, double top, double right, double bottom) {
    if (!FTransform.AxisAligned()) {
        // A turned or sheared page clips to the rectangle turned with it.
        const PointD corners[] = {Map(left, top), Map(right, top), Map(right, bottom), Map(left, bottom)};
        ClipToPolygon(corners, RGN_AND);
        return;
    }
    const RECT box = MappedBox(left, top, right, bottom);
    ::IntersectClipRect(FDC, box.left, box.top, box.right, box.bottom);
}

void Player::ExcludeClipRect(double left, double top, double right, double bottom) {
    if (!FTransform.AxisAligned()) {
        const PointD corners[] = {Map(left, top), Map(right, top), Map(right, bottom), Map(left, bottom)};
        ClipToPolygon(corners, RGN_DIFF);
        return;
    }
    const RECT box = MappedBox(left, top, right, bottom);
    ::ExcludeClipRect(FDC, box.left, box.top, box.right, box.bottom);
}

void Player::OffsetClip(double dx, double dy) {
    // The offset is in the metafile's logical units: it moves as far as the page maps it.
    const double x = dx * FTransform.m11 + dy * FTransform.m21, y = dx * FTransform.m12 + dy * FTransform.m22;
    const POINT offset = Round({x, y});
    OffsetClipRgn(FDC, offset.x, offset.y);
    ClipToStart();
}

// ---- Regions of Windows metafiles ----

HRGN Player::RegionOf(std::uint32_t index, bool device) const {
    if (index >= FObjects.size())
        return nullptr;
    const auto* spec = std::get_if<RegionSpec>(&FObjects[index]);
    if (!spec)
        return nullptr;
    std::vector<HRGN> parts;
    parts.reserve(spec->rects.size());
    for (const RECT& r : spec->rects) {
        const double left = r.left, top = r.top, right = r.right, bottom = r.bottom;
        if (!FTransform.AxisAligned()) {
            const PointD corners[] = {Map(left, top), Map(right, top), Map(right, bottom), Map(left, bottom)};
            parts.push_back(PolygonRegion(corners, device));
            continue;
        }
        POINT corners[2] = {Round(Map(left, top)), Round(Map(right, bottom))};
        if (device)
            LPtoDP(FDC, corners, 2);
        parts.push_back(
            CreateRectRgn(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)));
    }
    return UnionOf(std::move(parts));
}

const BrushSpec* Player::BrushAt(std::uint32_t index) const {
    return index < FObjects.size() ? std::get_if<BrushSpec>(&FObjects[index]) : nullptr;
}

void Player::SelectClipRegion(std::uint32_t index) {
    HRGN region = RegionOf(index, true);
    if (!region) {
        // Index 0 without a region there is how a metafile selects no clip: back to where playing began.
        if (index == 0)
            SelectClipRgn(FDC, FStartClip);
        return;
    }
    ExtSelectClipRgn(FDC, region, RGN_COPY);
    ::DeleteObject(region);
    ClipToStart();
}

void Player::FillRegion(std::uint32_t region, std::uint32_t brush) {
    const BrushSpec* spec = BrushAt(brush);
    HRGN shape = spec ? RegionOf(region, false) : nullptr;
    if (!shape)
        return;
    HGDIOBJ made = Realize(*spec);
    if (made)
        FillRgn(FDC, shape, static_cast<HBRUSH>(made));
    ::DeleteObject(made);
    ::DeleteObject(shape);
}

void Player::FrameRegion(std::uint32_t region, std::uint32_t brush, double width, double height) {
    const BrushSpec* spec = BrushAt(brush);
    HRGN shape = spec ? RegionOf(region, false) : nullptr;
    if (!shape)
        return;
    // The frame's thickness scales like the page, at least a pixel and never past what a picture shows.
    auto scaled = [](double length, double scale) {
        const double value = std::fabs(length) * scale;
        return value < 1 ? 1 : value > 4096 ? 4096 : static_cast<int>(std::lround(value));
    };
    HGDIOBJ made = Realize(*spec);
    if (made)
        FrameRgn(FDC, shape, static_cast<HBRUSH>(made),
                 scaled(width, std::hypot(FTransform.m11, FTransform.m12)),
                 scaled(height, std::hypot(FTransform.m21, FTransform.m22)));
    ::DeleteObject(made);
    ::DeleteObject(shape);
}

void Player::InvertRegion(std::uint32_t region) {
    if (HRGN shape = RegionOf(region, false)) {
        InvertRgn(FDC, shape);
        ::DeleteObject(shape);
    }
}

void Player::PaintRegion(std::uint32_t region) {
    if (HRGN shape = RegionOf(region, false)) {
        PaintRgn(FDC, shape);
        ::DeleteObject(shape);
    }
}

void Player::SelectClipRects(std::span<const RECT> rects, int mode) {
    if (rects.empty()) {
        if (mode == RGN_COPY)
            SelectClipRgn(FDC, FStartClip);
        return;
    }
    std::vector<HRGN> parts;
    parts.reserve(rects.size());
    for (const RECT& rect : rects) {
        const PointD a = FDeviceToDest.Apply(rect.left, rect.top),
                     b = FDeviceToDest.Apply(rect.right, rect.bottom);
        POINT corners[2] = {Round(a), Round(b)};
        LPtoDP(FDC, corners, 2);
        parts.push_back(
            CreateRectRgn(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)));
    }
    HRGN region = UnionOf(std::move(parts));
    ExtSelectClipRgn(FDC, region, mode);
    ::DeleteObject(region);
    ClipToStart();
}

// ---- Text and bitmaps ----

void Player::SetTextAlign(UINT align) {
    FState.textAlign = align;
    ::SetTextAlign(FDC, align & ~TA_UPDATECP);
}

void Player::TextOut(double x, double y, UINT options, const RECT* rect, std::u16string_view text,
                     std::span<const std::int32_t> dx) {
    const bool updatePosition = (FState.textAlign & TA_UPDATECP) != 0;
    const POINT origin = Round(Map(updatePosition ? FState.position : PointD{x, y}));
    // Advances scale like the text: each one is what its running sum rounds to, so errors do not pile up.
    std::vector<INT> advances;
    if (!dx.empty()) {
        const bool pairs = (options & ETO_PDY) != 0;
        const double scales[2] = {std::hypot(FTransform.m11, FTransform.m12),
                                  std::hypot(FTransform.m21, FTransform.m22)};
        double sums[2] = {0, 0};
        long rounded[2] = {0, 0};
        for (std::size_t i = 0; i < dx.size(); ++i) {
            const int axis = pairs ? static_cast<int>(i % 2) : 0;
            sums[axis] += dx[i] * scales[axis];
            const long next = std::lround(std::clamp(sums[axis], -FarthestPoint, FarthestPoint));
            advances.push_back(static_cast<INT>(next - rounded[axis]));
            rounded[axis] = next;
        }
    }
    const INT* advance =
        advances.size() >= (options & ETO_PDY ? 2 * text.size() : text.size()) && !advances.empty()
            ? advances.data()
            : nullptr;
    const UINT boxOptions = ETO_OPAQUE | ETO_CLIPPED;
    if (!rect || (options & boxOptions) == 0 || FTransform.AxisAligned()) {
        RECT box{};
        if (rect)
            box = MappedBox(rect->left, rect->top, rect->right, rect->bottom);
        DrawText(origin, options, rect ? &box : nullptr, text, advance);
        return;
    }
    // The GDI's box is upright, so on a turned or sheared page the player paints and clips to the box
    // turned with the page itself, and draws the text without one.
    const double left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    const PointD corners[] = {Map(left, top), Map(right, top), Map(right, bottom), Map(left, bottom)};
    if (options & ETO_OPAQUE)
        PaintTurnedTextBox(corners);
    const bool clipped = (options & ETO_CLIPPED) != 0 && ClipToTurnedTextBox(corners);
    if ((options & ETO_CLIPPED) == 0 || clipped)
        DrawText(origin, options & ~boxOptions, nullptr, text, advance);
    if (clipped)
        RestoreDC(FDC, -1);
}

void Player::PaintTurnedTextBox(std::span<const PointD> corners) {
    HRGN box = PolygonRegion(corners, false);
    if (!box)
        return;
    if (HBRUSH background = CreateSolidBrush(GetBkColor(FDC))) {
        FillRgn(FDC, box, background);
        ::DeleteObject(background);
    }
    ::DeleteObject(box);
}

bool Player::ClipToTurnedTextBox(std::span<const PointD> corners) {
    if (SaveDC(FDC) == 0)
        return false;
    ClipToPolygon(corners, RGN_AND);
    return true;
}

void Player::DrawText(POINT origin, UINT options, const RECT* box, std::u16string_view text,
                      const INT* advance) {
    const auto count = static_cast<UINT>(text.size());
    if ((FState.textAlign & TA_UPDATECP) == 0) {
        ExtTextOutW(FDC, origin.x, origin.y, options, box, text.data(), count, advance);
        return;
    }
    // The destination moves its own position past the text; the metafile's follows it back.
    MoveToEx(FDC, origin.x, origin.y, nullptr);
    ::SetTextAlign(FDC, FState.textAlign);
    ExtTextOutW(FDC, 0, 0, options, box, text.data(), count, advance);
    ::SetTextAlign(FDC, FState.textAlign & ~TA_UPDATECP);
    POINT moved{};
    GetCurrentPositionEx(FDC, &moved);
    const double det = FTransform.Determinant();
    if (det != 0) {
        const double px = moved.x - FTransform.dx, py = moved.y - FTransform.dy;
        FState.position = {(px * FTransform.m22 - py * FTransform.m21) / det,
                           (py * FTransform.m11 - px * FTransform.m12) / det};
    }
}

void Player::DrawDib(double x, double y, double width, double height, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, ByteSpan info, ByteSpan bits, DWORD rop, SourceRows rows,
                     const BLENDFUNCTION* blend) {
    if (info.size() < 12)
        return;
    codecs::Bytes packed(info.begin(), info.end());
    packed.insert(packed.end(), bits.begin(), bits.end());
    auto decoded = codecs::DecodeDib(codecs::ByteSpan(packed));
    if (!decoded)
        return;
    const codecs::Image& image = decoded.Value();
    const Record header(info);
    const bool topDown = header.U32(0) >= 40 && header.I32(8) < 0;
    // Mirrored source rectangles are not drawn mirrored.
    std::int64_t left = std::min<std::int64_t>(xSrc, std::int64_t{xSrc} + srcWidth);
    std::int64_t top = std::min<std::int64_t>(ySrc, std::int64_t{ySrc} + srcHeight);
    const std::int64_t sw = std::llabs(srcWidth), sh = std::llabs(srcHeight);
    if (rows == SourceRows::FromBottom && !topDown)
        top = image.height - top - sh;
    if (sw == 0 || sh == 0)
        return;
    // What of the source lies outside the bitmap is not drawn, and neither is its part of the destination.
    const std::int64_t wantedLeft = left, wantedTop = top;
    const std::int64_t right = std::min<std::int64_t>(left + sw, image.width);
    const std::int64_t bottom = std::min<std::int64_t>(top + sh, image.height);
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    if (right <= left || bottom <= top)
        return;
    const double x0 = x + width * static_cast<double>(left - wantedLeft) / static_cast<double>(sw);
    const double x1 = x + width * static_cast<double>(right - wantedLeft) / static_cast<double>(sw);
    const double y0 = y + height * static_cast<double>(top - wantedTop) / static_cast<double>(sh);
    const double y1 = y + height * static_cast<double>(bottom - wantedTop) / static_cast<double>(sh);
    const int partWidth = static_cast<int>(right - left), partHeight = static_cast<int>(bottom - top);
    // Blending keeps the source's alpha (premultiplied, as AlphaBlend takes it); other blits ignore it.
    const std::uint32_t keep = blend ? 0xFFFFFFFFu : 0xFFFFFFu;
    if (!FTransform.AxisAligned()) {
        // A turned or sheared page turns the bitmap with it: the part's corners go where the page puts them.
        const POINT corners[3] = {Round(Map(x0, y0)), Round(Map(x1, y0)), Round(Map(x0, y1))};
        DrawTurnedPart(image, static_cast<int>(left), static_cast<int>(top), partWidth, partHeight, keep,
                       corners, rop, blend);
        return;
    }
    const POINT a = Round(Map(x0, y0)), b = Round(Map(x1, y1));
    const bool flipX = b.x < a.x, flipY = b.y < a.y;
    std::vector<std::uint32_t> part(static_cast<std::size_t>(partWidth) *
                                    static_cast<std::size_t>(partHeight));
    for (int row = 0; row < partHeight; ++row)
        for (int col = 0; col < partWidth; ++col) {
            const int sx = static_cast<int>(left) + (flipX ? partWidth - 1 - col : col);
            const int sy = static_cast<int>(top) + (flipY ? partHeight - 1 - row : row);
            part[static_cast<std::size_t>(row) * static_cast<std::size_t>(partWidth) +
                 static_cast<std::size_t>(col)] = image.Pixel(sx, sy) & keep;
        }
    const BITMAPINFO dib = PartInfo(partWidth, partHeight);
    if (!blend) {
        StretchDIBits(FDC, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y),
                      0, 0, partWidth, partHeight, part.data(), &dib, DIB_RGB_COLORS, rop);
        return;
    }
    void* memoryBits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &dib, DIB_RGB_COLORS, &memoryBits, nullptr, 0);
    HDC memory = bitmap && memoryBits ? CreateCompatibleDC(nullptr) : nullptr;
    if (memory) {
        std::memcpy(memoryBits, part.data(), part.size() * 4);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        AlphaBlend(FDC, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y),
                   memory, 0, 0, partWidth, partHeight, *blend);
        ::SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (bitmap)
        ::DeleteObject(bitmap);
}

BITMAPINFO Player::PartInfo(int width, int height) {
    BITMAPINFO dib{};
    dib.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    dib.bmiHeader.biWidth = width;
    dib.bmiHeader.biHeight = -height;
    dib.bmiHeader.biPlanes = 1;
    dib.bmiHeader.biBitCount = 32;
    dib.bmiHeader.biCompression = BI_RGB;
    return dib;
}

void Player::DrawTurnedPart(const codecs::Image& image, int left, int top, int width, int height,
                            std::uint32_t keep, const POINT (&corners)[3], DWORD rop,
                            const BLENDFUNCTION* blend) {
    const BITMAPINFO dib = PartInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &dib, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = bitmap && bits ? CreateCompatibleDC(nullptr) : nullptr;
    if (memory) {
        auto out = static_cast<std::uint32_t*>(bits);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                out[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(col)] = image.Pixel(left + col, top + row) & keep;
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        gdi::TransformedBlt(FDC, corners, memory, RECT{0, 0, width, height}, rop, blend);
        ::SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (bitmap)
        ::DeleteObject(bitmap);
}

// Plays on a DC that exists (a level of its state can be saved): false for another handle, and for a
// metafile too large to play.
template <class Play> BOOL PlayOnDC(HDC dc, Play play) {
    const int probe = SaveDC(dc);
    if (probe == 0)
        return FALSE;
    RestoreDC(dc, probe);
    return ExhaustsMemory(play) ? FALSE : TRUE;
}

} // namespace metafile

BOOL PlayMetafile(HDC dc, const codecs::Metafile& metafile, const RECT& rect) {
    if (!dc || rect.right == rect.left || rect.bottom == rect.top)
        return FALSE;
    return metafile::PlayOnDC(dc, [&] {
        metafile::Player player(dc, metafile, &rect);
        if (metafile.kind == codecs::MetafileKind::Enhanced)
            metafile::PlayEnhanced(player, metafile);
        else
            metafile::PlayWindows(player, metafile);
    });
}

BOOL PlayMetafileInDCMapping(HDC dc, const codecs::Metafile& metafile) {
    if (!dc || metafile.kind != codecs::MetafileKind::Windows)
        return FALSE;
    return metafile::PlayOnDC(dc, [&] {
        metafile::Player player(dc, metafile, nullptr);
        metafile::PlayWindows(player, metafile);
    });
}
