// Reading the rich text format into a rich edit's document: fonts, colours, character
// effects and sizes, paragraphs with their alignment, indents, tab stops and line spacing, links
// (HYPERLINK fields), table rows with the paragraphs of their cells and the rows nested in them,
// pictures (bitmaps, and enhanced and Windows metafiles), and characters beyond ASCII in the code pages
// of the document and its fonts.
//
// Contents: code pages - control words - fields - paragraph numbers - pictures - the reader. The writer is
// in richedit_rtfwrite.cpp.
//
// A list's numbers and bullets are read as the text its writer rendered them to (\pntext, \listtext);
// a paragraph numbered by \pn or by a list of the list table (\ls, \ilvl) that brings no such text gets
// the number they describe, as text too.
//
// The reader takes any bytes: what it does not know it skips, groups deeper than MaxGroupDepth are
// skipped whole, numbers are clamped, and text stops at MaxDocumentLength.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/codecs/Bmp.h"
#include "platform/codecs/Jpeg.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/UString.h"
#include "platform/win32/codepage.h"
#include "platform/win32/richedit.h"

namespace win32::richedit {

namespace {

// The code page a font's character set writes its \'hh bytes in; the default character set is the
// document's code page. A set whose page the platform cannot decode reads as Windows-1252, so that no
// byte is lost.
UINT CodePageOfCharSet(int charSet, UINT documentCodePage) {
    struct Pair {
        int charSet;
        UINT codePage;
    };
    static constexpr Pair pages[] = {
        {ANSI_CHARSET, 1252},    {SHIFTJIS_CHARSET, 932},    {HANGUL_CHARSET, 949},
        {GB2312_CHARSET, 936},   {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253},
        {TURKISH_CHARSET, 1254}, {VIETNAMESE_CHARSET, 1258}, {HEBREW_CHARSET, 1255},
        {ARABIC_CHARSET, 1256},  {BALTIC_CHARSET, 1257},     {RUSSIAN_CHARSET, 1251},
        {THAI_CHARSET, 874},     {EASTEUROPE_CHARSET, 1250}, {OEM_CHARSET, 437},
    };
    if (charSet == DEFAULT_CHARSET)
        return documentCodePage;
    for (const Pair& pair : pages)
        if (pair.charSet == charSet)
            return IsValidCodePage(pair.codePage) ? pair.codePage : 1252;
    return 1252;
}

UINT KnownCodePage(int codePage) {
    return codePage > 0 && IsValidCodePage(static_cast<UINT>(codePage)) ? static_cast<UINT>(codePage) : 1252;
}

String Decode(UINT codePage, const std::string& bytes) {
    int size = static_cast<int>(bytes.size());
    int count = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    String out(static_cast<size_t>(std::max(count, 0)), u'\0');
    if (count > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), count);
    return out;
}

// A symbol font's bytes mean its own pictures. The bullets that lists number their paragraphs with are
// taken to the characters that show them in any font; other bytes stay as Windows-1252 reads them.
String FromSymbols(String text) {
    for (Char& c : text) {
        if (c == u'\u00B7')
            c = u'\u2022';
        else if (c == u'\u00A7')
            c = u'\u25AA';
    }
    return text;
}

// What a control word does.
enum class Word {
    Unknown,
    // Destinations.
    FontTable,
    ColorTable,
    Skip,
    Field,
    FieldInstruction,
    FieldResult,
    Picture,
    ShapePicture,
    Numbering,
    NumberBefore,
    NumberAfter,
    // Paragraph numbers.
    NumberStyle,
    NumberStart,
    RenderedNumber,
    // Lists.
    ListTable,
    ListOverrideTable,
    List,
    ListLevel,
    LevelStyle,
    LevelStart,
    LevelText,
    ListId,
    ListOverride,
    ParagraphList,
    ParagraphLevel,
    // Pictures.
    PictureKind,
    PictureWidth,
    PictureHeight,
    PictureWidthGoal,
    PictureHeightGoal,
    PictureScaleX,
    PictureScaleY,
    PictureBits,
    PictureStride,
    // Document.
    Ansi,
    Pc,
    AnsiCodePage,
    FontCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Binary,
    // Characters.
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Font,
    Color,
    Up,
    Down,
    Plain,
    // Paragraphs.
    Par,
    Pard,
    Left,
    Center,
    Right,
    Justify,
    RightToLeftPara,
    LeftToRightPara,
    LeftIndent,
    RightIndent,
    FirstIndent,
    TabStop,
    LineSpace,
    LineSpaceMultiple,
    // Tables.
    RowDefaults,
    CellEdge,
    CellGap,
    RowLeft,
    CellBorderLeft,
    CellBorderTop,
    CellBorderRight,
    CellBorderBottom,
    RowBorder,
    Row,
    InTable,
    TableLevel,
    Cell,
    NestedCell,
    NestedRow,
    NestedRowProps,
    // Font and colour tables.
    CharSet,
    Red,
    Green,
    Blue,
    // Special characters.
    Tab,
    Line,
    Symbol,
};

struct WordEntry {
    const char* name;
    Word word;
    char16_t symbol = 0; // for Word::Symbol
};

// Sorted by name for the binary search in Lookup.
constexpr std::array Words = {
    WordEntry{"ansi", Word::Ansi},
    WordEntry{"ansicpg", Word::AnsiCodePage},
    WordEntry{"author", Word::Skip},
    WordEntry{"b", Word::Bold},
    WordEntry{"bin", Word::Binary},
    WordEntry{"blue", Word::Blue},
    WordEntry{"bullet", Word::Symbol, u'\u2022'},
    // A table's rows read as paragraphs, their cells' ends and paragraphs' ends as marks in them.
    WordEntry{"cell", Word::Cell},
    WordEntry{"cellx", Word::CellEdge},
    WordEntry{"cf", Word::Color},
    WordEntry{"clbrdrb", Word::CellBorderBottom},
    WordEntry{"clbrdrl", Word::CellBorderLeft},
    WordEntry{"clbrdrr", Word::CellBorderRight},
    WordEntry{"clbrdrt", Word::CellBorderTop},
    WordEntry{"colortbl", Word::ColorTable},
    WordEntry{"comment", Word::Skip},
    WordEntry{"cpg", Word::FontCodePage},
    WordEntry{"datastore", Word::Skip},
    WordEntry{"deff", Word::DefaultFont},
    WordEntry{"dibitmap", Word::PictureKind},
    WordEntry{"dn", Word::Down},
    WordEntry{"emdash", Word::Symbol, u'\u2014'},
    WordEntry{"emfblip", Word::PictureKind},
    WordEntry{"endash", Word::Symbol, u'\u2013'},
    WordEntry{"f", Word::Font},
    WordEntry{"fcharset", Word::CharSet},
    WordEntry{"fi", Word::FirstIndent},
    WordEntry{"field", Word::Field},
    WordEntry{"fldinst", Word::FieldInstruction},
    WordEntry{"fldrslt", Word::FieldResult},
    WordEntry{"fonttbl", Word::FontTable},
    WordEntry{"footer", Word::Skip},
    WordEntry{"footerf", Word::Skip},
    WordEntry{"footerl", Word::Skip},
    WordEntry{"footerr", Word::Skip},
    WordEntry{"footnote", Word::Skip},
    WordEntry{"fs", Word::FontSize},
    WordEntry{"green", Word::Green},
    WordEntry{"header", Word::Skip},
    WordEntry{"headerf", Word::Skip},
    WordEntry{"headerl", Word::Skip},
    WordEntry{"headerr", Word::Skip},
    WordEntry{"i", Word::Italic},
    WordEntry{"ilvl", Word::ParagraphLevel},
    WordEntry{"info", Word::Skip},
    WordEntry{"intbl", Word::InTable},
    WordEntry{"itap", Word::TableLevel},
    WordEntry{"jpegblip", Word::PictureKind},
    WordEntry{"ldblquote", Word::Symbol, u'\u201C'},
    WordEntry{"levelnfc", Word::LevelStyle},
    WordEntry{"levelnfcn", Word::LevelStyle},
    WordEntry{"levelstartat", Word::LevelStart},
    WordEntry{"leveltext", Word::LevelText},
    WordEntry{"li", Word::LeftIndent},
    WordEntry{"line", Word::Line},
    WordEntry{"list", Word::List},
    WordEntry{"listid", Word::ListId},
    WordEntry{"listlevel", Word::ListLevel},
    WordEntry{"listoverride", Word::ListOverride},
    WordEntry{"listoverridetable", Word::ListOverrideTable},
    WordEntry{"listtable", Word::ListTable},
    WordEntry{"listtext", Word::RenderedNumber},
    WordEntry{"lquote", Word::Symbol, u'\u2018'},
    WordEntry{"ls", Word::ParagraphList},
    WordEntry{"ltrpar", Word::LeftToRightPara},
    WordEntry{"nestcell", Word::NestedCell},
    WordEntry{"nestrow", Word::NestedRow},
    WordEntry{"nesttableprops", Word::NestedRowProps},
    // The text a writer adds for readers that do not nest tables.
    WordEntry{"nonesttables", Word::Skip},
    WordEntry{"nonshppict", Word::Skip},
    WordEntry{"object", Word::Skip},
    WordEntry{"par", Word::Par},
    WordEntry{"pard", Word::Pard},
    WordEntry{"pc", Word::Pc},
    WordEntry{"picbpp", Word::PictureBits},
    WordEntry{"pich", Word::PictureHeight},
    WordEntry{"pichgoal", Word::PictureHeightGoal},
    WordEntry{"picscalex", Word::PictureScaleX},
    WordEntry{"picscaley", Word::PictureScaleY},
    WordEntry{"pict", Word::Picture},
    WordEntry{"picw", Word::PictureWidth},
    WordEntry{"picwgoal", Word::PictureWidthGoal},
    WordEntry{"plain", Word::Plain},
    WordEntry{"pn", Word::Numbering},
    WordEntry{"pndec", Word::NumberStyle},
    WordEntry{"pngblip", Word::PictureKind},
    WordEntry{"pnlcltr", Word::NumberStyle},
    WordEntry{"pnlcrm", Word::NumberStyle},
    WordEntry{"pnlvl", Word::NumberStyle},
    WordEntry{"pnlvlblt", Word::NumberStyle},
    WordEntry{"pnlvlbody", Word::NumberStyle},
    WordEntry{"pnstart", Word::NumberStart},
    WordEntry{"pntext", Word::RenderedNumber},
    WordEntry{"pntxta", Word::NumberAfter},
    WordEntry{"pntxtb", Word::NumberBefore},
    WordEntry{"pnucltr", Word::NumberStyle},
    WordEntry{"pnucrm", Word::NumberStyle},
    WordEntry{"qc", Word::Center},
    WordEntry{"qj", Word::Justify},
    WordEntry{"ql", Word::Left},
    WordEntry{"qr", Word::Right},
    WordEntry{"rdblquote", Word::Symbol, u'\u201D'},
    WordEntry{"red", Word::Red},
    WordEntry{"ri", Word::RightIndent},
    WordEntry{"row", Word::Row},
    WordEntry{"rquote", Word::Symbol, u'\u2019'},
    WordEntry{"rtlpar", Word::RightToLeftPara},
    WordEntry{"shppict", Word::ShapePicture},
    WordEntry{"sl", Word::LineSpace},
    WordEntry{"slmult", Word::LineSpaceMultiple},
    WordEntry{"strike", Word::Strike},
    WordEntry{"stylesheet", Word::Skip},
    WordEntry{"tab", Word::Tab},
    WordEntry{"trbrdrb", Word::RowBorder},
    WordEntry{"trbrdrh", Word::RowBorder},
    WordEntry{"trbrdrl", Word::RowBorder},
    WordEntry{"trbrdrr", Word::RowBorder},
    WordEntry{"trbrdrt", Word::RowBorder},
    WordEntry{"trbrdrv", Word::RowBorder},
    WordEntry{"trgaph", Word::CellGap},
    WordEntry{"trleft", Word::RowLeft},
    WordEntry{"trowd", Word::RowDefaults},
    WordEntry{"tx", Word::TabStop},
    WordEntry{"u", Word::Unicode},
    WordEntry{"uc", Word::UnicodeSkip},
    WordEntry{"ul", Word::Underline},
    WordEntry{"uld", Word::Underline},
    WordEntry{"uldb", Word::Underline},
    WordEntry{"ulnone", Word::UnderlineNone},
    WordEntry{"ulw", Word::Underline},
    WordEntry{"up", Word::Up},
    WordEntry{"wbitmap", Word::PictureKind},
    WordEntry{"wbmwidthbytes", Word::PictureStride},
    WordEntry{"wmetafile", Word::PictureKind},
};

constexpr bool SortedByName() {
    for (size_t i = 1; i < Words.size(); ++i)
        if (!(std::string_view(Words[i - 1].name) < std::string_view(Words[i].name)))
            return false;
    return true;
}
static_assert(SortedByName(), "Lookup needs the words in order");

const WordEntry* Lookup(std::string_view name) {
    auto found = std::lower_bound(Words.begin(), Words.end(), name,
                                  [](const WordEntry& entry, std::string_view n) { return entry.name < n; });
    return found != Words.end() && found->name == name ? &*found : nullptr;
}

enum class Destination {
    Text,
    FontTable,
    ColorTable,
    Skip,
    FieldInstruction,
    Picture,
    Numbering,
    NumberBefore,
    NumberAfter,
    ListTable,
    LevelText,
    ListOverrideTable,
    NestedRowProps // the definition of a nested row, which \nestrow in it ends
};

// A paragraph's number as \pn describes it.
struct Numbering {
    enum class Style { None, Bullet, Decimal, UpperLetter, LowerLetter, UpperRoman, LowerRoman };
    Style style = Style::None;
    int start = 1;
    String before; // \pntxtb: text before the number, or a bullet's character
    String after;  // \pntxta
};

String Roman(int value, bool upper) {
    static constexpr std::pair<int, const char16_t*> digits[] = {
        {1000, u"m"}, {900, u"cm"}, {500, u"d"}, {400, u"cd"}, {100, u"c"}, {90, u"xc"}, {50, u"l"},
        {40, u"xl"},  {10, u"x"},   {9, u"ix"},  {5, u"v"},    {4, u"iv"},  {1, u"i"}};
    String out;
    for (const auto& [amount, text] : digits)
        for (; value >= amount; value -= amount)
            out += text;
    if (upper)
        for (Char& c : out)
            c = static_cast<Char>(c - 32);
    return out;
}

// A level of a list of the list table: its numbers' style, where they start, and the text of its number
// with the numbers of levels 0-8 in it as the characters 0-8.
struct ListLevel {
    Numbering numbering;
    String text;
};

// The characters of a symbol font's bullets, as a level's text holds them, to those that show them.
Char FromSymbolBullet(Char c) {
    return c == u'\uF0B7' || c == u'\u00B7' ? u'\u2022' : c == u'\uF0A7' || c == u'\u00A7' ? u'\u25AA' : c;
}

// The text of number value in a style: letters run A-Z, then AA-ZZ and so on; roman numerals go to 3999,
// numbers beyond are decimal.
String NumberText(const Numbering& numbering, int value) {
    using Style = Numbering::Style;
    switch (numbering.style) {
    case Style::UpperLetter:
    case Style::LowerLetter:
        if (value >= 1) {
            Char first = numbering.style == Style::UpperLetter ? u'A' : u'a';
            int index = (value - 1) % 26;
            return String(static_cast<size_t>(std::min((value - 1) / 26 + 1, 64)),
                          static_cast<Char>(first + index));
        }
        break;
    case Style::UpperRoman:
    case Style::LowerRoman:
        if (value >= 1 && value < 4000)
            return Roman(value, numbering.style == Style::UpperRoman);
        break;
    default:
        break;
    }
    std::string digits = std::to_string(value);
    return String(digits.begin(), digits.end());
}

// The most bytes one picture may bring; its data is held until its group ends.
constexpr size_t MaxPictureBytes = size_t{1} << 26;

// What a \pict group says of its picture, and its data.
struct PictureSource {
    std::string kind;                // the control word naming the format, empty for one that is not read
    long long width = 0, height = 0; // \picw, \pich: pixels
    long long widthGoal = 0, heightGoal = 0; // \picwgoal, \pichgoal: twips
    long long scaleX = 100, scaleY = 100;    // per cent
    int bits = 0;                            // \picbpp of a \wbitmap
    long long stride = 0;                    // \wbmwidthbytes of a \wbitmap
    int mapMode = 0;                         // N of \wmetafileN
    std::vector<std::uint8_t> data;
    int nibble = -1; // the high half of a byte whose low half is still to come
};

// A device bitmap's rows as they stand, top row first: 1 bit (0 black), 24 or 32 bits (blue, green,
// red). Empty for what it cannot be.
codecs::Image ReadDeviceBitmap(const PictureSource& source) {
    long long width = source.width, height = source.height;
    if (width <= 0 || height <= 0 || width > codecs::MaxImageDimension ||
        height > codecs::MaxImageDimension || width * height > codecs::MaxImagePixels ||
        (source.bits != 1 && source.bits != 24 && source.bits != 32))
        return {};
    long long stride = source.stride > 0 ? source.stride : ((width * source.bits + 15) / 16) * 2;
    if (stride * 8 < width * source.bits || static_cast<long long>(source.data.size()) < stride * height)
        return {};
    codecs::Image image = codecs::MakeImage(static_cast<int>(width), static_cast<int>(height), 0);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = source.data.data() + y * stride;
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t rgb;
            if (source.bits == 1) {
                rgb = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
            } else {
                const std::uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(source.bits / 8);
                rgb = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
            }
            image.SetPixel(x, y, 0xFF000000u | rgb);
        }
    }
    return image;
}

