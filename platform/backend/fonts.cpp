// Font substitution, realisation and measuring. Metrics come from the faces' tables (head, hhea, OS/2,
// post) scaled to the pixel size, and advances from the unhinted design widths rounded to whole pixels,
// so that they do not depend on the machine's FreeType settings.
#include "platform/backend/fonts_p.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/backend/device.h"

namespace backend {

struct SymbolMap {
    std::unordered_map<char32_t, char32_t> map;
};

namespace {

constexpr int FamilySwiss = 0x20;
constexpr int FamilyRoman = 0x10;
constexpr int FamilyModern = 0x30;
constexpr int FamilyDecorative = 0x50;
constexpr int FixedPitch = 1;
constexpr int SymbolCharSet = 2;

const char16_t* const SansFace = u"Liberation Sans";
const char16_t* const SerifFace = u"Liberation Serif";
const char16_t* const MonoFace = u"Liberation Mono";
const char16_t* const SymbolsFace = u"DejaVu Sans";

struct Substitution {
    const char16_t* windowsFace;
    const char16_t* installedFace;
    int family;
};

// Windows faces the system's code names, and the installed faces that stand in for them. Faces that
// are installed under their own name resolve to themselves.
const Substitution Substitutions[] = {
    {u"Arial", SansFace, FamilySwiss},
    {u"Helvetica", SansFace, FamilySwiss},
    {u"Tahoma", SansFace, FamilySwiss},
    {u"MS Sans Serif", SansFace, FamilySwiss},
    {u"Microsoft Sans Serif", SansFace, FamilySwiss},
    {u"MS Shell Dlg", SansFace, FamilySwiss},
    {u"MS Shell Dlg 2", SansFace, FamilySwiss},
    {u"Segoe UI", SansFace, FamilySwiss},
    {u"System", SansFace, FamilySwiss},
    {u"Small Fonts", SansFace, FamilySwiss},
    {u"Arial Narrow", SansFace, FamilySwiss},
    {u"Verdana", u"DejaVu Sans", FamilySwiss},
    {u"Calibri", u"Carlito", FamilySwiss},
    {u"Times New Roman", SerifFace, FamilyRoman},
    {u"Times", SerifFace, FamilyRoman},
    {u"MS Serif", SerifFace, FamilyRoman},
    {u"Georgia", SerifFace, FamilyRoman},
    {u"Cambria", SerifFace, FamilyRoman},
    {u"Courier New", MonoFace, FamilyModern},
    {u"Courier", MonoFace, FamilyModern},
    {u"Fixedsys", MonoFace, FamilyModern},
    {u"Terminal", MonoFace, FamilyModern},
    {u"Lucida Console", MonoFace, FamilyModern},
    {u"Consolas", MonoFace, FamilyModern},
    {u"Marlett", SymbolsFace, FamilyDecorative},
    {u"Wingdings", SymbolsFace, FamilyDecorative},
    {u"Symbol", SymbolsFace, FamilyDecorative},
    {u"Liberation Sans", SansFace, FamilySwiss},
    {u"Liberation Serif", SerifFace, FamilyRoman},
    {u"Liberation Mono", MonoFace, FamilyModern},
    {u"DejaVu Sans", u"DejaVu Sans", FamilySwiss},
    {u"DejaVu Serif", u"DejaVu Serif", FamilyRoman},
    {u"DejaVu Sans Mono", u"DejaVu Sans Mono", FamilyModern},
    {u"Carlito", u"Carlito", FamilySwiss},
};

// The faces the table relies on; the platform refuses to start without them.
const char* const RequiredFaces[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans",
                                     "DejaVu Serif",    "DejaVu Sans Mono", "Carlito"};

char16_t FoldCase(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

std::u16string_view Trimmed(std::u16string_view face) {
    while (!face.empty() && face.front() == u' ')
        face.remove_prefix(1);
    while (!face.empty() && (face.back() == u' ' || face.back() == 0))
        face.remove_suffix(1);
    return face;
}

const Substitution* FindSubstitution(std::u16string_view face) {
    face = Trimmed(face);
    for (const Substitution& s : Substitutions)
        if (SameName(face, s.windowsFace))
            return &s;
    return nullptr;
}

// Marlett's pictures of window buttons, scroll arrows, check marks and radio parts.
const SymbolMap& MarlettMap() {
    static const SymbolMap map{{
        {U'0', U'\u2581'},                                                          // minimise
        {U'1', U'\u25A1'},                                                          // maximise
        {U'2', U'\u2750'},                                                          // restore
        {U'r', U'\u2715'},                                                          // close
        {U's', U'?'},                                                               // help
        {U'3', U'\u25C0'},                                                          // scroll left
        {U'4', U'\u25B6'},                                                          // scroll right
        {U'5', U'\u25B2'},                                                          // scroll up
        {U'6', U'\u25BC'},                                                          // scroll down
        {U'7', U'\u25C2'},                                                          // small left arrow
        {U'8', U'\u25B8'},                                                          // menu arrow
        {U'a', U'\u2713'},                                                          // check mark
        {U'b', U'\u2713'},                                                          // check mark (mask)
        {U'h', U'\u2022'},                                                          // menu bullet
        {U'i', U'\u2022'},                                                          // radio dot
        {U'j', U'\u25CB'},                                                          // radio outer arcs
        {U'k', U'\u25CB'}, {U'l', U'\u25CF'},                                       // radio face
        {U'm', U'\u25CB'},                                                          // radio inner arcs
        {U'n', U'\u25CB'}, {U'o', U'\u25E5'},                                       // size grip parts
        {U'p', U'\u25E5'}, {U'x', U'\u25E2'}, {U'y', U'\u25E2'}, {U't', U'\u25B4'}, // small up arrow
        {U'u', U'\u25BE'},                                                          // small down arrow
        {U'v', U'\u2715'},                                                          // small close
    }};
    return map;
}

const SymbolMap& WingdingsMap() {
    static const SymbolMap map{{
        {0x4A, U'\u263A'}, {0x4C, U'\u2639'}, {0x6C, U'\u25CF'}, {0x6E, U'\u25A0'}, {0x6F, U'\u25A1'},
        {0x71, U'\u2751'}, {0x75, U'\u25C6'}, {0x76, U'\u2756'}, {0x9F, U'\u2022'}, {0xA7, U'\u25AA'},
        {0xA8, U'\u25FB'}, {0xDF, U'\u2190'}, {0xE0, U'\u2192'}, {0xE1, U'\u2191'}, {0xE2, U'\u2193'},
        {0xE7, U'\u21E6'}, {0xE8, U'\u21E8'}, {0xE9, U'\u21E7'}, {0xEA, U'\u21E9'}, {0xFB, U'\u2718'},
        {0xFC, U'\u2714'}, {0xFD, U'\u2612'}, {0xFE, U'\u2611'},
    }};
    return map;
}

const SymbolMap& SymbolFontMap() {
    static const SymbolMap map = [] {
        SymbolMap m;
        // Greek letters sit on the Latin letters of the same sound.
        const char32_t lower[] =
            U"\u03B1\u03B2\u03C7\u03B4\u03B5\u03C6\u03B3\u03B7\u03B9\u03D5\u03BA\u03BB\u03BC"
            U"\u03BD\u03BF\u03C0\u03B8\u03C1\u03C3\u03C4\u03C5\u03D6\u03C9\u03BE\u03C8\u03B6";
        const char32_t upper[] =
            U"\u0391\u0392\u03A7\u0394\u0395\u03A6\u0393\u0397\u0399\u03D1\u039A\u039B\u039C"
            U"\u039D\u039F\u03A0\u0398\u03A1\u03A3\u03A4\u03A5\u03C2\u03A9\u039E\u03A8\u0396";
        for (int i = 0; i < 26; ++i) {
            m.map[static_cast<char32_t>(U'a' + i)] = lower[i];
            m.map[static_cast<char32_t>(U'A' + i)] = upper[i];
        }
        const std::pair<char32_t, char32_t> others[] = {
            {0xA3, U'\u2264'}, {0xA5, U'\u221E'}, {0xAC, U'\u2190'}, {0xAD, U'\u2191'}, {0xAE, U'\u2192'},
            {0xAF, U'\u2193'}, {0xB0, U'\u00B0'}, {0xB1, U'\u00B1'}, {0xB3, U'\u2265'}, {0xB4, U'\u00D7'},
            {0xB6, U'\u2202'}, {0xB7, U'\u2022'}, {0xB8, U'\u00F7'}, {0xB9, U'\u2260'}, {0xBA, U'\u2261'},
            {0xBB, U'\u2248'}, {0xD1, U'\u2207'}, {0xD6, U'\u221A'}, {0xE5, U'\u2211'}, {0xF2, U'\u222B'},
        };
        for (const auto& [from, to] : others)
            m.map[from] = to;
        return m;
    }();
    return map;
}

const SymbolMap* SymbolMapOf(std::u16string_view face) {
    face = Trimmed(face);
    if (SameName(face, u"Marlett"))
        return &MarlettMap();
    if (SameName(face, u"Wingdings"))
        return &WingdingsMap();
    if (SameName(face, u"Symbol"))
        return &SymbolFontMap();
    return nullptr;
}

int RoundPixels(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

int ReadS16(const QByteArray& table, int offset) {
    if (table.size() < offset + 2)
        return 0;
    auto b = reinterpret_cast<const unsigned char*>(table.constData());
    return static_cast<std::int16_t>((b[offset] << 8) | b[offset + 1]);
}

int ReadU16(const QByteArray& table, int offset) {
    if (table.size() < offset + 2)
        return 0;
    auto b = reinterpret_cast<const unsigned char*>(table.constData());
    return (b[offset] << 8) | b[offset + 1];
}

QFont MakeQtFont(const std::u16string& face, double pixelSize, const FontRequest& request) {
    QFont font(QString::fromStdU16String(face));
    font.setPixelSize(std::max(1, RoundPixels(pixelSize)));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(request.weight == 0 ? 400 : request.weight, 1, 1000)));
    font.setItalic(request.italic);
    font.setKerning(false);
    // Pinned so that glyphs look the same on every machine: no hinting, grey anti-aliasing or none.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(static_cast<QFont::StyleStrategy>(
        QFont::NoFontMerging | QFont::NoSubpixelAntialias |
        (request.antialiased ? QFont::PreferAntialias : QFont::NoAntialias)));
    return font;
}

