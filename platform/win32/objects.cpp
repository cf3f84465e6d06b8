// GDI drawing objects: pens, brushes, fonts, bitmaps and palettes, the stock objects, and
// SelectObject, DeleteObject, GetObject and GetCurrentObject.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/win32/gdi_private.h"

namespace gdi {

namespace {

// Pixels a bitmap may have; larger requests fail as out of memory instead of aborting.
constexpr long long MaxBitmapPixels = 1LL << 28;

// The value lies outside the stock index range, so StockObject can tell it apart, and
// GetStockObject's range check keeps it from callers.
constexpr int DefaultBitmapIndex = -1; // the 1 x 1 monochrome bitmap of new memory DCs
// The stock handle and object arrays have one slot per stock index, addressed directly by
// constants such as WHITE_BRUSH.
constexpr int StockCount = 20;

// Each pixel takes 4 bytes whatever bitsPerPixel says (rows are width * 4 bytes apart), and all
// pixels start at zero. bitsPerPixel is only recorded.
std::shared_ptr<Bitmap> NewBitmap(int width, int height, int bitsPerPixel) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->type = OBJ_BITMAP;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    // Multiplying in size_t avoids int overflow for large sizes; CreateBitmap caps the pixel count
    // before it gets here.
    bitmap->storage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    bitmap->pixels = backend::PixelBuffer{reinterpret_cast<std::uint8_t*>(bitmap->storage.data()),
                                          static_cast<std::ptrdiff_t>(width) * 4, width, height};
    return bitmap;
}

// Sets OBJ_PEN; ExtCreatePen overrides the type after creation.
std::shared_ptr<Pen> NewPen(UINT style, int width, COLORREF color) {
    auto pen = std::make_shared<Pen>();
    pen->type = OBJ_PEN;
    pen->style = style;
    pen->width = width;
    pen->color = color;
    return pen;
}

std::shared_ptr<Brush> NewBrush(UINT style, COLORREF color, ULONG_PTR hatch) {
    auto brush = std::make_shared<Brush>();
    brush->type = OBJ_BRUSH;
    brush->logBrush = LOGBRUSH{style, color, hatch};
    return brush;
}

std::shared_ptr<Font> NewFont(const LOGFONTW& logFont) {
    auto font = std::make_shared<Font>();
    font->type = OBJ_FONT;
    font->logFont = logFont;
    // Forcing the last face character to zero keeps a face name that fills the whole array
    // terminated.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return font;
}

LOGFONTW StockLogFont(int height, int weight, const char16_t* face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The copy includes the terminator, so each face literal must fit in LF_FACESIZE characters.
    std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face) + 1);
    return lf;
}

// The objects are kept beside their handles, so that a new DC takes its defaults without finding them.
struct StockObjects {
    // Both arrays are indexed by stock constant. objects keeps the shared pointers so ResetDCState
    // can take them without a table lookup.
    HGDIOBJ handles[StockCount] = {};
    std::shared_ptr<Object> objects[StockCount];
    HGDIOBJ defaultBitmapHandle = nullptr;
    std::shared_ptr<Bitmap> defaultBitmap;

    // The stock flag is set before the table receives the object, and objects keeps its own copy
    // before the pointer is moved into AddObject.
    void Add(int index, std::shared_ptr<Object> object) {
        object->stock = true;
        objects[index] = object;
        handles[index] = AddObject(std::move(object));
    }
};