// A size in twips: the goal, else the picture's own size; then scaled by per cent.
LONG PictureTwips(long long goal, long long own, long long scale) {
    long long twips = goal > 0 ? goal : own;
    return static_cast<LONG>(std::clamp(twips * std::clamp(scale, 1LL, 1000LL) / 100, 15LL, 1LL << 20));
}

// A metafile picture keeps its records, to be played at the size it is shown. Its own size is the one
// its header gives.
std::shared_ptr<Picture> DecodeMetafilePicture(const PictureSource& source, codecs::ByteSpan data) {
    auto decoded = codecs::DecodeMetafile(data);
    if (!decoded)
        return nullptr;
    auto picture = std::make_shared<Picture>();
    auto metafile = std::make_shared<codecs::Metafile>(std::move(decoded.Value()));
    // 2540 hundredths of a millimetre make an inch of 1440 twips.
    auto twips = [](int himetric) { return (static_cast<long long>(himetric) * 1440 + 1270) / 2540; };
    picture->width = PictureTwips(source.widthGoal, twips(metafile->HimetricWidth()), source.scaleX);
    picture->height = PictureTwips(source.heightGoal, twips(metafile->HimetricHeight()), source.scaleY);
    picture->mapMode = source.kind == "wmetafile" ? source.mapMode : 0;
    picture->metafile = std::move(metafile);
    return picture;
}