struct FontCache {
    std::mutex mutex;
    std::vector<std::shared_ptr<Font>> fonts;
    // What picks an installed face's file, apart from its name.
    struct ProbeKey {
        std::u16string face;
        int weight;
        bool italic;
        bool antialiased;
        bool operator==(const ProbeKey&) const = default;
    };
    std::vector<std::pair<ProbeKey, QRawFont>> probes;
};

// Never destroyed: the platform's exit handler empties it, and may run after static destructors would.
FontCache& Cache() {
    static FontCache* cache = new FontCache;
    return *cache;
}

// The installed face at a reference size, for its design numbers and as the face every size is cut from.
// Requests that differ only in size or in what the face does not decide (underline, turn, character set,
// the name a substitution maps to the same face) share one: finding a face among the installed fonts
// costs far more than anything else in realizing a font. Called with the font cache locked.
QRawFont Probe(const std::u16string& installedFace, const FontRequest& request) {
    FontCache& cache = Cache();
    FontCache::ProbeKey key{installedFace, request.weight == 0 ? 400 : request.weight, request.italic,
                            request.antialiased};
    for (const auto& [known, raw] : cache.probes)
        if (known == key)
            return raw;
    QRawFont raw = QRawFont::fromFont(MakeQtFont(installedFace, 100, request));
    cache.probes.emplace_back(key, raw);
    return raw;
}