// Built once on first use as a function-local static, so every stock object is registered in the
// handle table by whichever call reaches it first.
const StockObjects& Stock() {
    static const StockObjects stock = [] {
        StockObjects s;
        s.Add(WHITE_BRUSH, NewBrush(BS_SOLID, RGB(255, 255, 255), 0));
        s.Add(LTGRAY_BRUSH, NewBrush(BS_SOLID, RGB(192, 192, 192), 0));
        s.Add(GRAY_BRUSH, NewBrush(BS_SOLID, RGB(128, 128, 128), 0));
        s.Add(DKGRAY_BRUSH, NewBrush(BS_SOLID, RGB(64, 64, 64), 0));
        s.Add(BLACK_BRUSH, NewBrush(BS_SOLID, RGB(0, 0, 0), 0));
        s.Add(NULL_BRUSH, NewBrush(BS_NULL, 0, 0));
        s.Add(WHITE_PEN, NewPen(PS_SOLID, 0, RGB(255, 255, 255)));
        s.Add(BLACK_PEN, NewPen(PS_SOLID, 0, RGB(0, 0, 0)));
        s.Add(NULL_PEN, NewPen(PS_NULL, 0, 0));
        s.Add(OEM_FIXED_FONT, NewFont(StockLogFont(12, FW_NORMAL, u"Terminal")));
        s.Add(ANSI_FIXED_FONT, NewFont(StockLogFont(-13, FW_NORMAL, u"Courier New")));
        s.Add(ANSI_VAR_FONT, NewFont(StockLogFont(-11, FW_NORMAL, u"MS Sans Serif")));
        s.Add(SYSTEM_FONT, NewFont(StockLogFont(16, FW_BOLD, u"System")));
        s.Add(DEVICE_DEFAULT_FONT, NewFont(StockLogFont(16, FW_BOLD, u"System")));
        s.Add(SYSTEM_FIXED_FONT, NewFont(StockLogFont(15, FW_NORMAL, u"Fixedsys")));
        s.Add(DEFAULT_GUI_FONT, NewFont(StockLogFont(-11, FW_NORMAL, u"MS Shell Dlg")));
        auto palette = std::make_shared<Palette>();
        palette->type = OBJ_PAL;
        // The twenty colours of the default palette, in palette order; each becomes an entry with
        // zero flags.
        const COLORREF system[20] = {
            RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
            RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
            RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
            RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
            RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
        for (COLORREF c : system)
            palette->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
        s.Add(DEFAULT_PALETTE, palette);
        // The DC brush and DC pen are flagged so that BrushSpecOf and PenSpecOf take their colour
        // from the DC's current DC colours at draw time.
        auto dcBrush = NewBrush(BS_SOLID, RGB(255, 255, 255), 0);
        dcBrush->dcBrush = true;
        s.Add(DC_BRUSH, dcBrush);
        auto dcPen = NewPen(PS_SOLID, 0, 0);
        dcPen->dcPen = true;
        s.Add(DC_PEN, dcPen);
        // The default bitmap is a 1 x 1 monochrome bitmap with its single pixel white. It is kept
        // outside the indexed arrays under its own handle.
        s.defaultBitmap = NewBitmap(1, 1, 1);
        s.defaultBitmap->storage[0] = 0xFFFFFF;
        s.defaultBitmap->stock = true;
        s.defaultBitmapHandle = AddObject(s.defaultBitmap);
        return s;
    }();
    return stock;
}

// The colour a COLORREF names, with palette indexes looked up in the DC's palette.
COLORREF ResolveColor(const DC& dc, COLORREF color) {
    // A top byte of 0x01 is the PALETTEINDEX form, with the index in the low 16 bits. An index
    // past the palette gives black; for example, index 25 against the 20-entry default palette
    // returns 0.
    if ((color >> 24) == 0x01 && dc.state.palette) {
        size_t index = color & 0xFFFF;
        const auto& entries = dc.state.palette->entries;
        if (index < entries.size())
            return RGB(entries[index].peRed, entries[index].peGreen, entries[index].peBlue);
        return 0;
    }
    // Every other form drops its top byte and is used as a plain RGB value, as is a palette index
    // when the DC has no palette.
    return color & 0xFFFFFF;
}

// Styles without a dash pattern (PS_SOLID, PS_NULL, PS_INSIDEFRAME) all map to Solid.
backend::DashStyle DashOf(UINT style) {
    switch (style & PS_STYLE_MASK) {
    case PS_DASH:
        return backend::DashStyle::Dash;
    case PS_DOT:
        return backend::DashStyle::Dot;
    case PS_DASHDOT:
        return backend::DashStyle::DashDot;
    case PS_DASHDOTDOT:
        return backend::DashStyle::DashDotDot;
    case PS_ALTERNATE:
        return backend::DashStyle::Alternate;
    case PS_USERSTYLE:
        return backend::DashStyle::User;
    default:
        return backend::DashStyle::Solid;
    }
}

// Takes a snapshot of the bitmap with the top byte of each pixel masked off, so later changes to
// the bitmap do not reach the brush. A 1-bit DIB section is also treated as monochrome.
std::shared_ptr<const backend::Pattern> PatternOf(const Bitmap& bitmap) {
    auto pattern = std::make_shared<backend::Pattern>();
    pattern->width = bitmap.width;
    pattern->height = bitmap.height;
    pattern->monochrome = bitmap.Monochrome() || (bitmap.dibSection && bitmap.bitsPerPixel == 1);
    pattern->pixels.reserve(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* row = bitmap.pixels.Row(y);
        for (int x = 0; x < bitmap.width; ++x)
            pattern->pixels.push_back(row[x] & 0xFFFFFF);
    }
    return pattern;
}

// A pattern of palette indices in the colours the palette gives them; an index the palette does not
// hold paints black, as a PALETTEINDEX colour past the palette does.
// A pixel of a pattern of palette indices that no entry of its table names.
constexpr std::uint32_t NoPosition = 0xFFFFFFFF;

// Caches the resolved pattern on the brush together with a weak reference to the palette it was
// built for. Switching the DC to another palette rebuilds it, and the mutex guards the cache
// between concurrent painters.
std::shared_ptr<const backend::Pattern> PatternInPalette(const Brush& brush,
                                                         const std::shared_ptr<Palette>& palette) {
    std::lock_guard lock(brush.resolvedMutex);
    // Palettes never change once made, so the palette object alone says whether the colours still hold.
    if (brush.resolved && brush.resolvedPalette.lock() == palette)
        return brush.resolved;
    // colors[i] is the colour of the palette entry that paletteIndices[i] names; an index the
    // palette lacks becomes black.
    std::vector<std::uint32_t> colors;
    colors.reserve(brush.paletteIndices.size());
    for (WORD index : brush.paletteIndices) {
        PALETTEENTRY entry{0, 0, 0, 0};
        if (palette && index < palette->entries.size())
            entry = palette->entries[index];
        colors.push_back(ToPixel(RGB(entry.peRed, entry.peGreen, entry.peBlue)));
    }
    auto pattern = std::make_shared<backend::Pattern>();
    pattern->width = brush.pattern->width;
    pattern->height = brush.pattern->height;
    pattern->pixels.reserve(brush.pattern->pixels.size());
    // Each pattern pixel is a position in paletteIndices. With indices {5, 2}, pixel 1 paints
    // palette entry 2's colour; NoPosition, or any position past the table, paints 0.
    for (std::uint32_t position : brush.pattern->pixels)
        pattern->pixels.push_back(position < colors.size() ? colors[position] : 0);
    brush.resolved = pattern;
    // Held weakly, so the cache does not keep a deleted palette alive; a palette that has gone
    // never matches.
    brush.resolvedPalette = palette;
    return pattern;
}

} // namespace