// The picture a \pict group holds, decoded by the platform's codecs; null for a format that is not
// read or data that does not decode.
std::shared_ptr<Picture> DecodePicture(const PictureSource& source) {
    codecs::ByteSpan data(source.data.data(), source.data.size());
    if (source.kind == "emfblip" || source.kind == "wmetafile")
        return DecodeMetafilePicture(source, data);
    codecs::Image image;
    if (source.kind == "pngblip" || source.kind == "jpegblip" || source.kind == "dibitmap") {
        auto decoded = source.kind == "pngblip"    ? codecs::DecodePng(data)
                       : source.kind == "jpegblip" ? codecs::DecodeJpeg(data)
                                                   : codecs::DecodeDib(data);
        if (!decoded)
            return nullptr;
        image = std::move(decoded.Value());
    } else if (source.kind == "wbitmap") {
        image = ReadDeviceBitmap(source);
    }
    if (image.Empty())
        return nullptr;
    // Transparent parts show the page.
    for (std::uint32_t& pixel : image.pixels) {
        std::uint32_t alpha = pixel >> 24;
        auto blend = [&](int shift) {
            std::uint32_t c = (pixel >> shift) & 0xFF;
            return ((c * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
        };
        pixel = 0xFF000000u | blend(16) | blend(8) | blend(0);
    }
    image.hasAlpha = false;
    auto picture = std::make_shared<Picture>();
    // The goal size in twips, else the picture's own pixels at 96 dots an inch, both scaled.
    picture->width =
        PictureTwips(source.widthGoal, (source.width > 0 ? source.width : image.width) * 15, source.scaleX);
    picture->height = PictureTwips(source.heightGoal, (source.height > 0 ? source.height : image.height) * 15,
                                   source.scaleY);
    picture->image = std::move(image);
    return picture;
}

// The target of a field instruction that makes a link: HYPERLINK "target" (or a bare target), with \l
// naming a place in the document; empty for any other field.
String LinkTarget(const String& instruction) {
    size_t pos = instruction.find_first_not_of(u" \t");
    if (pos == String::npos)
        return String();
    String word = instruction.substr(pos, 9);
    for (Char& c : word)
        c = c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c;
    if (word != u"HYPERLINK")
        return String();
    pos += 9;
    bool anchor = false;
    while (pos < instruction.size()) {
        Char c = instruction[pos];
        if (c == u' ' || c == u'\t') {
            ++pos;
        } else if (c == u'\\') {
            // A switch; \l makes the target a place in the document, the others do not change it.
            anchor = anchor || instruction.compare(pos, 2, u"\\l") == 0;
            while (pos < instruction.size() && instruction[pos] != u' ')
                ++pos;
        } else {
            size_t end;
            if (c == u'"') {
                ++pos;
                end = instruction.find(u'"', pos);
            } else {
                end = instruction.find_first_of(u" \t", pos);
            }
            if (end == String::npos)
                end = instruction.size();
            String target = instruction.substr(pos, end - pos);
            return anchor && !target.empty() ? u"#" + target : target;
        }
    }
    return String();
}

struct Font {
    String face;
    int charSet = DEFAULT_CHARSET;
    UINT codePage = 0; // named by \cpg, 0 to follow the character set
};

// What a group saves and restores.
struct GroupState {
    CharFormat format;
    int font = -1; // the \f number in force, -1 before any
    ParaFormat para;
    int unicodeSkip = 1; // fallback characters after \uN
    LONG lineSpace = 0;  // \sl of the paragraph, read with \slmult into its line spacing
    bool lineSpaceMultiple = false;
    Destination destination = Destination::Text;
    Numbering numbering; // of the paragraph, as \pn gave it
    int list = 0;        // \ls of the paragraph, 0 for none
    int level = 0;       // \ilvl
    int tableLevel = 0;  // \itap: 0 outside tables, 1 in a row, 2 and on in rows nested in its cells
};

constexpr int MaxNumber = 1 << 24;
constexpr LONG MaxIndent = 1 << 22; // twips, far beyond any page
// Rows nested deeper than this read as text of the cell they are in.
constexpr int MaxTableLevel = 16;
// The most cell paragraphs of one row that keep a layout of their own; those after take the row's.
constexpr size_t MaxCellParagraphs = 1 << 16;

// A table row being defined: \trowd starts it, \cellx adds a cell with the borders named since the
// last one.
struct RowDefinition {
    ParaFormat row;
    BYTE cellBorders = 0;
    bool rowBorders = false; // a border around every cell, as the row's borders say
};

class RtfReader {
public:
    RtfReader(std::string_view data, const CharFormat& base, Document& out) : FData(data), FOut(out) {
        FBase = base;
        FBase.effects = CFE_AUTOCOLOR;
        FBase.offset = 0;
        FState.format = FBase;
    }

    void Read();

private:
    void OpenGroup();
    bool CloseGroup(); // false at the end of the document
    void ControlWord();
    void ControlSymbol(char c);
    void Apply(const WordEntry* entry, bool hasParam, int param);
    void Byte(char c, bool escaped);
    void FlushBytes();
    void Text(const String& text);
    void Emit(Char c);
    enum class EndsAs { Paragraph, Row };
    void Break(EndsAs ending = EndsAs::Paragraph);
    void UnmarkRow();
    void CommitFont();
    void CommitColor();
    void SetFont(int number);
    void SetLineSpacing();
    void EndRow();
    void Paragraph();
    void Mark(Char c);
    void Put(Char c);
    void EndNumberedParagraph();
    void OpenNestedRows();
    void CloseNestedRows();
    void EndNestedRow();
    RowDefinition& Defining() {
        return FState.destination == Destination::NestedRowProps ? FNestedRowDefinition : FRowDefinition;
    }
    void PictureData(const char* data, size_t size, bool hex);
    void EndPicture();
    void StartParagraph();
    String ListNumber();
    int NextNumber() const {
        return FNumberedBefore == FState.numbering.style ? FLastNumber + 1 : FState.numbering.start;
    }
    bool SymbolFont() const {
        auto found = FFonts.find(FState.font);
        return found != FFonts.end() && found->second.charSet == SYMBOL_CHARSET && !found->second.codePage;
    }
    // A control word, byte or character in the fallback of \uN is skipped; answers whether it was.
    bool SkipFallback() {
        if (FFallback <= 0)
            return false;
        --FFallback;
        return true;
    }
    UINT CodePage() const {
        auto found = FFonts.find(FState.font);
        if (found == FFonts.end())
            return FDocumentCodePage;
        return found->second.codePage ? found->second.codePage
                                      : CodePageOfCharSet(found->second.charSet, FDocumentCodePage);
    }

    std::string_view FData;
    size_t FPos = 0;
    Document& FOut;
    CharFormat FBase;
    GroupState FState;
    std::vector<GroupState> FStack;
    int FSkipDepth = 0;    // groups opened beyond MaxGroupDepth, skipped whole
    int FFallback = 0;     // characters of a \uN fallback still to skip
    std::string FBytes;    // bytes waiting to be decoded together
    bool FBytesRaw = true; // none of them came as \'hh
    UINT FDocumentCodePage = 1252;
    int FDefaultFont = -1;
    String FFieldInstruction;       // of the field being read
    PictureSource FPicture;         // of the \pict group being read
    Numbering FNumbering;           // of the \pn group being read
    bool FParagraphStarted = false; // the paragraph being read has text (a rendered number counts)
    // The style the paragraph before it was numbered in (None for none): a paragraph in the same style
    // counts on from its number.
    Numbering::Style FNumberedBefore = Numbering::Style::None;
    int FLastNumber = 0; // and had this number
    // The list table: each list's levels by \listid, the list each \ls names, and the numbers each \ls
    // has reached at each level (0 for a level not started).
    std::map<int, std::vector<ListLevel>> FLists;
    std::vector<ListLevel> FList; // the list being read
    std::map<int, int> FListOverrides;
    int FOverrideList = 0; // the \listid of the override being read
    std::map<int, std::array<int, 9>> FListNumbers;
    // The table row being defined, which \row ends a paragraph as, and the nested row being defined.
    RowDefinition FRowDefinition;
    RowDefinition FNestedRowDefinition;
    // The rows nested in the paragraph's cells, in the order they start, and those still open, by
    // their index there.
    std::vector<TableRow> FNestedRows;
    std::vector<size_t> FOpenRows;
    // The layouts of the cell paragraphs the paragraph has ended so far, by their number, and where its
    // marks of cell and cell paragraph ends are.
    std::vector<ParagraphLayout> FCellParagraphs;
    std::vector<int> FRowMarks;
    std::map<int, Font> FFonts;
    int FFontNumber = -1; // the font table entry being read
    Font FFontEntry;
    std::vector<std::optional<COLORREF>> FColors; // nullopt is the automatic colour
    int FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorGiven = false;
    int FFormatIndex = -1;       // of FState.format in the output, -1 when it must be looked up again
    bool FTrailingBreak = false; // the last thing read was \par
    ParaFormat FLastPara;
};

void RtfReader::Read() {
    // The opening brace of the document itself.
    FPos = 1;
    while (FPos < FData.size()) {
        char c = FData[FPos++];
        switch (c) {
        case '{':
            FlushBytes();
            OpenGroup();
            break;
        case '}':
            FlushBytes();
            if (!CloseGroup())
                FPos = FData.size();
            break;
        case '\\':
            if (FPos >= FData.size())
                break;
            if (std::isalpha(static_cast<unsigned char>(FData[FPos]))) {
                FlushBytes();
                ControlWord();
            } else {
                ControlSymbol(FData[FPos++]);
            }
            break;
        case '\r':
        case '\n':
            break;
        default:
            if (FSkipDepth == 0 && !SkipFallback())
                Byte(c, false);
        }
    }
    FlushBytes();
    CloseNestedRows();
    UnmarkRow();
    if (FTrailingBreak && FOut.ParagraphCount() > 1) {
        // The break of the last paragraph is the document's own end, not an empty paragraph after it.
        int last = FOut.ParagraphCount() - 1;
        FOut.SetPara(last, FOut.Para(last - 1));
        FOut.Replace(FOut.Length() - 1, FOut.Length(), Document());
        FOut.SetPara(last - 1, FLastPara);
    } else {
        FOut.SetLastPara(FState.para);
    }
}

void RtfReader::OpenGroup() {
    FFallback = 0;
    if (FSkipDepth > 0 || static_cast<int>(FStack.size()) >= MaxGroupDepth) {
        ++FSkipDepth;
        return;
    }
    FStack.push_back(FState);
}

bool RtfReader::CloseGroup() {
    FFallback = 0;
    if (FSkipDepth > 0) {
        --FSkipDepth;
        return true;
    }
    if (FStack.empty())
        return false;
    if (FState.destination == Destination::FontTable && FFontNumber >= 0)
        CommitFont();
    bool picture =
        FState.destination == Destination::Picture && FStack.back().destination != Destination::Picture;
    bool numbering =
        FState.destination == Destination::Numbering && FStack.back().destination != Destination::Numbering;
    FState = FStack.back();
    FStack.pop_back();
    FFormatIndex = -1;
    // A \pn group numbers the paragraph it is in.
    if (numbering && FNumbering.style != Numbering::Style::None)
        FState.numbering = FNumbering;
    // The picture is in the text where its group ends, in the format around it.
    if (picture)
        EndPicture();
    return true;
}

void RtfReader::ControlWord() {
    size_t start = FPos;
    while (FPos < FData.size() && std::isalpha(static_cast<unsigned char>(FData[FPos])))
        ++FPos;
    std::string_view name = FData.substr(start, FPos - start);
    bool negative = false;
    if (FPos + 1 < FData.size() && FData[FPos] == '-' &&
        std::isdigit(static_cast<unsigned char>(FData[FPos + 1]))) {
        negative = true;
        ++FPos;
    }
    bool hasParam = false;
    long long param = 0;
    while (FPos < FData.size() && std::isdigit(static_cast<unsigned char>(FData[FPos]))) {
        hasParam = true;
        param = std::min<long long>(param * 10 + (FData[FPos] - '0'), MaxNumber);
        ++FPos;
    }
    if (FPos < FData.size() && FData[FPos] == ' ')
        ++FPos;
    if (negative)
        param = -param;
    if (FSkipDepth > 0)
        return;
    const WordEntry* entry = Lookup(name);
    // \bin's data is skipped in every destination, and counts for nothing in a fallback.
    if (entry && entry->word == Word::Binary) {
        size_t length = hasParam && param > 0 ? static_cast<size_t>(param) : 0;
        length = std::min(length, FData.size() - FPos);
        if (FState.destination == Destination::Picture)
            PictureData(FData.data() + FPos, length, false);
        FPos += length;
        return;
    }
    if (entry && entry->word == Word::Unicode && FState.destination != Destination::Skip && FFallback == 0) {
        Apply(entry, hasParam, static_cast<int>(param));
        return;
    }
    if (SkipFallback())
        return;
    if (entry)
        Apply(entry, hasParam, static_cast<int>(param));
}

void RtfReader::ControlSymbol(char c) {
    if (FSkipDepth > 0)
        return;
    switch (c) {
    case '\'': {
        // Two hex digits; a broken escape is dropped.
        auto hex = [](char h) {
            return h >= '0' && h <= '9'   ? h - '0'
                   : h >= 'a' && h <= 'f' ? h - 'a' + 10
                   : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                          : -1;
        };
        int high = FPos < FData.size() ? hex(FData[FPos]) : -1;
        int low = FPos + 1 < FData.size() ? hex(FData[FPos + 1]) : -1;
        if (high < 0 || low < 0)
            return;
        FPos += 2;
        if (!SkipFallback())
            Byte(static_cast<char>(high * 16 + low), true);
        return;
    }
    case '*':
        FlushBytes();
        FState.destination = Destination::Skip;
        return;
    case '\\':
    case '{':
    case '}':
        if (!SkipFallback())
            Byte(c, false);
        return;
    default:
        break;
    }
    FlushBytes();
    if (SkipFallback())
        return;
    switch (c) {
    case '~':
        Emit(u'\u00A0');
        break;
    case '_':
        Emit(u'\u2011');
        break;
    case '\r':
    case '\n':
        Paragraph();
        break;
    default:
        // \- (optional hyphen) and unknown symbols show nothing.
        break;
    }
}

void RtfReader::Apply(const WordEntry* entry, bool hasParam, int param) {
    bool on = !hasParam || param != 0;
    auto effect = [&](DWORD bit) {
        FState.format.effects = on ? (FState.format.effects | bit) : (FState.format.effects & ~bit);
        FFormatIndex = -1;
    };
    auto formatChanged = [&] { FFormatIndex = -1; };
    switch (entry->word) {
    case Word::FontTable:
        FState.destination = Destination::FontTable;
        FFontNumber = -1;
        break;
    case Word::ColorTable:
        FState.destination = Destination::ColorTable;
        FColors.clear();
        FColorGiven = false;
        FRed = FGreen = FBlue = 0;
        break;
    case Word::Skip:
        FState.destination = Destination::Skip;
        break;
    case Word::Field:
        FFieldInstruction.clear();
        break;
    case Word::Numbering:
        FState.destination = Destination::Numbering;
        FNumbering = Numbering{};
        FNumbering.style = Numbering::Style::Decimal;
        break;
    case Word::NumberBefore:
    case Word::NumberAfter:
        if (FState.destination == Destination::Numbering) {
            FState.destination =
                entry->word == Word::NumberBefore ? Destination::NumberBefore : Destination::NumberAfter;
            (entry->word == Word::NumberBefore ? FNumbering.before : FNumbering.after).clear();
        }
        break;
    case Word::NumberStyle:
        if (FState.destination == Destination::Numbering) {
            using Style = Numbering::Style;
            std::string_view name = entry->name;
            Style style = name == "pnlvlblt"  ? Style::Bullet
                          : name == "pnucltr" ? Style::UpperLetter
                          : name == "pnlcltr" ? Style::LowerLetter
                          : name == "pnucrm"  ? Style::UpperRoman
                          : name == "pnlcrm"  ? Style::LowerRoman
                                              : Style::Decimal;
            // A level names no style of its own: what the group names stays.
            bool level = name == "pnlvl" || name == "pnlvlbody";
            if (!level)
                FNumbering.style = style;
        }
        break;
    case Word::ListTable:
    case Word::ListOverrideTable:
        if (FState.destination == Destination::Text || FState.destination == Destination::Skip)
            FState.destination =
                entry->word == Word::ListTable ? Destination::ListTable : Destination::ListOverrideTable;
        break;
    case Word::List:
        if (FState.destination == Destination::ListTable)
            FList.clear();
        break;
    case Word::ListLevel:
        if (FState.destination == Destination::ListTable && FList.size() < 9) {
            FList.emplace_back();
            FList.back().numbering.style = Numbering::Style::Decimal;
        }
        break;
    case Word::LevelStyle:
        if (FState.destination == Destination::ListTable && !FList.empty()) {
            using Style = Numbering::Style;
            FList.back().numbering.style = param == 1     ? Style::UpperRoman
                                           : param == 2   ? Style::LowerRoman
                                           : param == 3   ? Style::UpperLetter
                                           : param == 4   ? Style::LowerLetter
                                           : param == 23  ? Style::Bullet
                                           : param == 255 ? Style::None
                                                          : Style::Decimal;
        }
        break;
    case Word::LevelStart:
        if (FState.destination == Destination::ListTable && !FList.empty())
            FList.back().numbering.start = std::clamp(param, 0, 1 << 20);
        break;
    case Word::LevelText:
        if (FState.destination == Destination::ListTable && !FList.empty()) {
            FState.destination = Destination::LevelText;
            FList.back().text.clear();
        }
        break;
    case Word::ListId:
        // A list names itself after its levels; an override names the list it stands for.
        if (FState.destination == Destination::ListTable && FLists.size() < 1024)
            FLists[param] = FList;
        else if (FState.destination == Destination::ListOverrideTable)
            FOverrideList = param;
        break;
    case Word::ListOverride:
        if (FState.destination == Destination::ListOverrideTable)
            FOverrideList = 0;
        break;
    case Word::ParagraphList:
        if (FState.destination == Destination::ListOverrideTable) {
            if (FListOverrides.size() < 1024)
                FListOverrides[param] = FOverrideList;
        } else {
            FState.list = std::max(param, 0);
        }
        break;
    case Word::ParagraphLevel:
        FState.level = std::clamp(param, 0, 8);
        break;
    case Word::RenderedNumber:
        // The paragraph brings its number as text: none is made for it.
        if (FState.destination == Destination::Text)
            FParagraphStarted = true;
        break;
    case Word::NumberStart:
        if (FState.destination == Destination::Numbering)
            FNumbering.start = std::clamp(param, 0, 1 << 20);
        break;
    case Word::ShapePicture:
        // Holds the picture that \nonshppict offers again to readers of an older kind.
        FState.destination = Destination::Text;
        break;
    case Word::Picture:
        if (FState.destination == Destination::Text) {
            FState.destination = Destination::Picture;
            FPicture = PictureSource{};
        }
        break;
    case Word::PictureKind:
        if (FState.destination == Destination::Picture) {
            FPicture.kind = entry->name;
            FPicture.mapMode = std::clamp(param, 0, 8);
        }
        if (entry->name == std::string_view("wbitmap") && FState.destination == Destination::Picture)
            FPicture.bits = FPicture.bits ? FPicture.bits : 1;
        break;
    case Word::PictureWidth:
    case Word::PictureHeight:
    case Word::PictureWidthGoal:
    case Word::PictureHeightGoal:
    case Word::PictureScaleX:
    case Word::PictureScaleY:
    case Word::PictureBits:
    case Word::PictureStride:
        if (FState.destination == Destination::Picture) {
            long long value = std::max(param, 0);
            switch (entry->word) {
            case Word::PictureWidth:
                FPicture.width = value;
                break;
            case Word::PictureHeight:
                FPicture.height = value;
                break;
            case Word::PictureWidthGoal:
                FPicture.widthGoal = value;
                break;
            case Word::PictureHeightGoal:
                FPicture.heightGoal = value;
                break;
            case Word::PictureScaleX:
                FPicture.scaleX = value;
                break;
            case Word::PictureScaleY:
                FPicture.scaleY = value;
                break;
            case Word::PictureBits:
                FPicture.bits = static_cast<int>(value);
                break;
            default:
                FPicture.stride = value;
                break;
            }
        }
        break;
    case Word::FieldInstruction:
        if (FState.destination == Destination::Text || FState.destination == Destination::Skip) {
            FState.destination = Destination::FieldInstruction;
            FFieldInstruction.clear();
        }
        break;
    case Word::FieldResult: {
        FState.destination = Destination::Text;
        String target = LinkTarget(FFieldInstruction);
        if (!target.empty()) {
            FState.format.effects |= CFE_LINK;
            FState.format.link = target.substr(0, 2048);
            formatChanged();
        }
        break;
    }
    case Word::Ansi:
        FDocumentCodePage = 1252;
        break;
    case Word::Pc:
        FDocumentCodePage = 437;
        break;
    case Word::AnsiCodePage:
        FDocumentCodePage = KnownCodePage(param);
        break;
    case Word::FontCodePage:
        if (FState.destination == Destination::FontTable)
            FFontEntry.codePage = KnownCodePage(param);
        break;
    case Word::DefaultFont:
        FDefaultFont = param;
        break;
    case Word::UnicodeSkip:
        FState.unicodeSkip = std::clamp(param, 0, 8);
        break;
    case Word::Unicode:
        if (hasParam)
            Emit(static_cast<Char>(static_cast<unsigned>(param) & 0xFFFF));
        FFallback = FState.unicodeSkip;
        break;
    case Word::Bold:
        effect(CFE_BOLD);
        break;
    case Word::Italic:
        effect(CFE_ITALIC);
        break;
    case Word::Underline:
        effect(CFE_UNDERLINE);
        break;
    case Word::UnderlineNone:
        on = false;
        effect(CFE_UNDERLINE);
        break;
    case Word::Strike:
        effect(CFE_STRIKEOUT);
        break;
    case Word::FontSize:
        if (hasParam && param > 0) {
            FState.format.height = std::min<LONG>(param, 2 * LargestReadFontPoints) * 10;
            formatChanged();
        }
        break;
    case Word::Font:
        if (FState.destination == Destination::FontTable) {
            if (FFontNumber >= 0)
                CommitFont();
            FFontNumber = std::max(param, 0);
            FFontEntry = Font{};
        } else {
            SetFont(param);
        }
        break;
    case Word::Color: {
        bool known =
            param > 0 && param < static_cast<int>(FColors.size()) && FColors[static_cast<size_t>(param)];
        if (known) {
            FState.format.color = *FColors[static_cast<size_t>(param)];
            FState.format.effects &= ~CFE_AUTOCOLOR;
        } else {
            FState.format.effects |= CFE_AUTOCOLOR;
            FState.format.color = 0;
        }
        formatChanged();
        break;
    }
    case Word::Up:
    case Word::Down: {
        LONG halfPoints = hasParam ? std::clamp(param, 0, 3276) : 6;
        FState.format.offset = (entry->word == Word::Up ? halfPoints : -halfPoints) * 10;
        formatChanged();
        break;
    }
    case Word::Plain:
        FState.format = FBase;
        FState.font = -1;
        if (FDefaultFont >= 0)
            SetFont(FDefaultFont);
        formatChanged();
        break;
    case Word::Par:
        Paragraph();
        break;
    case Word::Pard:
        FState.tableLevel = 0;
        FState.para = ParaFormat{};
        FState.numbering = Numbering{};
        FState.list = 0;
        FState.level = 0;
        FState.lineSpace = 0;
        FState.lineSpaceMultiple = false;
        break;
    case Word::TabStop: {
        std::vector<LONG>& tabs = FState.para.tabs;
        LONG stop = std::clamp(param, 0, MaxIndent);
        if (hasParam && tabs.size() < static_cast<size_t>(MAX_TAB_STOPS) &&
            std::find(tabs.begin(), tabs.end(), stop) == tabs.end())
            tabs.insert(std::upper_bound(tabs.begin(), tabs.end(), stop), stop);
        break;
    }
    case Word::LineSpace:
        FState.lineSpace = std::clamp(param, -MaxIndent, MaxIndent);
        SetLineSpacing();
        break;
    case Word::LineSpaceMultiple:
        FState.lineSpaceMultiple = on;
        SetLineSpacing();
        break;
    case Word::Left:
        FState.para.alignment = PFA_LEFT;
        break;
    case Word::Center:
        FState.para.alignment = PFA_CENTER;
        break;
    case Word::Right:
        FState.para.alignment = PFA_RIGHT;
        break;
    case Word::Justify:
        FState.para.alignment = PFA_JUSTIFY;
        break;
    case Word::RightToLeftPara:
    case Word::LeftToRightPara:
        FState.para.rightToLeft = entry->word == Word::RightToLeftPara;
        break;
    case Word::LeftIndent:
    case Word::FirstIndent: {
        // \li is the indent of every line and \fi the first line's relative to it; the paragraph format
        // keeps the first line's absolute indent and the other lines' offset from it.
        LONG left = FState.para.startIndent + FState.para.offset;
        LONG first = -FState.para.offset;
        (entry->word == Word::LeftIndent ? left : first) = std::clamp(param, -MaxIndent, MaxIndent);
        FState.para.startIndent = left + first;
        FState.para.offset = -first;
        break;
    }
    case Word::RightIndent:
        FState.para.rightIndent = std::clamp(param, -MaxIndent, MaxIndent);
        break;
    case Word::CharSet:
        if (FState.destination == Destination::FontTable)
            FFontEntry.charSet = std::clamp(param, 0, 255);
        break;
    case Word::Red:
    case Word::Green:
    case Word::Blue:
        if (FState.destination == Destination::ColorTable) {
            int value = std::clamp(param, 0, 255);
            (entry->word == Word::Red ? FRed : entry->word == Word::Green ? FGreen : FBlue) = value;
            FColorGiven = true;
        }
        break;
    case Word::Tab:
        Emit(u'\t');
        break;
    case Word::RowDefaults:
        Defining() = RowDefinition{};
        break;
    case Word::CellEdge: {
        RowDefinition& definition = Defining();
        ParaFormat& row = definition.row;
        if (row.cells.size() < 64) {
            LONG left = row.cells.empty() ? row.rowLeft : row.cells.back();
            row.cells.push_back(std::clamp(param, left, MaxIndent));
            row.cellBorders.push_back(definition.rowBorders ? BYTE{15} : definition.cellBorders);
        }
        definition.cellBorders = 0;
        break;
    }
    case Word::CellGap:
        Defining().row.cellGap = std::clamp(param, 0, MaxIndent);
        break;
    case Word::RowLeft:
        Defining().row.rowLeft = std::clamp(param, -MaxIndent, MaxIndent);
        break;
    case Word::CellBorderLeft:
        Defining().cellBorders |= richedit::CellBorderLeft;
        break;
    case Word::CellBorderTop:
        Defining().cellBorders |= richedit::CellBorderTop;
        break;
    case Word::CellBorderRight:
        Defining().cellBorders |= richedit::CellBorderRight;
        break;
    case Word::CellBorderBottom:
        Defining().cellBorders |= richedit::CellBorderBottom;
        break;
    case Word::RowBorder:
        Defining().rowBorders = true;
        break;
    case Word::Row:
        if (FState.destination == Destination::Text)
            EndRow();
        break;
    case Word::InTable:
        FState.tableLevel = std::max(FState.tableLevel, 1);
        break;
    case Word::TableLevel:
        FState.tableLevel = std::clamp(param, 0, MaxTableLevel);
        break;
    case Word::Cell:
        // A cell of the row ends the rows nested in it.
        if (FState.destination == Destination::Text) {
            CloseNestedRows();
            Mark(CellEnd);
        }
        break;
    case Word::NestedCell:
        if (FState.destination != Destination::Text)
            break;
        OpenNestedRows();
        if (FOpenRows.empty())
            Mark(CellEnd); // a nested cell where no row is nested ends a cell of the row
        else
            Mark(NestedCellEnd);
        break;
    case Word::NestedRow:
        if (FState.destination == Destination::Text || FState.destination == Destination::NestedRowProps)
            EndNestedRow();
        break;
    case Word::NestedRowProps:
        if (FState.destination == Destination::Text || FState.destination == Destination::Skip)
            FState.destination = Destination::NestedRowProps;
        break;
    case Word::Line:
        Emit(u'\v');
        break;
    case Word::Symbol:
        Emit(entry->symbol);
        break;
    case Word::Binary:
    case Word::Unknown:
        break;
    }
}

// \sl is at least its height, exactly minus its height, or with \slmult1 a multiple of single spacing
// in 240ths; none or 0 is single spacing.
void RtfReader::SetLineSpacing() {
    ParaFormat& para = FState.para;
    LONG space = FState.lineSpace;
    if (space == 0) {
        para.lineSpacingRule = 0;
        para.lineSpacing = 0;
    } else if (space < 0) {
        para.lineSpacingRule = 4;
        para.lineSpacing = -space;
    } else if (FState.lineSpaceMultiple) {
        para.lineSpacingRule = 5;
        para.lineSpacing = space / 12; // 240ths of a line in 20ths
    } else {
        para.lineSpacingRule = 3;
        para.lineSpacing = space;
    }
}

// A picture's data comes as hex digits (anything else between them is ignored) or as \bin bytes.
void RtfReader::PictureData(const char* data, size_t size, bool hex) {
    std::vector<std::uint8_t>& out = FPicture.data;
    for (size_t i = 0; i < size && out.size() < MaxPictureBytes; ++i) {
        if (!hex) {
            out.push_back(static_cast<std::uint8_t>(data[i]));
            continue;
        }
        char c = data[i];
        int value = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (value < 0)
            continue;
        if (FPicture.nibble < 0) {
            FPicture.nibble = value;
        } else {
            out.push_back(static_cast<std::uint8_t>(FPicture.nibble * 16 + value));
            FPicture.nibble = -1;
        }
    }
}

void RtfReader::EndPicture() {
    std::shared_ptr<Picture> picture = DecodePicture(FPicture);
    FPicture = PictureSource{};
    if (!picture || FState.destination != Destination::Text || FOut.Length() >= MaxDocumentLength)
        return;
    if (!FParagraphStarted)
        StartParagraph();
    CharFormat format = FState.format;
    format.picture = std::move(picture);
    FOut.Append(String(1, u'\uFFFC'), FOut.FormatIndex(format));
    FTrailingBreak = false;
}

// The paragraph \row ends is the row defined; the paragraph after it is not, until it ends as one too.
void RtfReader::EndRow() {
    ParaFormat saved = FState.para;
    const ParaFormat& row = FRowDefinition.row;
    FState.para.cells = row.cells;
    FState.para.cellBorders = row.cellBorders;
    FState.para.cellGap = row.cellGap;
    FState.para.rowLeft = row.rowLeft;
    CloseNestedRows();
    FState.para.nestedRows = FNestedRows;
    // A row that defines no cells is a paragraph of text.
    bool defined = !FState.para.cells.empty();
    if (defined)
        FState.para.cellParagraphs = FCellParagraphs;
    Break(defined ? EndsAs::Row : EndsAs::Paragraph);
    FState.para = saved;
    if (FTrailingBreak)
        FOut.SetLastPara(saved);
}

// A paragraph's end inside a table row ends a paragraph of its cell, since a row is one paragraph.
void RtfReader::Paragraph() {
    if (FState.destination != Destination::Text)
        return;
    if (FState.tableLevel > 0) {
        OpenNestedRows();
        Mark(CellParagraphEnd);
    } else {
        Break();
    }
}

// A paragraph that ends as no row keeps the text of its cells: their ends are tabs and their paragraphs'
// ends line breaks, as they show.
void RtfReader::UnmarkRow() {
    for (int pos : FRowMarks)
        FOut.SetChar(pos, FOut.Text()[static_cast<size_t>(pos)] == CellEnd ? u'\t' : u'\v');
    FRowMarks.clear();
}

// Puts a character that ends or starts a part of a row into the text, as it stands. An empty cell
// paragraph gets no number, as an empty paragraph does not.
void RtfReader::Mark(Char c) {
    if (FOut.Length() >= MaxDocumentLength)
        return;
    if (!FParagraphStarted && !EndsCellParagraph(c))
        StartParagraph();
    if (FFormatIndex < 0)
        FFormatIndex = FOut.FormatIndex(FState.format);
    Put(c);
}

// Appends c; one that ends a paragraph of a cell keeps the layout in force as that paragraph's, and
// the next paragraph numbers itself anew.
void RtfReader::Put(Char c) {
    bool ends = EndsCellParagraph(c);
    if (c == CellEnd || c == CellParagraphEnd)
        FRowMarks.push_back(FOut.Length());
    FOut.Append(String(1, c), FFormatIndex);
    FTrailingBreak = false;
    if (!ends)
        return;
    if (FCellParagraphs.size() < MaxCellParagraphs)
        FCellParagraphs.push_back(FState.para);
    EndNumberedParagraph();
}

// Numbers count on over the paragraphs that follow each other numbered.
void RtfReader::EndNumberedParagraph() {
    if (FState.numbering.style != Numbering::Style::None)
        FLastNumber = NextNumber();
    FNumberedBefore = FState.numbering.style;
    FParagraphStarted = false;
}

// Text at a table level deeper than the rows open in the cell starts the nested rows it is in; text at a
// shallower one ends the rows it is no longer in, as their \nestrow would have.
void RtfReader::OpenNestedRows() {
    // A paragraph's number comes first, inside the rows it opens.
    if (!FParagraphStarted)
        StartParagraph();
    size_t wanted = static_cast<size_t>(std::max(0, FState.tableLevel - 1));
    while (FOpenRows.size() < wanted && FOut.Length() < MaxDocumentLength) {
        Mark(NestedRowStart);
        FOpenRows.push_back(FNestedRows.size());
        FNestedRows.emplace_back();
    }
    while (FOpenRows.size() > wanted && FOut.Length() < MaxDocumentLength) {
        Mark(NestedRowEnd);
        FOpenRows.pop_back();
    }
}

void RtfReader::CloseNestedRows() {
    while (!FOpenRows.empty() && FOut.Length() < MaxDocumentLength) {
        Mark(NestedRowEnd);
        FOpenRows.pop_back();
    }
    FOpenRows.clear();
}

// \nestrow ends the innermost open nested row, which takes the nested row defined last.
void RtfReader::EndNestedRow() {
    if (FOpenRows.empty())
        return;
    const ParaFormat& row = FNestedRowDefinition.row;
    FNestedRows[FOpenRows.back()] = TableRow{row.cells, row.cellBorders, row.cellGap, row.rowLeft};
    FOpenRows.pop_back();
    Mark(NestedRowEnd);
}

void RtfReader::SetFont(int number) {
    FState.font = number;
    auto found = FFonts.find(number);
    if (found != FFonts.end()) {
        FState.format.face = found->second.face;
        FState.format.charSet = static_cast<BYTE>(found->second.charSet);
    }
    FFormatIndex = -1;
}

void RtfReader::CommitFont() {
    String face = FFontEntry.face;
    while (!face.empty() && face.back() == u' ')
        face.pop_back();
    if (face.size() >= LF_FACESIZE)
        face.resize(LF_FACESIZE - 1);
    FFontEntry.face = face;
    if (!face.empty() && FFonts.size() < 4096)
        FFonts[FFontNumber] = FFontEntry;
    FFontNumber = -1;
    FFontEntry = Font{};
    // A font named before the table ended may already be in use.
    if (FDefaultFont >= 0 && FState.font < 0 && FFonts.count(FDefaultFont))
        SetFont(FDefaultFont);
}

void RtfReader::CommitColor() {
    if (FColors.size() < 4096)
        FColors.push_back(
            FColorGiven ? std::optional<COLORREF>(RGB(static_cast<BYTE>(FRed), static_cast<BYTE>(FGreen),
                                                      static_cast<BYTE>(FBlue)))
                        : std::nullopt);
    FRed = FGreen = FBlue = 0;
    FColorGiven = false;
}

void RtfReader::Byte(char c, bool escaped) {
    if (FState.destination == Destination::Picture) {
        PictureData(&c, 1, true);
        return;
    }
    if (FState.destination == Destination::ListTable || FState.destination == Destination::ListOverrideTable)
        return;
    if (FState.destination == Destination::LevelText) {
        // The level's text ends at its semicolon; its bytes 0-8 stand for level numbers.
        String& text = FList.back().text;
        if ((c == ';' && !escaped) || text.size() >= 64)
            return;
        auto byte = static_cast<unsigned char>(c);
        text += byte < 9 ? static_cast<Char>(byte) : FromSymbolBullet(Windows1252ToChar(byte));
        return;
    }
    if (FState.destination == Destination::ColorTable) {
        if (c == ';')
            CommitColor();
        return;
    }
    if (FState.destination == Destination::Skip)
        return;
    if (FState.destination == Destination::FontTable && c == ';' && !escaped) {
        FlushBytes();
        if (FFontNumber >= 0)
            CommitFont();
        return;
    }
    if (escaped)
        FBytesRaw = false;
    FBytes += c;
}

void RtfReader::FlushBytes() {
    if (FBytes.empty())
        return;
    String text;
    // The system writes its text as UTF-8; raw bytes that form UTF-8 are read as such, everything else in
    // the code page of the font.
    bool high = std::any_of(FBytes.begin(), FBytes.end(),
                            [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
    if (FBytesRaw && high &&
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, FBytes.data(), static_cast<int>(FBytes.size()),
                            nullptr, 0) > 0)
        text = Decode(CP_UTF8, FBytes);
    else
        text = Decode(CodePage(), FBytes);
    if (!FBytesRaw && SymbolFont())
        text = FromSymbols(text);
    FBytes.clear();
    FBytesRaw = true;
    Text(text);
}

void RtfReader::Text(const String& text) {
    if (FState.destination == Destination::NumberBefore || FState.destination == Destination::NumberAfter) {
        String& into = FState.destination == Destination::NumberBefore ? FNumbering.before : FNumbering.after;
        if (into.size() < 32)
            into += FromSymbols(text);
        return;
    }
    if (FState.destination == Destination::FieldInstruction) {
        if (FFieldInstruction.size() < 4096)
            FFieldInstruction += text;
        return;
    }
    if (FState.destination == Destination::FontTable) {
        if (FFontEntry.face.size() < 256)
            FFontEntry.face += text;
        return;
    }
    for (Char c : text)
        Emit(c);
}

void RtfReader::Emit(Char c) {
    if (FState.destination == Destination::LevelText) {
        if (FList.back().text.size() < 64)
            FList.back().text += FromSymbolBullet(c);
        return;
    }
    if (FState.destination == Destination::NumberBefore || FState.destination == Destination::NumberAfter) {
        Text(String(1, c));
        return;
    }
    if (FState.destination == Destination::FieldInstruction) {
        if (FFieldInstruction.size() < 4096)
            FFieldInstruction += c;
        return;
    }
    if (FState.destination == Destination::FontTable) {
        if (FFontEntry.face.size() < 256)
            FFontEntry.face += c;
        return;
    }
    if (FState.destination != Destination::Text || FOut.Length() >= MaxDocumentLength)
        return;
    // The marks of rows come from the rows read, never from the text.
    if (c == u'\r' || c == u'\n' || c == 0 || c == NestedRowStart || c == NestedCellEnd ||
        c == NestedRowEnd || c == CellEnd || c == CellParagraphEnd)
        return;
    if (!FParagraphStarted)
        StartParagraph();
    OpenNestedRows();
    if (FFormatIndex < 0)
        FFormatIndex = FOut.FormatIndex(FState.format);
    Put(c);
}

// The first text of a paragraph: one numbered by \pn that brought no rendered number (\pntext) gets
// its number first, and a tab after it.
void RtfReader::StartParagraph() {
    FParagraphStarted = true;
    if (FState.list > 0) {
        String number = ListNumber();
        if (!number.empty()) {
            for (Char c : number + u"\t")
                Emit(c);
            return;
        }
    }
    const Numbering& numbering = FState.numbering;
    if (numbering.style == Numbering::Style::None)
        return;
    String number = numbering.style == Numbering::Style::Bullet
                        ? (numbering.before.empty() ? String(u"\u2022") : numbering.before)
                        : numbering.before + NumberText(numbering, NextNumber()) + numbering.after;
    for (Char c : number + u"\t")
        Emit(c);
}

// The number of a paragraph of a list (\ls, \ilvl): its level's text with the numbers the list has
// reached at this and the levels above; the levels below start again. Empty for a list the table does
// not hold or a level that shows no number.
String RtfReader::ListNumber() {
    auto override = FListOverrides.find(FState.list);
    auto list = FLists.find(override != FListOverrides.end() ? override->second : -1);
    if (list == FLists.end() || FState.level >= static_cast<int>(list->second.size()))
        return String();
    const std::vector<ListLevel>& levels = list->second;
    size_t level = static_cast<size_t>(FState.level);
    if (levels[level].numbering.style == Numbering::Style::None)
        return String();
    std::array<int, 9>& numbers = FListNumbers.try_emplace(FState.list, std::array<int, 9>{}).first->second;
    numbers[level] = numbers[level] > 0 ? numbers[level] + 1 : levels[level].numbering.start;
    std::fill(numbers.begin() + static_cast<std::ptrdiff_t>(level) + 1, numbers.end(), 0);
    const String& text = levels[level].text;
    String out;
    // The first character is the text's length.
    for (size_t i = 1; i < text.size(); ++i) {
        Char c = text[i];
        if (c >= 9) {
            out += c;
            continue;
        }
        size_t at = c;
        if (at < levels.size())
            out +=
                NumberText(levels[at].numbering, numbers[at] > 0 ? numbers[at] : levels[at].numbering.start);
    }
    return out;
}

void RtfReader::Break(EndsAs ending) {
    if (FState.destination != Destination::Text || FOut.Length() >= MaxDocumentLength)
        return;
    if (ending == EndsAs::Paragraph)
        UnmarkRow();
    if (FFormatIndex < 0)
        FFormatIndex = FOut.FormatIndex(FState.format);
    CloseNestedRows();
    FNestedRows.clear();
    if (FFormatIndex < 0)
        FFormatIndex = FOut.FormatIndex(FState.format);
    FOut.SetLastPara(FState.para);
    FLastPara = FState.para;
    FOut.AppendBreak(FFormatIndex, FState.para);
    FTrailingBreak = true;
    FCellParagraphs.clear();
    FRowMarks.clear();
    EndNumberedParagraph();
}

} // namespace

bool ReadRtf(std::string_view data, const CharFormat& base, Document& out) {
    out.Clear();
    if (data.substr(0, 5) != "{\\rtf")
        return false;
    RtfReader(data, base, out).Read();
    return true;
}

} // namespace win32::richedit