std::shared_ptr<Font> Realize(const FontRequest& request) {
    auto font = std::make_shared<Font>();
    font->request = request;
    const Substitution* substitution = FindSubstitution(request.face);
    int family = FamilySwiss;
    if (substitution) {
        font->installedFace = substitution->installedFace;
        family = substitution->family;
    } else if ((request.pitchAndFamily & 0x03) == FixedPitch ||
               (request.pitchAndFamily & 0xF0) == FamilyModern) {
        font->installedFace = MonoFace;
        family = FamilyModern;
    } else if ((request.pitchAndFamily & 0xF0) == FamilyRoman) {
        font->installedFace = SerifFace;
        family = FamilyRoman;
    } else {
        font->installedFace = SansFace;
    }
    font->symbols = SymbolMapOf(request.face);

    // The design numbers, read once at a reference size.
    QRawFont probeRaw = Probe(font->installedFace, request);
    QByteArray head = probeRaw.fontTable("head");
    QByteArray hhea = probeRaw.fontTable("hhea");
    QByteArray os2 = probeRaw.fontTable("OS/2");
    QByteArray post = probeRaw.fontTable("post");
    int unitsPerEm = ReadU16(head, 18);
    if (unitsPerEm <= 0)
        unitsPerEm = 2048;
    int winAscent = ReadU16(os2, 74);
    int winDescent = ReadU16(os2, 76);
    if (winAscent + winDescent <= 0) {
        winAscent = ReadS16(hhea, 4);
        winDescent = -ReadS16(hhea, 6);
    }
    // GDI's height rules: negative is the em height, positive the cell height (ascent plus descent).
    double ppem;
    if (request.height < 0)
        ppem = -request.height;
    else if (request.height > 0)
        ppem = static_cast<double>(request.height) * unitsPerEm / std::max(1, winAscent + winDescent);
    else
        ppem = 16.0 * unitsPerEm / std::max(1, winAscent + winDescent);
    ppem = std::max(1.0, std::round(ppem));
    double scale = ppem / unitsPerEm;

    font->qtFont = MakeQtFont(font->installedFace, ppem, request);
    // The face the probe found is the face at every size: resizing it spares a second search through the
    // installed fonts, which is most of what realizing a font costs.
    font->rawFont = probeRaw;
    font->rawFont.setPixelSize(ppem);
    if (!font->rawFont.isValid() || font->rawFont.pixelSize() != ppem)
        font->rawFont = QRawFont::fromFont(font->qtFont);

    FontMetrics& m = font->metrics;
    if (request.height > 0) {
        // A cell height is kept exactly, split as the face splits it.
        m.height = request.height;
        m.ascent = RoundPixels(static_cast<double>(request.height) * winAscent /
                               std::max(1, winAscent + winDescent));
        m.descent = m.height - m.ascent;
    } else {
        m.ascent = RoundPixels(winAscent * scale);
        m.descent = RoundPixels(winDescent * scale);
        m.height = m.ascent + m.descent;
    }
    m.emSquare = static_cast<int>(ppem);
    m.unitsPerEm = unitsPerEm;
    m.internalLeading = std::max(0, m.height - m.emSquare);
    int hheaAscent = ReadS16(hhea, 4), hheaDescent = ReadS16(hhea, 6), hheaGap = ReadS16(hhea, 8);
    m.lineGap = RoundPixels(hheaGap * scale);
    m.externalLeading =
        std::max(0, RoundPixels((hheaGap - ((winAscent + winDescent) - (hheaAscent - hheaDescent))) * scale));
    m.aveCharWidth = std::max(1, RoundPixels(ReadS16(os2, 2) * scale));
    m.maxCharWidth = std::max(m.aveCharWidth, RoundPixels(ReadU16(hhea, 10) * scale));
    m.weight = request.weight == 0 ? 400 : request.weight;
    m.italic = request.italic;
    m.underlined = request.underline;
    m.struckOut = request.strikeOut;
    m.family = font->symbols ? FamilyDecorative : family;
    m.fixedPitch = family == FamilyModern && !font->symbols;
    m.charSet = font->symbols ? SymbolCharSet : (request.charSet == 1 ? 0 : request.charSet);
    m.underlinePosition = std::max(1, RoundPixels(-ReadS16(post, 8) * scale));
    m.underlineThickness = std::max(1, RoundPixels(ReadS16(post, 10) * scale));
    m.strikeoutPosition = RoundPixels(ReadS16(os2, 28) * scale);
    m.strikeoutThickness = std::max(1, RoundPixels(ReadS16(os2, 26) * scale));
    m.xHeight = RoundPixels(ReadS16(os2, 86) * scale);
    m.capHeight = RoundPixels(ReadS16(os2, 88) * scale);
    if (m.strikeoutPosition <= 0)
        m.strikeoutPosition = m.ascent / 3;
    return font;
}

} // namespace