// Besides the stock indexes, this accepts DefaultBitmapIndex; anything else out of range gives
// null.
HGDIOBJ StockObject(int index) {
    const StockObjects& stock = Stock();
    if (index == DefaultBitmapIndex)
        return stock.defaultBitmapHandle;
    if (index < 0 || index >= StockCount)
        return nullptr;
    return stock.handles[index];
}

void ResetDCState(DC& dc) {
    // Stock objects are never freed, so every DC a paint makes takes them without the table.
    const StockObjects& stock = Stock();
    DCState& s = dc.state;
    // Handles and shared pointers are set in matching pairs: black pen, white brush, system font,
    // default palette. The selected bitmap is left as it is.
    s.penHandle = stock.handles[BLACK_PEN];
    s.brushHandle = stock.handles[WHITE_BRUSH];
    s.fontHandle = stock.handles[SYSTEM_FONT];
    s.paletteHandle = stock.handles[DEFAULT_PALETTE];
    s.pen = std::static_pointer_cast<Pen>(stock.objects[BLACK_PEN]);
    s.brush = std::static_pointer_cast<Brush>(stock.objects[WHITE_BRUSH]);
    s.font = std::static_pointer_cast<Font>(stock.objects[SYSTEM_FONT]);
    s.palette = std::static_pointer_cast<Palette>(stock.objects[DEFAULT_PALETTE]);
}

std::shared_ptr<Bitmap> DefaultBitmap() {
    // The same object that defaultBitmapHandle refers to.
    return Stock().defaultBitmap;
}

const std::shared_ptr<backend::Device>& Bitmap::Surface() {
    // Created once on first call from the pixel buffer and the monochrome flag, then returned from
    // the cache.
    if (!FSurface)
        FSurface = backend::CreateSurface(pixels, Monochrome());
    return FSurface;
}

backend::PenSpec PenSpecOf(const DC& dc) {
    backend::PenSpec spec;
    const Pen& pen = *dc.state.pen;
    UINT style = pen.style & PS_STYLE_MASK;
    if (style == PS_NULL) {
        spec.null = true;
        return spec;
    }
    // A DC pen uses the DC's pen colour, an extended pen its brush colour, and a plain pen its own
    // colour; palette indexes are resolved against the DC.
    COLORREF color = pen.dcPen ? dc.state.dcPenColor : pen.extended ? pen.brush.lbColor : pen.color;
    spec.color = ToPixel(ResolveColor(dc, color));
    // For extended pens the type bits decide. A plain pen is geometric for any width above 0, and
    // width 0 means a cosmetic one-pixel pen.
    bool geometric = pen.extended ? (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC : pen.width > 0;
    // Wider than this, a pen would only cost more to stroke: no surface is that large, and the width
    // must stay an integer after the mapping scales it.
    constexpr double WidestPen = 1 << 16;
    int width = 1;
    if (geometric && pen.width > 0) {
        // The width is scaled by the DC's x scale and rounded. Width 3 at scale 2.5 gives
        // floor(8.0) = 8; width 3 at scale 0.1 gives 0, which max raises to 1.
        const double scaled = std::floor(pen.width * std::abs(dc.ScaleX()) + 0.5);
        width = scaled < WidestPen ? std::max(1, static_cast<int>(scaled)) : static_cast<int>(WidestPen);
    }
    spec.width = width;
    spec.geometric = geometric;
    spec.insideFrame = style == PS_INSIDEFRAME;
    // Plain pens wider than a pixel draw solid; extended pens keep their style at any width.
    spec.dash = (width > 1 && !pen.extended) ? backend::DashStyle::Solid : DashOf(pen.style);
    // Only PS_USERSTYLE extended pens have entries, since ExtCreatePen fills them only then; for
    // other pens this adds nothing.
    for (DWORD entry : pen.styleEntries)
        spec.userDashes.push_back(static_cast<int>(entry));
    // Caps and joins come only from extended pens; plain pens keep PenSpec's defaults. Any cap or
    // join not matched falls to Round.
    if (pen.extended) {
        UINT cap = pen.style & PS_ENDCAP_MASK, join = pen.style & PS_JOIN_MASK;
        spec.cap = cap == PS_ENDCAP_SQUARE ? backend::LineCap::Square
                   : cap == PS_ENDCAP_FLAT ? backend::LineCap::Flat
                                           : backend::LineCap::Round;
        spec.join = join == PS_JOIN_BEVEL   ? backend::LineJoin::Bevel
                    : join == PS_JOIN_MITER ? backend::LineJoin::Miter
                                            : backend::LineJoin::Round;
    }
    return spec;
}

backend::BrushSpec BrushSpecOf(const DC& dc, const Brush& brush) {
    backend::BrushSpec spec;
    switch (brush.logBrush.lbStyle) {
    case BS_SOLID:
        spec.kind = backend::BrushKind::Solid;
        // Only solid brushes honour the DC brush colour; hatch colours are resolved against the
        // DC's palette too.
        spec.color =
            ToPixel(ResolveColor(dc, brush.dcBrush ? dc.state.dcBrushColor : brush.logBrush.lbColor));
        break;
    case BS_HATCHED:
        spec.kind = backend::BrushKind::Hatch;
        spec.color = ToPixel(ResolveColor(dc, brush.logBrush.lbColor));
        spec.hatch = static_cast<int>(brush.logBrush.lbHatch);
        break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
        // A pattern brush without a pattern draws nothing. Brushes with palette indices are
        // resolved against whatever palette the DC holds now, through the cache.
        spec.kind = brush.pattern ? backend::BrushKind::Pattern : backend::BrushKind::Null;
        spec.pattern =
            brush.paletteIndices.empty() ? brush.pattern : PatternInPalette(brush, dc.state.palette);
        break;
    default:
        spec.kind = backend::BrushKind::Null;
        break;
    }
    return spec;
}

backend::BrushSpec CurrentBrushSpec(const DC& dc) {
    // Uses the brush the DC currently has selected.
    return BrushSpecOf(dc, *dc.state.brush);
}

} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
    // Negative indexes, DefaultBitmapIndex included, and index 9 give null, so the default bitmap
    // is reachable only through StockObject.
    if (index < 0 || index >= StockCount || index == 9)
        return nullptr;
    return StockObject(index);
}