Font::Glyph Font::Measure(char32_t c) const {
    Glyph* slot = nullptr;
    if (c < 256)
        slot = &FLatin[c];
    else
        slot = &FOthers[c];
    if (slot->advance >= 0)
        return *slot;
    Glyph glyph;
    if (c < 0x20 && c != u'\t') {
        glyph.advance = 0;
    } else {
        char32_t drawn = c;
        if (symbols) {
            // Symbol faces are also addressed in the private-use page U+F0xx.
            char32_t key = (c >= 0xF000 && c <= 0xF0FF) ? c - 0xF000 : c;
            auto it = symbols->map.find(key);
            if (it != symbols->map.end())
                drawn = it->second;
        }
        if (drawn == u'\t')
            drawn = u' ';
        QString text = QString::fromUcs4(&drawn, 1);
        QVector<quint32> indexes = rawFont.glyphIndexesForString(text);
        glyph.index = indexes.isEmpty() ? 0 : indexes.front();
        QVector<QPointF> advances =
            rawFont.advancesForGlyphIndexes(QVector<quint32>{glyph.index}, QRawFont::UseDesignMetrics);
        glyph.advance = advances.isEmpty() ? 0 : std::max(0, RoundPixels(advances.front().x()));
    }
    if (c < 256) {
        // Measuring reads a Latin slot without the lock once its advance is there, so that comes last.
        slot->index = glyph.index;
        std::atomic_ref<int>(slot->advance).store(glyph.advance, std::memory_order_release);
    } else {
        *slot = glyph;
    }
    return glyph;
}

namespace {

// The character at text[i]; pair tells whether it took text[i + 1] too, as the low half of a pair.
char32_t CodePointAt(std::u16string_view text, size_t i, bool& pair) {
    const char32_t c = text[i];
    pair =
        c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    return pair ? 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00) : c;
}

} // namespace

void Font::Shape(std::u16string_view text, QVector<quint32>* glyphs, std::vector<int>* advances) const {
    if (advances)
        advances->resize(text.size());
    size_t i = 0;
    // Measuring a line (what every drawn text does first) of characters measured before takes no lock.
    if (glyphs == nullptr && advances != nullptr) {
        for (; i < text.size() && text[i] < FLatin.size(); ++i) {
            const int advance = std::atomic_ref<int>(FLatin[text[i]].advance).load(std::memory_order_acquire);
            if (advance < 0)
                break;
            (*advances)[i] = advance;
        }
        if (i == text.size())
            return;
    }
    std::lock_guard lock(FMutex);
    if (glyphs)
        glyphs->resize(static_cast<qsizetype>(text.size()));
    for (; i < text.size(); ++i) {
        bool pair = false;
        const char32_t c = CodePointAt(text, i, pair);
        Glyph glyph = Lookup(c);
        if (glyphs)
            (*glyphs)[static_cast<qsizetype>(i)] = glyph.index;
        if (advances)
            (*advances)[i] = glyph.advance;
        if (pair) {
            ++i;
            if (glyphs)
                (*glyphs)[static_cast<qsizetype>(i)] = 0;
            if (advances)
                (*advances)[i] = 0;
        }
    }
}

void Font::PaintGlyph(QImage& canvas, quint32 glyph, int left, int top, int width, int height) const {
    QPainter painter(&canvas);
    // Only the glyph's box is read: it is cleared, and the glyph is clipped to it as on an image of its
    // own size.
    painter.setClipRect(0, 0, width, height);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, width, height, QColor(0, 0, 0));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.translate(-left, -top);
    painter.setRenderHint(QPainter::TextAntialiasing, request.antialiased);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QGlyphRun run;
    run.setRawFont(rawFont);
    run.setGlyphIndexes(QVector<quint32>{glyph});
    run.setPositions(QVector<QPointF>{QPointF(0, 0)});
    painter.setPen(QColor(255, 255, 255));
    painter.drawGlyphRun(QPointF(0, 0), run);
}

namespace {

// The mask of the ink in the top-left width x height of canvas, whose pixel (0, 0) stands at (left,
// top) from the glyph's origin; empty when there is no ink. inkBox receives the ink's box on the canvas.
Font::GlyphMask MaskOfCanvas(const QImage& canvas, int left, int top, int width, int height, QRect& inkBox) {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
        auto row = reinterpret_cast<const std::uint32_t*>(canvas.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (row[x] & 0xFF) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    Font::GlyphMask mask;
    inkBox = QRect(QPoint(x0, y0), QPoint(x1, y1));
    if (x1 < 0)
        return mask;
    mask.left = left + x0;
    mask.top = top + y0;
    mask.width = x1 - x0 + 1;
    mask.height = y1 - y0 + 1;
    mask.coverage.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y) {
        auto row = reinterpret_cast<const std::uint32_t*>(canvas.constScanLine(y0 + y));
        for (int x = 0; x < mask.width; ++x)
            mask.coverage[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + static_cast<size_t>(x)] =
                static_cast<std::uint8_t>(row[x0 + x] & 0xFF);
    }
    mask.spans.resize(static_cast<size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* row = mask.coverage.data() + static_cast<size_t>(y) * mask.width;
        int from = 0, to = mask.width;
        while (from < to && row[from] == 0)
            ++from;
        while (to > from && row[to - 1] == 0)
            --to;
        if (from == to)
            from = to = 0;
        mask.spans[static_cast<size_t>(y)] = {static_cast<std::uint16_t>(from),
                                              static_cast<std::uint16_t>(to)};
    }
    return mask;
}

} // namespace

// Draws the glyph in white on black through the same QPainter path the surface used to draw text with,
// so that the captured grey levels are the coverage QPainter blends with. The canvas starts at the
// glyph's outline box with a margin and grows while ink touches its edge.
Font::GlyphMask Font::Capture(quint32 glyph) const {
    QRectF outline = rawFont.boundingRect(glyph);
    int margin = 4 + static_cast<int>(std::ceil(std::max(outline.width(), outline.height()) / 8));
    if (!(outline.width() <= LargestKeptGlyph && outline.height() <= LargestKeptGlyph)) {
        // Kept whole, a huge glyph would hold an image of its size for the font's life (and capturing
        // it would paint all of it); only where its ink may lie is kept, with the widest margin the
        // captures below allow.
        GlyphMask mask;
        mask.partial = true;
        mask.glyph = glyph;
        const double reach = std::min(std::max(outline.width(), outline.height()), 1e6);
        const int spare = (4 + static_cast<int>(std::ceil(reach / 8))) * 32;
        mask.left = static_cast<int>(std::floor(std::max(outline.left(), -1e6))) - spare;
        mask.top = static_cast<int>(std::floor(std::max(outline.top(), -1e6))) - spare;
        mask.width = static_cast<int>(std::ceil(std::min(outline.right(), 1e6))) + spare - mask.left;
        mask.height = static_cast<int>(std::ceil(std::min(outline.bottom(), 1e6))) + spare - mask.top;
        return mask;
    }
    for (int attempt = 0; attempt < 6; ++attempt, margin *= 2) {
        int left = static_cast<int>(std::floor(outline.left())) - margin;
        int top = static_cast<int>(std::floor(outline.top())) - margin;
        int width = static_cast<int>(std::ceil(outline.right())) + margin - left;
        int height = static_cast<int>(std::ceil(outline.bottom())) + margin - top;
        if (FCanvas.width() < width || FCanvas.height() < height)
            FCanvas = QImage(std::max(width, FCanvas.width()), std::max(height, FCanvas.height()),
                             QImage::Format_RGB32);
        // An image the memory could not hold is null: there is nothing to read.
        if (FCanvas.isNull())
            return GlyphMask{};
        PaintGlyph(FCanvas, glyph, left, top, width, height);
        QRect ink;
        GlyphMask mask = MaskOfCanvas(FCanvas, left, top, width, height, ink);
        if (mask.coverage.empty())
            return mask;
        if ((ink.left() == 0 || ink.top() == 0 || ink.right() == width - 1 || ink.bottom() == height - 1) &&
            attempt < 5)
            continue;
        return mask;
    }
    return GlyphMask{};
}

Font::GlyphMask Font::CapturePart(quint32 glyph, const QRect& area) const {
    if (area.isEmpty())
        return GlyphMask{};
    QImage canvas(area.width(), area.height(), QImage::Format_RGB32);
    if (canvas.isNull())
        return GlyphMask{};
    std::lock_guard lock(FMutex);
    PaintGlyph(canvas, glyph, area.left(), area.top(), area.width(), area.height());
    QRect ink;
    return MaskOfCanvas(canvas, area.left(), area.top(), area.width(), area.height(), ink);
}

const Font::GlyphMask& Font::MaskLocked(quint32 glyph) const {
    if (glyph >= FMasks.size())
        FMasks.resize(static_cast<size_t>(glyph) + 1);
    std::unique_ptr<GlyphMask>& slot = FMasks[glyph];
    if (!slot) {
        static std::atomic<std::uint64_t> serials{0};
        slot = std::make_unique<GlyphMask>(Capture(glyph));
        slot->serial = ++serials;
    }
    return *slot;
}

void Font::MasksOf(std::u16string_view text, std::vector<const GlyphMask*>& masks) const {
    masks.resize(text.size());
    // Characters below 256 drawn before are found without the lock: a slot is set once, after its mask
    // is made, and the mask never moves.
    size_t i = 0;
    for (; i < text.size() && text[i] < FLatinMasks.size(); ++i) {
        const GlyphMask* mask =
            std::atomic_ref<const GlyphMask*>(FLatinMasks[text[i]]).load(std::memory_order_acquire);
        if (mask == nullptr)
            break;
        masks[i] = mask;
    }
    if (i == text.size())
        return;
    std::lock_guard lock(FMutex);
    for (; i < text.size(); ++i) {
        if (text[i] < FLatinMasks.size() && FLatinMasks[text[i]] != nullptr) {
            masks[i] = FLatinMasks[text[i]];
            continue;
        }
        bool pair = false;
        const char32_t c = CodePointAt(text, i, pair);
        const quint32 glyph = Lookup(c).index;
        masks[i] = glyph == 0 ? nullptr : &MaskLocked(glyph);
        if (c < FLatinMasks.size() && masks[i] != nullptr)
            std::atomic_ref<const GlyphMask*>(FLatinMasks[c]).store(masks[i], std::memory_order_release);
        if (pair)
            masks[++i] = nullptr;
    }
}