DWORD GetObjectType(HGDIOBJ handle) {
    // Unknown handles return 0 and set ERROR_INVALID_HANDLE.
    std::shared_ptr<Object> object = FindObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return object->type;
}

// ---- Pens ----

HPEN CreatePen(int style, int width, COLORREF color) {
    // Only the style bits are kept; any type, cap or join bits passed to CreatePen are dropped.
    int kind = style & PS_STYLE_MASK;
    // Styles past PS_INSIDEFRAME, such as PS_USERSTYLE and PS_ALTERNATE, are for ExtCreatePen
    // only.
    if (kind > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A negative width becomes 0, which makes a cosmetic pen.
    return static_cast<HPEN>(AddObject(NewPen(static_cast<UINT>(kind), std::max(0, width), color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only lopnWidth.x is used; the y member has no effect.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
    DWORD kind = style & PS_STYLE_MASK;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // Every check runs and only clears valid, so any failure ends in one ERROR_INVALID_PARAMETER.
    // A user style allows 1 to 16 lengths.
    bool valid = brush != nullptr && kind <= PS_ALTERNATE;
    // Cosmetic pens are one pixel wide; PS_ALTERNATE is cosmetic only; a user style needs its lengths.
    if (!geometric && width != 1)
        valid = false;
    if (kind == PS_ALTERNATE && geometric)
        valid = false;
    if (kind == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles))
        valid = false;
    if (kind != PS_USERSTYLE && styleCount != 0)
        valid = false;
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The whole style is stored, type, cap and join bits included. Drawing uses only the brush's
    // colour from the LOGBRUSH, and GetObjectW reports the rest back.
    auto pen = NewPen(style, static_cast<int>(width), brush->lbColor);
    pen->type = OBJ_EXTPEN;
    pen->extended = true;
    pen->brush = *brush;
    if (kind == PS_USERSTYLE)
        pen->styleEntries.assign(styles, styles + styleCount);
    return static_cast<HPEN>(AddObject(pen));
}

// ---- Brushes ----

HBRUSH CreateSolidBrush(COLORREF color) {
    // Any COLORREF is accepted as given; a palette index is resolved when the brush is drawn.
    return static_cast<HBRUSH>(AddObject(NewBrush(BS_SOLID, color, 0)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    // Only hatch styles in HS_HORIZONTAL..HS_DIAGCROSS are accepted.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HBRUSH>(AddObject(NewBrush(BS_HATCHED, color, static_cast<ULONG_PTR>(hatch))));
}

HBRUSH CreatePatternBrush(HBITMAP handle) {
    std::shared_ptr<Bitmap> bitmap = Find<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap)
        return nullptr;
    // A DIB section that is not direct is synced with SyncFromDib before its pixels are copied.
    if (bitmap->dibSection && !bitmap->direct)
        bitmap->SyncFromDib();
    // The bitmap handle goes into lbHatch only so GetObjectW can report it; drawing uses the
    // copied pattern.
    auto brush = NewBrush(BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(handle));
    // The brush keeps its own copy: the bitmap may change or be deleted afterwards.
    brush->pattern = PatternOf(*bitmap);
    return static_cast<HBRUSH>(AddObject(brush));
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
    if (!packedDib || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto info = static_cast<const BITMAPINFO*>(packedDib);
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The header size is checked before it is used to find the table and the bits.
    if (header.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The bits follow the header and what comes after it: a colour table, or the three masks of a
    // plain header with bit fields.
    size_t tableBytes = ColorTableSize(header) * (usage == DIB_PAL_COLORS ? 2 : 4);
    // Only a plain 40-byte header is followed by three masks; larger headers hold the masks
    // themselves.
    if (header.biBitCount > 8 && header.biCompression == BI_BITFIELDS &&
        header.biSize == sizeof(BITMAPINFOHEADER))
        tableBytes = 3 * sizeof(DWORD);
    const auto* bits = static_cast<const std::uint8_t*>(packedDib) + header.biSize + tableBytes;
    // Palette indices stay indices: the DC the brush paints on says what colours they are. The DIB is
    // read through a table whose every entry holds its own position, marked so that a pixel past the
    // table (which paints black) is told apart; each pixel then comes out as its place in the table.
    const bool indexed = usage == DIB_PAL_COLORS && header.biBitCount <= 8;
    // The flag bit lies above any 8-bit position, so a pixel decoded from the table is told apart
    // from a black pixel past it.
    constexpr std::uint32_t InTable = 0x100;
    std::vector<WORD> paletteIndices;
    std::vector<std::uint32_t> positionInfo;
    if (indexed) {
        // The header is copied into 32-bit words and the table starts at word biSize / 4, so the
        // header size must divide evenly by 4.
        if (header.biSize % 4 != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // The substitute BITMAPINFO has the original header followed by one entry per index, each
        // holding InTable plus its position. Decoding through it as RGB turns a pixel of value 3
        // into InTable | 3.
        const size_t count = ColorTableSize(header), tableAt = header.biSize / 4;
        paletteIndices.resize(count);
        std::memcpy(paletteIndices.data(), static_cast<const std::uint8_t*>(packedDib) + header.biSize,
                    count * sizeof(WORD));
        positionInfo.resize(tableAt + count);
        std::memcpy(positionInfo.data(), packedDib, header.biSize);
        for (size_t i = 0; i < count; ++i)
            positionInfo[tableAt + i] = InTable | static_cast<std::uint32_t>(i);
    }
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    const auto* readInfo = indexed ? reinterpret_cast<const BITMAPINFO*>(positionInfo.data()) : info;
    // Indexed DIBs are decoded through the substitute table as DIB_RGB_COLORS; a DIB that ReadDib
    // rejects fails as an invalid parameter.
    if (!ReadDib(readInfo, indexed ? DIB_RGB_COLORS : usage, bits, nullptr, pixels, width, height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pattern = std::make_shared<backend::Pattern>();
    pattern->width = width;
    pattern->height = height;
    pattern->pixels.reserve(pixels.size());
    for (std::uint32_t pixel : pixels)
        pattern->pixels.push_back(!indexed ? pixel & 0xFFFFFF : pixel & InTable ? pixel & 0xFF : NoPosition);
    // For DIB pattern brushes lbColor holds the usage value, as LOGBRUSH does in Win32.
    auto brush = NewBrush(BS_DIBPATTERN, usage, 0);
    brush->pattern = std::move(pattern);
    // paletteIndices is empty for RGB DIBs, and BrushSpecOf uses that emptiness to choose whether
    // to resolve through the palette.
    brush->paletteIndices = std::move(paletteIndices);
    return static_cast<HBRUSH>(AddObject(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // BS_NULL hands back the stock null brush, which DeleteObject never frees. BS_PATTERN reads
    // the bitmap handle from lbHatch, and other styles are refused.
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// ---- Fonts ----

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The structure is copied; NewFont makes sure its face name is terminated.
    return static_cast<HFONT>(AddObject(NewFont(*logFont)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Any nonzero italic, underline or strike-out value becomes 1.
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
    // terminated. A null face leaves it empty.
    if (face) {
        size_t length = std::min<size_t>(std::char_traits<char16_t>::length(face), LF_FACESIZE - 1);
        std::char_traits<char16_t>::copy(lf.lfFaceName, face, length);
    }
    return CreateFontIndirectW(&lf);
}

// ---- Palettes ----

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    // A palette with no entries is refused; the entries are copied and not changed afterwards,
    // which the brush pattern cache relies on.
    if (!logPalette || logPalette->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto palette = std::make_shared<Palette>();
    palette->type = OBJ_PAL;
    palette->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    return static_cast<HPALETTE>(AddObject(palette));
}

// The background flag is ignored. The previous handle is returned, which starts as the stock
// palette from ResetDCState.
HPALETTE SelectPalette(HDC handle, HPALETTE paletteHandle, BOOL) {
    std::shared_ptr<DC> dc = FindDC(handle);
    std::shared_ptr<Palette> palette = Find<Palette>(paletteHandle, OBJ_PAL);
    if (!dc || !palette)
        return nullptr;
    HGDIOBJ previous = dc->state.paletteHandle;
    dc->state.palette = palette;
    dc->state.paletteHandle = paletteHandle;
    return static_cast<HPALETTE>(previous);
}

// True-colour devices have no palette to realise.
UINT RealizePalette(HDC handle) {
    // A known DC realises 0 entries; an unknown one gives GDI_ERROR.
    return FindDC(handle) ? 0 : GDI_ERROR;
}

// ---- Bitmaps ----

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Only single-plane bitmaps of up to 32 bits per pixel are accepted.
    if (width < 0 || height < 0 || planes != 1 || bitsPerPixel > 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A zero width or height returns the shared stock 1 x 1 bitmap, not a new object.
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(StockObject(DefaultBitmapIndex));
    // The product is taken in long long so that very large sizes cannot overflow before the check.
    if (static_cast<long long>(width) * height > MaxBitmapPixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Every depth other than 1 is stored as a 32-bit bitmap.
    bool mono = bitsPerPixel == 1;
    auto bitmap = NewBitmap(width, height, mono ? 1 : 32);
    if (bits) {
        // Rows of device-dependent bitmaps are padded to 16 bits.
        int depth = static_cast<int>(bitsPerPixel);
        // Width 10 at 1 bit gives (10 + 15) / 16 * 2 = 2 bytes per row; width 3 at 24 bits gives
        // (72 + 15) / 16 * 2 = 10 bytes.
        int rowBytes = ((width * depth + 15) / 16) * 2;
        auto src = static_cast<const std::uint8_t*>(bits);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = src + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
            std::uint32_t* out = bitmap->pixels.Row(y);
            for (int x = 0; x < width; ++x) {
                // Monochrome bits are read most significant first, and a set bit becomes white.
                // 24- and 32-bit rows hold blue, green, red in that byte order. Bits of other
                // depths are not read, so those pixels stay zero.
                if (depth == 1)
                    out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
                else if (depth == 24)
                    out[x] = (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
                else if (depth == 32)
                    out[x] = (row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4];
            }
        }
    }
    return static_cast<HBITMAP>(AddObject(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    std::shared_ptr<DC> dc;
    // A null handle is allowed and gives a 32-bit bitmap; an unknown non-null handle fails.
    if (handle && !(dc = FindDC(handle)))
        return nullptr;
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // As in Win32, a memory DC gives a bitmap like the one selected into it: monochrome for a new one.
    bool mono = dc && dc->memory && dc->state.bitmap && dc->state.bitmap->Monochrome();
    // Going through CreateBitmap means a zero size also gives the stock bitmap here and the pixel
    // cap applies.
    return CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
}

// With null bits, returns the size of the whole bitmap in 16-bit-padded rows at 1 or 32 bits per
// pixel.
LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits) {
    std::shared_ptr<Bitmap> bitmap = Find<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap)
        return 0;
    if (bitmap->dibSection && !bitmap->direct)
        bitmap->SyncFromDib();
    int depth = bitmap->Monochrome() ? 1 : 32;
    int rowBytes = ((bitmap->width * depth + 15) / 16) * 2;
    LONG total = rowBytes * bitmap->height;
    if (!bits)
        return total;
    auto out = static_cast<std::uint8_t*>(bits);
    LONG written = 0;
    // Only whole rows that fit in size are copied. Width 10 at 32 bits has 40-byte rows, so a
    // 100-byte buffer receives 2 rows and the call returns 80.
    for (int y = 0; y < bitmap->height && written + rowBytes <= size; ++y) {
        std::uint8_t* row = out + written;
        // Clearing the row first zeroes the padding, the unset monochrome bits and the fourth byte
        // of each 32-bit pixel.
        std::memset(row, 0, static_cast<size_t>(rowBytes));
        const std::uint32_t* in = bitmap->pixels.Row(y);
        for (int x = 0; x < bitmap->width; ++x) {
            if (depth == 1) {
                if (in[x] & 0xFFFFFF)
                    row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else {
                row[x * 4] = in[x] & 0xFF;
                row[x * 4 + 1] = (in[x] >> 8) & 0xFF;
                row[x * 4 + 2] = (in[x] >> 16) & 0xFF;
            }
        }
        written += rowBytes;
    }
    return written;
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
    std::shared_ptr<Bitmap> bitmap = Find<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap || !bits)
        return 0;
    // Uses the same row layout as GetBitmapBits and reads only whole rows that fit in size; rows
    // past that keep their pixels.
    int depth = bitmap->Monochrome() ? 1 : 32;
    int rowBytes = ((bitmap->width * depth + 15) / 16) * 2;
    auto in = static_cast<const std::uint8_t*>(bits);
    LONG read = 0;
    for (int y = 0; y < bitmap->height && static_cast<DWORD>(read + rowBytes) <= size; ++y) {
        const std::uint8_t* row = in + read;
        std::uint32_t* out = bitmap->pixels.Row(y);
        for (int x = 0; x < bitmap->width; ++x)
            out[x] =
                depth == 1
                    ? ((row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0)
                    : static_cast<std::uint32_t>((row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4]);
        read += rowBytes;
    }
    // A DIB section that is not direct is synced with SyncToDib after its pixels change.
    if (bitmap->dibSection && !bitmap->direct)
        bitmap->SyncToDib();
    return read;
}

BOOL SetBitmapDimensionEx(HBITMAP handle, int width, int height, LPSIZE previous) {
    std::shared_ptr<Bitmap> bitmap = Find<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap)
        return FALSE;
    if (previous)
        *previous = bitmap->dimension;
    // The dimension is only stored; GetBitmapDimensionEx reads it back.
    bitmap->dimension = SIZE{width, height};
    return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP handle, LPSIZE size) {
    std::shared_ptr<Bitmap> bitmap = Find<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap || !size)
        return FALSE;
    *size = bitmap->dimension;
    return TRUE;
}

// ---- Selecting, deleting, describing ----

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
    // What the DC lets go of is freed after the lock, as the table frees what it removes.
    std::shared_ptr<Object> released;
    // Declared after released, so the table is destroyed first and its lock is gone before the
    // released object is freed.
    LockedTable table;
    DC* dc = table.FindDC(handle);
    if (!dc)
        return nullptr;
    // The pointer refers into the table and is used only while the lock is held.
    const std::shared_ptr<Object>* found = table.Find(objectHandle);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::shared_ptr<Object>& object = *found;
    DCState& s = dc->state;
    HGDIOBJ previous = nullptr;
    // Selecting the object a DC already has changes nothing; painters do it for every call they make.
    switch (object->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        previous = s.penHandle;
        if (previous != objectHandle) {
            released = std::exchange(s.pen, std::static_pointer_cast<Pen>(object));
            s.penHandle = objectHandle;
        }
        // The previous handle is returned even when nothing changed.
        return previous;
    case OBJ_BRUSH:
        previous = s.brushHandle;
        if (previous != objectHandle) {
            released = std::exchange(s.brush, std::static_pointer_cast<Brush>(object));
            s.brushHandle = objectHandle;
        }
        return previous;
    case OBJ_FONT:
        previous = s.fontHandle;
        if (previous != objectHandle) {
            released = std::exchange(s.font, std::static_pointer_cast<Font>(object));
            s.fontHandle = objectHandle;
        }
        return previous;
    case OBJ_BITMAP: {
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        // Bitmaps go into memory DCs only, and into one DC at a time.
        if (!dc->memory || (bitmap->selectedInto && bitmap->selectedInto != dc && !bitmap->stock)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        previous = s.bitmapHandle;
        // The old bitmap's mark is cleared only if it points at this DC.
        if (s.bitmap && s.bitmap->selectedInto == dc)
            s.bitmap->selectedInto = nullptr;
        released = std::exchange(s.bitmap, bitmap);
        s.bitmapHandle = objectHandle;
        if (!bitmap->stock)
            bitmap->selectedInto = dc;
        // ClipChanged runs on every bitmap selection, including reselecting the same bitmap.
        dc->ClipChanged();
        return previous;
    }
    case OBJ_REGION: {
        // The lock is dropped before SelectClipRgn, which finds the DC itself. Its region kind is
        // returned cast to a handle, or HGDI_ERROR on ERROR.
        table.Unlock();
        int kind = SelectClipRgn(handle, static_cast<HRGN>(objectHandle));
        return kind == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    // Palettes are refused here; SelectPalette is their way in.
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// Selects a pen, brush or font and applies the given attributes under one lock. Bitmaps and
// regions go through SelectObject and the separate setters after the lock is gone.
HGDIOBJ SelectObjectWith(HDC handle, HGDIOBJ objectHandle, const SelectedAttributes& attributes) {
    std::shared_ptr<Object> released; // freed after the lock
    {
        LockedTable table;
        DC* dc = table.FindDC(handle);
        if (!dc)
            return nullptr;
        const std::shared_ptr<Object>* found = table.Find(objectHandle);
        const DWORD type = found ? (*found)->type : 0;
        // An unknown handle also stays in the locked path: the error is set, the attributes are
        // still applied and null is returned.
        if (!found || type == OBJ_PEN || type == OBJ_EXTPEN || type == OBJ_BRUSH || type == OBJ_FONT) {
            DCState& s = dc->state;
            HGDIOBJ previous = nullptr;
            // The generic lambda takes the element type of whichever held pointer it gets and
            // casts the found object to it.
            auto exchange = [&](auto& held, HGDIOBJ& heldHandle) {
                previous = heldHandle;
                if (previous != objectHandle) {
                    using Held = typename std::remove_reference_t<decltype(held)>::element_type;
                    released = std::exchange(held, std::static_pointer_cast<Held>(*found));
                    heldHandle = objectHandle;
                }
            };
            if (!found)
                SetLastError(ERROR_INVALID_HANDLE);
            else if (type == OBJ_BRUSH)
                exchange(s.brush, s.brushHandle);
            else if (type == OBJ_FONT)
                exchange(s.font, s.fontHandle);
            else
                exchange(s.pen, s.penHandle);
            // The attributes are set whether or not the object could be selected, as the separate calls
            // would set them.
            if (attributes.setTextColor)
                s.textColor = attributes.textColor;
            if (attributes.setBkColor)
                s.bkColor = attributes.bkColor;
            // A value of 0 means leave the mode alone; an invalid mode sets the error and keeps
            // the old mode.
            if (attributes.bkMode != 0) {
                if (attributes.bkMode == TRANSPARENT || attributes.bkMode == OPAQUE)
                    s.bkMode = attributes.bkMode;
                else
                    SetLastError(ERROR_INVALID_PARAMETER);
            }
            // Only values from R2_BLACK to R2_WHITE are taken; 0 means no change.
            if (attributes.rop2 != 0) {
                if (attributes.rop2 >= R2_BLACK && attributes.rop2 <= R2_WHITE)
                    s.rop2 = attributes.rop2;
                else
                    SetLastError(ERROR_INVALID_PARAMETER);
            }
            // released lives outside the block, so whatever the DC let go of is freed after the
            // table unlocks.
            return previous;
        }
    }
    // Bitmaps and regions take SelectObject's own way.
    HGDIOBJ previous = SelectObject(handle, objectHandle);
    // The attributes are set even when SelectObject failed.
    if (attributes.setTextColor)
        SetTextColor(handle, attributes.textColor);
    if (attributes.setBkColor)
        SetBkColor(handle, attributes.bkColor);
    if (attributes.bkMode != 0)
        SetBkMode(handle, attributes.bkMode);
    if (attributes.rop2 != 0)
        SetROP2(handle, attributes.rop2);
    return previous;
}

BOOL DeleteObject(HGDIOBJ handle) {
    std::shared_ptr<Object> object = FindObject(handle);
    // DCs and metafiles have their own delete calls, so this refuses them with
    // ERROR_INVALID_HANDLE.
    if (!object || object->type == OBJ_DC || object->type == OBJ_MEMDC || object->type == OBJ_METAFILE ||
        object->type == OBJ_ENHMETAFILE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects report success and stay in the table.
    if (object->stock)
        return TRUE;
    // A DC that still has the object selected holds its own reference and keeps drawing with it.
    RemoveObject(handle);
    // Returns TRUE once the handle is removed from the table.
    return TRUE;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
    std::shared_ptr<Object> object = FindObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null buffer returns the size needed; otherwise as many bytes as both sizes allow are
    // copied, and a size of 0 or less copies nothing.
    auto give = [&](const void* data, int dataSize) {
        if (!buffer)
            return dataSize;
        int n = std::min(size, dataSize);
        if (n <= 0)
            return 0;
        std::memcpy(buffer, data, static_cast<size_t>(n));
        return n;
    };
    switch (object->type) {
    case OBJ_PEN: {
        auto pen = std::static_pointer_cast<Pen>(object);
        // The width goes in the x member of lopnWidth, and y stays 0.
        LOGPEN lp{pen->style, POINT{pen->width, 0}, pen->color};
        return give(&lp, sizeof lp);
    }
    case OBJ_EXTPEN: {
        auto pen = std::static_pointer_cast<Pen>(object);
        int entries = static_cast<int>(pen->styleEntries.size());
        // Room is always made for at least one style entry, because the structure declares one; 3
        // entries need the offset plus 12 bytes.
        int needed = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry)) + std::max(1, entries) * 4;
        std::vector<std::uint8_t> data(static_cast<size_t>(needed), 0);
        auto elp = reinterpret_cast<EXTLOGPEN*>(data.data());
        elp->elpPenStyle = pen->style;
        elp->elpWidth = static_cast<DWORD>(pen->width);
        elp->elpBrushStyle = pen->brush.lbStyle;
        elp->elpColor = pen->brush.lbColor;
        elp->elpHatch = pen->brush.lbHatch;
        elp->elpNumEntries = static_cast<DWORD>(entries);
        for (int i = 0; i < entries; ++i)
            elp->elpStyleEntry[i] = pen->styleEntries[static_cast<size_t>(i)];
        return give(data.data(), needed);
    }
    case OBJ_BRUSH: {
        auto brush = std::static_pointer_cast<Brush>(object);
        return give(&brush->logBrush, sizeof(LOGBRUSH));
    }
    case OBJ_FONT: {
        auto font = std::static_pointer_cast<Font>(object);
        return give(&font->logFont, sizeof(LOGFONTW));
    }
    case OBJ_PAL: {
        // Only the entry count is reported, as a WORD.
        WORD count = static_cast<WORD>(std::static_pointer_cast<Palette>(object)->entries.size());
        return give(&count, sizeof count);
    }
    case OBJ_BITMAP: {
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        DIBSECTION ds{};
        ds.dsBm.bmWidth = bitmap->width;
        ds.dsBm.bmHeight = bitmap->height;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
        if (bitmap->dibSection) {
            ds.dsBm.bmWidthBytes = bitmap->stride;
            ds.dsBm.bmBits = bitmap->memory.get();
            ds.dsBmih = bitmap->header;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(bitmap->memorySize);
            std::memcpy(ds.dsBitfields, bitmap->masks, sizeof ds.dsBitfields);
            // A DIB section fills a whole DIBSECTION only when the caller's buffer can hold one;
            // otherwise it, like any bitmap, reports just the BITMAP part.
            if (buffer && size >= static_cast<int>(sizeof(DIBSECTION)))
                return give(&ds, sizeof ds);
        } else {
            // Device bitmaps report 16-bit-padded rows at their recorded depth, with bmBits left
            // null.
            ds.dsBm.bmWidthBytes = ((bitmap->width * bitmap->bitsPerPixel + 15) / 16) * 2;
        }
        return give(&ds.dsBm, sizeof(BITMAP));
    }
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    // An unknown DC gives null without setting an error; an unknown type sets
    // ERROR_INVALID_PARAMETER.
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
    // OBJ_PEN and OBJ_EXTPEN both return the one pen slot, whichever kind is selected.
    case OBJ_EXTPEN:
        return dc->state.penHandle;
    case OBJ_BRUSH:
        return dc->state.brushHandle;
    case OBJ_FONT:
        return dc->state.fontHandle;
    case OBJ_BITMAP:
        return dc->state.bitmapHandle;
    case OBJ_PAL:
        return dc->state.paletteHandle;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}