const Font::GlyphMask* Font::MaskOfGlyph(quint32 glyph) const {
    if (glyph == 0)
        return nullptr;
    std::lock_guard lock(FMutex);
    return &MaskLocked(glyph);
}

FontRef RealizeFont(const FontRequest& request) {
    FontCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    for (const auto& font : cache.fonts)
        if (font->request == request)
            return font;
    auto font = Realize(request);
    cache.fonts.push_back(font);
    return font;
}

void ReleaseFonts() {
    FontCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.fonts.clear();
    cache.probes.clear();
}

const FontMetrics& MetricsOf(const Font& font) {
    return font.metrics;
}
const FontRequest& RequestOf(const Font& font) {
    return font.request;
}
std::u16string InstalledFaceOf(const Font& font) {
    return font.installedFace;
}

void Advances(const Font& font, std::u16string_view text, std::vector<int>& advances) {
    font.Shape(text, nullptr, &advances);
}

int CharAdvance(const Font& font, char32_t c) {
    std::u16string text;
    if (c >= 0x10000) {
        text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        text.push_back(static_cast<char16_t>(c));
    }
    std::vector<int> advances;
    font.Shape(text, nullptr, &advances);
    return advances.empty() ? 0 : advances.front();
}

CharABC CharABCWidths(const Font& font, char32_t c) {
    std::u16string text(1, static_cast<char16_t>(c));
    QVector<quint32> glyphs;
    std::vector<int> advances;
    font.Shape(text, &glyphs, &advances);
    CharABC abc;
    int advance = advances.empty() ? 0 : advances.front();
    QRectF ink = glyphs.isEmpty() ? QRectF() : font.rawFont.pathForGlyph(glyphs.front()).boundingRect();
    if (ink.isEmpty()) {
        abc.b = advance;
        return abc;
    }
    abc.a = static_cast<int>(std::floor(ink.left()));
    abc.b = std::max(1, static_cast<int>(std::ceil(ink.right())) - abc.a);
    abc.c = advance - abc.a - abc.b;
    return abc;
}

// ---- Lines with right-to-left text ----

bool NeedsBidi(std::u16string_view text) {
    // Latin lines leave here at once: everything below Hebrew is left to right or neutral.
    char16_t highest = 0;
    for (char16_t c : text)
        highest = std::max(highest, c);
    if (highest < 0x0590)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x0590)
            continue;
        if (c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2066 && c <= 0x2069))
            return true;
        bool pair = false;
        const char32_t code = CodePointAt(text, i, pair);
        const QChar::Direction direction = QChar::direction(code);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
        if (pair)
            ++i;
    }
    return false;
}

namespace {

// The face that draws the letters a face lacks (Arabic, in the Liberation faces): it covers the
// scripts written right to left, and the platform always has it.
const char16_t* const FallbackFace = u"DejaVu Sans";

// A glyph of the laid-out line, found again in the glyph runs of single characters by its place.
struct LaidGlyph {
    int font = 0; // 0 the line's font, 1 the fallback
    quint32 index = 0;
    QPointF position;
    double advance = 0;
    bool rightToLeft = false;
    bool operator<(const LaidGlyph& other) const {
        return std::make_tuple(font, index, position.x(), position.y()) <
               std::make_tuple(other.font, other.index, other.position.x(), other.position.y());
    }
};

bool IsJoiner(char16_t c) {
    return c == 0x200C || c == 0x200D;
}

// The family of a glyph run's face. The face Qt draws characters with that no installed face has (as
// boxes) has neither a family, which Qt would read past its end, nor any font table.
QString FamilyOf(const QRawFont& face) {
    return face.isValid() && !face.fontTable("head").isEmpty() ? face.familyName() : QString();
}

// A joiner (ZERO WIDTH JOINER or NON-JOINER) only chooses the forms of the letters beside it: its own
// glyph, which the shaper may turn into a space, is no part of the line, nor is a mark that keeps it
// with its letter. A cluster that holds a joiner
// and no space loses the glyphs its face draws a joiner or a space with.
void DropJoinerGlyphs(std::u16string_view text, int first, int last, const std::vector<LaidGlyph>& all,
                      const Font* fallback, const Font& font, std::vector<int>& glyphs) {
    bool joiner = false;
    for (int i = first; i <= last; ++i) {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == u' ')
            return;
        joiner = joiner || IsJoiner(c);
    }
    if (!joiner)
        return;
    auto invisible = [](const Font& face) {
        const QList<quint32> indexes =
            face.rawFont.glyphIndexesForString(QStringLiteral(u" \u200D\u200C\u200F"));
        return std::vector<quint32>(indexes.begin(), indexes.end());
    };
    const std::vector<quint32> own = invisible(font);
    const std::vector<quint32> other = fallback ? invisible(*fallback) : std::vector<quint32>();
    std::erase_if(glyphs, [&](int g) {
        const LaidGlyph& glyph = all[static_cast<size_t>(g)];
        const std::vector<quint32>& drawnBlank = glyph.font == 1 ? other : own;
        return std::find(drawnBlank.begin(), drawnBlank.end(), glyph.index) != drawnBlank.end();
    });
}

} // namespace

void ShapeLine(const Font& font, std::u16string_view text, bool rightToLeft, ShapedLine& line) {
    line.clusters.clear();
    line.glyphs.clear();
    line.fonts.clear();
    if (text.empty())
        return;
    // Characters are read as Lookup reads them: symbol faces' letters are their pictures, a tab is a
    // space and the other control characters are nothing (they get no glyph and no advance below).
    QString string = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < string.size(); ++i) {
        const char16_t c = string[i].unicode();
        if (c < 0x20)
            string[i] = QChar(u' ');
        else if (font.symbols) {
            char32_t key = (c >= 0xF000 && c <= 0xF0FF) ? c - 0xF000 : c;
            auto it = font.symbols->map.find(key);
            if (it != font.symbols->map.end() && it->second < 0x10000)
                string[i] = QChar(static_cast<char16_t>(it->second));
        }
    }

    // A joiner at an end of the text, beside a letter read right to left, would take the level of the
    // text's end, and so stand apart from the letter it is there to join: a RIGHT-TO-LEFT MARK beyond
    // it keeps it with the letter. The marks are no units of the text.
    auto rightToLeftLetter = [](char16_t c) {
        const QChar::Direction direction = QChar::direction(char32_t(c));
        return direction == QChar::DirR || direction == QChar::DirAL;
    };
    const size_t units = text.size();
    const int lead = units > 1 && IsJoiner(text[0]) && rightToLeftLetter(text[1]) ? 1 : 0;
    const bool trail = units > 1 && IsJoiner(text[units - 1]) && rightToLeftLetter(text[units - 2]);
    if (lead)
        string.prepend(QChar(0x200F));
    if (trail)
        string.append(QChar(0x200F));

    // Characters the face has no glyph for go to the fallback face, at the same size and style.
    QList<QTextLayout::FormatRange> formats;
    FontRef fallback;
    auto lacks = [&](qsizetype i) {
        const char16_t c = string[i].unicode();
        return c >= 0x0590 && !string[i].isSurrogate() && !font.rawFont.supportsCharacter(string[i]);
    };
    // A joiner beside a letter of the fallback is shaped with it: it only gives that letter its joined
    // form when both are in one run of one face.
    auto joinerBesideFallback = [&](qsizetype i) {
        const char16_t c = string[i].unicode();
        return (c == 0x200C || c == 0x200D) &&
               ((i > 0 && lacks(i - 1)) || (i + 1 < string.size() && lacks(i + 1)));
    };
    for (qsizetype i = 0; i < string.size(); ++i) {
        if (!lacks(i) && !joinerBesideFallback(i))
            continue;
        if (!fallback) {
            FontRequest request = font.request;
            request.face = FallbackFace;
            request.height = -font.metrics.emSquare;
            request.escapement = 0;
            fallback = RealizeFont(request);
            if (!fallback->rawFont.supportsCharacter(string[i]) &&
                fallback->installedFace == font.installedFace)
                break;
            line.fonts.push_back(fallback);
        }
        if (!formats.isEmpty() && formats.back().start + formats.back().length == i) {
            ++formats.back().length;
        } else {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(i);
            range.length = 1;
            range.format.setFont(fallback->qtFont);
            formats.push_back(range);
        }
    }
    const QString fallbackFamily = fallback ? fallback->rawFont.familyName() : QString();
    const QString ownFamily = font.rawFont.familyName();

    QTextLayout layout(string, font.qtFont);
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    if (!formats.isEmpty())
        layout.setFormats(formats);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(1e7);
    layout.endLayout();
    const double baseline = textLine.ascent();

    auto fontOf = [&](const QGlyphRun& run) {
        return fallback && ownFamily != fallbackFamily && FamilyOf(run.rawFont()) == fallbackFamily ? 1 : 0;
    };
    // Every glyph of the line with its design advance, then the glyphs each character was shaped into.
    std::map<LaidGlyph, int> laid;
    std::vector<LaidGlyph> all;
    for (const QGlyphRun& run : textLine.glyphRuns()) {
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        const QVector<QPointF> advances =
            run.rawFont().advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            LaidGlyph glyph{fontOf(run), indexes[g], positions[g], g < advances.size() ? advances[g].x() : 0,
                            run.isRightToLeft()};
            if (laid.emplace(glyph, static_cast<int>(all.size())).second)
                all.push_back(glyph);
        }
    }
    const int n = static_cast<int>(text.size());
    std::vector<std::vector<int>> glyphsOf(static_cast<size_t>(n));
    std::vector<int> lastUnitOf(all.size(), -1);
    for (int i = 0; i < n; ++i) {
        for (const QGlyphRun& run : textLine.glyphRuns(i + lead, 1)) {
            const QVector<quint32> indexes = run.glyphIndexes();
            const QVector<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g) {
                auto it = laid.find(LaidGlyph{fontOf(run), indexes[g], positions[g], 0, false});
                if (it == laid.end())
                    continue;
                glyphsOf[static_cast<size_t>(i)].push_back(it->second);
                lastUnitOf[static_cast<size_t>(it->second)] = i;
            }
        }
    }

    // Clusters: runs of characters that share a glyph, a surrogate pair held together.
    struct Pending {
        ShapedCluster cluster;
        double left = 0;
        double advance = 0;
        std::vector<int> glyphs;
    };
    std::vector<Pending> pending;
    for (int first = 0; first < n;) {
        int last = first;
        for (int i = first; i <= last; ++i) {
            for (int g : glyphsOf[static_cast<size_t>(i)])
                last = std::max(last, lastUnitOf[static_cast<size_t>(g)]);
            if (i == last && i + 1 < n && QChar::isHighSurrogate(text[static_cast<size_t>(i)]) &&
                QChar::isLowSurrogate(text[static_cast<size_t>(i) + 1]))
                last = i + 1;
        }
        Pending p;
        p.cluster.first = first;
        p.cluster.count = last - first + 1;
        bool control = true;
        for (int i = first; i <= last; ++i) {
            control = control && text[static_cast<size_t>(i)] < 0x20 && text[static_cast<size_t>(i)] != u'\t';
            for (int g : glyphsOf[static_cast<size_t>(i)])
                if (std::find(p.glyphs.begin(), p.glyphs.end(), g) == p.glyphs.end())
                    p.glyphs.push_back(g);
        }
        if (control)
            p.glyphs.clear();
        else
            DropJoinerGlyphs(text, first, last, all, fallback.get(), font, p.glyphs);
        double left = 1e300, anyLeft = 1e300;
        for (int g : p.glyphs) {
            const LaidGlyph& glyph = all[static_cast<size_t>(g)];
            p.advance += glyph.advance;
            anyLeft = std::min(anyLeft, glyph.position.x());
            if (glyph.advance > 0)
                left = std::min(left, glyph.position.x());
            p.cluster.rightToLeft = glyph.rightToLeft;
        }
        p.left = left < 1e300 ? left : anyLeft < 1e300 ? anyLeft : textLine.cursorToX(first + lead);
        p.cluster.advance = control ? 0 : std::max(0, RoundPixels(p.advance));
        pending.push_back(std::move(p));
        first = last + 1;
    }

    // Visual order: by place on the line; clusters at one place (marks with no advance of their own)
    // in their run's reading order.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        if (a.left != b.left)
            return a.left < b.left;
        return a.cluster.rightToLeft && b.cluster.rightToLeft ? a.cluster.first > b.cluster.first
                                                              : a.cluster.first < b.cluster.first;
    });
    line.clusters.reserve(pending.size());
    for (Pending& p : pending) {
        p.cluster.glyphFrom = static_cast<int>(line.glyphs.size());
        for (int g : p.glyphs) {
            const LaidGlyph& glyph = all[static_cast<size_t>(g)];
            ShapedGlyph shaped;
            shaped.font = glyph.font == 1 ? fallback.get() : &font;
            shaped.index = glyph.index;
            shaped.x = RoundPixels(glyph.position.x() - p.left);
            shaped.y = RoundPixels(glyph.position.y() - baseline);
            line.glyphs.push_back(shaped);
        }
        p.cluster.glyphTo = static_cast<int>(line.glyphs.size());
        line.clusters.push_back(p.cluster);
    }
}

QList<QGlyphRun> GlyphRunsOf(const TextRun& run, QPoint origin) {
    QList<QGlyphRun> runs;
    if (run.glyphs.empty()) {
        QVector<quint32> glyphs;
        run.font->Shape(run.text, &glyphs, nullptr);
        QVector<quint32> drawn;
        QVector<QPointF> positions;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] == 0)
                continue;
            drawn.push_back(glyphs[i]);
            int dy = run.yOffsets.empty() ? 0 : run.yOffsets[static_cast<size_t>(i)];
            positions.push_back(QPointF(origin.x() + run.offsets[static_cast<size_t>(i)], origin.y() + dy));
        }
        if (!drawn.isEmpty()) {
            QGlyphRun glyphRun;
            glyphRun.setRawFont(run.font->rawFont);
            glyphRun.setGlyphIndexes(drawn);
            glyphRun.setPositions(positions);
            runs.push_back(glyphRun);
        }
        return runs;
    }
    // Placed glyphs: a new glyph run wherever the font changes along the line.
    const Font* font = nullptr;
    QVector<quint32> indexes;
    QVector<QPointF> positions;
    auto flush = [&] {
        if (!indexes.isEmpty()) {
            QGlyphRun glyphRun;
            glyphRun.setRawFont(font->rawFont);
            glyphRun.setGlyphIndexes(indexes);
            glyphRun.setPositions(positions);
            runs.push_back(glyphRun);
        }
        indexes.clear();
        positions.clear();
    };
    for (const PlacedGlyph& glyph : run.glyphs) {
        if (glyph.index == 0)
            continue;
        if (glyph.font != font) {
            flush();
            font = glyph.font;
        }
        indexes.push_back(glyph.index);
        positions.push_back(QPointF(origin.x() + glyph.x, origin.y() + glyph.y));
    }
    flush();
    return runs;
}

std::u16string SubstituteFace(std::u16string_view face) {
    const Substitution* substitution = FindSubstitution(face);
    return substitution ? substitution->installedFace : SansFace;
}

bool IsSymbolFace(std::u16string_view face) {
    return SymbolMapOf(face) != nullptr;
}

bool IsKnownFace(std::u16string_view face) {
    face = Trimmed(face);
    if (face.empty())
        return false;
    if (FindSubstitution(face) || IsSymbolFace(face))
        return true;
    return QFontDatabase::families().contains(QString::fromUtf16(face.data(), face.size()),
                                              Qt::CaseInsensitive);
}

std::vector<std::string> MissingFonts() {
    std::vector<std::string> missing;
    QStringList families = QFontDatabase::families();
    for (const char* face : RequiredFaces)
        if (!families.contains(QString::fromLatin1(face), Qt::CaseInsensitive))
            missing.emplace_back(face);
    return missing;
}

} // namespace backend
