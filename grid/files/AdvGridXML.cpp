// The grid's XML and JSON files: the save range written as records of fields, and XML files read back
// through the platform's XML DOM server.
//
// The savers build the file's bytes in a buffer that goes to a temporary file piece by piece; the file
// replaces its target only when the save completed. The XML loader walks the whole document before it
// touches the grid, so that a file it refuses leaves the grid as it was.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/files/AdvGridFileSpan.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"

namespace {

const Char* const kXMLDOMServer = u"Microsoft.XMLDOM";

// Bytes gathered before the buffer goes to the file.
constexpr size_t kFlushBytes = size_t(1) << 16;

// A character XML cannot carry in any form stands as the replacement character.
constexpr char32_t kReplacement = 0xFFFD;

// Collects a file's bytes and writes them to the stream a piece at a time.
class TByteWriter {
public:
    explicit TByteWriter(TStream& stream) : FStream(stream) { FBuffer.reserve(kFlushBytes + 4096); }
    std::string& Out() { return FBuffer; }
    void EndLine() {
        FBuffer += "\r\n";
        if (FBuffer.size() >= kFlushBytes)
            Flush();
    }
    void Flush() {
        if (!FBuffer.empty())
            FStream.WriteBuffer(FBuffer.data(), static_cast<Integer>(FBuffer.size()));
        FBuffer.clear();
    }

private:
    TStream& FStream;
    std::string FBuffer;
};

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at text[i], a surrogate pair taken whole (i then moves to its second half); an unpaired
// surrogate is answered as it is.
char32_t CodePointAt(StringView text, size_t& i) {
    const char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        ++i;
        return 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i]) - 0xDC00);
    }
    return c;
}

void AppendDecimal(std::string& out, UInt64 value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(p, end);
}

// ---- XML

// The encodings the XML file is written in as it declares; any other name is written as UTF-8.
enum class XmlCharset { Utf8, Latin1, Ascii, Windows1252 };

struct XmlCharsetName {
    const Char* name;
    XmlCharset charset;
};

constexpr XmlCharsetName kXmlCharsets[] = {
    {u"UTF-8", XmlCharset::Utf8},
    {u"ISO-8859-1", XmlCharset::Latin1},
    {u"ISO_8859-1", XmlCharset::Latin1},
    {u"latin1", XmlCharset::Latin1},
    {u"US-ASCII", XmlCharset::Ascii},
    {u"ASCII", XmlCharset::Ascii},
    {u"windows-1252", XmlCharset::Windows1252},
};

struct XmlEncoding {
    String label; // what the declaration names
    XmlCharset charset;
};

XmlEncoding ChooseXmlEncoding(const String& name) {
    for (const XmlCharsetName& known : kXmlCharsets)
        if (SameText(name, known.name))
            return {name, known.charset};
    return {u"UTF-8", XmlCharset::Utf8};
}

// The byte the charset holds the character as, or -1 when it has none.
int CharsetByte(char32_t c, XmlCharset charset) {
    switch (charset) {
    case XmlCharset::Utf8:
        return -1;
    case XmlCharset::Latin1:
        return c <= 0xFF ? int(c) : -1;
    case XmlCharset::Ascii:
        return c < 0x80 ? int(c) : -1;
    case XmlCharset::Windows1252:
        // The C1 controls are no characters of the code page, whatever shares their bytes.
        if (c < 0x80)
            return int(c);
        if (c <= 0x9F || c > 0xFFFF)
            return -1;
        return CharToWindows1252(Char(c));
    }
    return -1;
}

// Appends a character beyond ASCII in the file's encoding, or as a character reference.
void AppendXmlChar(std::string& out, char32_t c, XmlCharset charset) {
    if (charset == XmlCharset::Utf8) {
        AppendUtf8(out, c);
        return;
    }
    const int byte = CharsetByte(c, charset);
    if (byte >= 0) {
        out += char(byte);
        return;
    }
    out += "&#";
    AppendDecimal(out, c);
    out += ';';
}

// Whether XML 1.0 has the character at all (as text or as a reference).
bool IsXmlChar(char32_t c) {
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return !(IsHighSurrogate(c) || IsLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF);
}

// Units a cell's text carries into the file as their one byte: printable ASCII but the four that are
// escaped. Most texts are nothing else, and go in as runs of these.
constexpr bool IsPlainXmlUnit(Char unit) {
    return unit >= 0x20 && unit < 0x80 && unit != u'&' && unit != u'>' && unit != u'<' && unit != u'"';
}

// A field of a text of plain units only, tags and text in one piece: false, with nothing written, for
// any other text.
bool AppendPlainXmlField(std::string& out, const std::string& open, StringView text,
                         const std::string& close) {
    for (Char unit : text)
        if (!IsPlainXmlUnit(unit))
            return false;
    const size_t at = out.size();
    out.resize(at + open.size() + text.size() + close.size());
    char* bytes = out.data() + at;
    std::memcpy(bytes, open.data(), open.size());
    bytes += open.size();
    for (Char unit : text)
        *bytes++ = char(unit);
    std::memcpy(bytes, close.data(), close.size());
    return true;
}

// A cell's text as element content. "&" is written as "$amp;", which the loader turns back; a CR as a
// reference, since a parser reads a CR written as it is as a line feed.
void AppendXmlText(std::string& out, StringView text, XmlCharset charset) {
    for (size_t i = 0; i < text.size(); ++i) {
        size_t run = i;
        while (run < text.size() && IsPlainXmlUnit(text[run]))
            ++run;
        if (run > i) {
            const size_t at = out.size();
            out.resize(at + (run - i));
            char* bytes = out.data() + at;
            for (; i < run; ++i)
                *bytes++ = char(text[i]);
            if (i == text.size())
                return;
        }
        const Char unit = text[i];
        switch (unit) {
        case u'&':
            out += "$amp;";
            continue;
        case u'>':
            out += "&gt;";
            continue;
        case u'<':
            out += "&lt;";
            continue;
        case u'"':
            out += "&quot;";
            continue;
        case u'\r':
            out += "&#13;";
            continue;
        default:
            break;
        }
        char32_t c = CodePointAt(text, i);
        if (!IsXmlChar(c))
            c = kReplacement;
        if (c < 0x80)
            out += char(c);
        else
            AppendXmlChar(out, c, charset);
    }
}

// XML's name characters (without the colon: the file declares no namespaces).
bool IsNameStartChar(char32_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A tag name in the file's bytes. A name cannot use character references, so one that is no XML name or
// that the encoding cannot hold is refused before the file is made.
std::string XmlTagName(const String& name, XmlCharset charset) {
    std::string bytes;
    for (size_t i = 0; i < name.size(); ++i) {
        const char32_t c = CodePointAt(name, i);
        const bool valid = i == 0 ? IsNameStartChar(c) : IsNameChar(c);
        if (!valid || (c >= 0x80 && charset != XmlCharset::Utf8 && CharsetByte(c, charset) < 0))
            throw EAdvGridError(u"Invalid XML tag name \"" + name + u"\"");
        if (c < 0x80)
            bytes += char(c);
        else
            AppendXmlChar(bytes, c, charset);
    }
    if (bytes.empty())
        throw EAdvGridError(u"Invalid XML tag name \"\"");
    return bytes;
}

// The loader's reading of the saver's text: the DOM has decoded its own entities already, so what is
// left are the saver's "$amp;" and entities a file carried as text. "$amp;" is turned back last (here:
// at the same pass, never inside a result), so that a cell holding "&gt;" reads back as written.
String UnescapeXmlText(String text) {
    if (text.find_first_of(u"&$") == String::npos)
        return text;
    static constexpr struct {
        std::u16string_view escaped;
        Char plain;
    } kEscapes[] = {{u"&gt;", u'>'}, {u"&lt;", u'<'}, {u"&quot;", u'"'}, {u"$amp;", u'&'}};
    String result;
    result.reserve(text.size());
    const StringView view(text);
    for (size_t i = 0; i < view.size();) {
        bool replaced = false;
        if (view[i] == u'&' || view[i] == u'$') {
            for (const auto& escape : kEscapes)
                if (view.substr(i, escape.escaped.size()) == escape.escaped) {
                    result += escape.plain;
                    i += escape.escaped.size();
                    replaced = true;
                    break;
                }
        }
        if (!replaced)
            result += view[i++];
    }
    return result;
}

// ---- JSON

// A text as a JSON string's content, in UTF-8: quotes, backslashes and control characters escaped as
// JSON requires, an unpaired surrogate as its \u escape.
void AppendJsonText(std::string& out, StringView text) {
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < text.size(); ++i) {
        const Char unit = text[i];
        if (unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\') {
            out += char(unit);
            continue;
        }
        switch (unit) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\b':
            out += "\\b";
            continue;
        case u'\f':
            out += "\\f";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        const char32_t c = CodePointAt(text, i);
        if (c < 0x20 || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
        } else {
            AppendUtf8(out, c);
        }
    }
}

void AppendJsonString(std::string& out, StringView text) {
    out += '"';
    AppendJsonText(out, text);
    out += '"';
}

// ---- Reading XML

// What the walk of a document does to the grid, in order; it is done only once the whole document was
// walked and found to fit the grid.
struct XmlLoadStep {
    enum Kind {
        Header, // the column's header cell takes the text when it is empty
        Load,   // the text goes to the cell through LoadCell
        Clear,  // the cell is emptied
    };
    Kind kind;
    Integer col;
    Integer row;
    String text;
};

// The steps of a walk, kept in blocks: a large file makes millions of them, and one array of them would
// move every step each time it grew and take fresh pages from the system for its size. Each block is let
// go once its steps are done, so that the cells taking the texts reuse its memory.
class XmlLoadSteps {
public:
    void Add(XmlLoadStep step) {
        if (FBlocks.empty() || FBlocks.back().size() == kBlockSteps) {
            FBlocks.emplace_back();
            FBlocks.back().reserve(kBlockSteps);
        }
        FBlocks.back().push_back(std::move(step));
    }

    // Calls apply for each step in the order they were added, and empties the list.
    template <typename Apply> void Drain(Apply&& apply) {
        for (std::vector<XmlLoadStep>& block : FBlocks) {
            for (XmlLoadStep& step : block)
                apply(step);
            std::vector<XmlLoadStep>().swap(block);
        }
        FBlocks.clear();
    }

private:
    // 48 KB a block: small enough for the heap to serve from memory it already holds.
    static constexpr size_t kBlockSteps = 1024;
    std::vector<std::vector<XmlLoadStep>> FBlocks;
};

// The text a member answers; a string moves out of the answer rather than being copied.
String TextOfAnswer(Variant answer) {
    if (answer.VarType() == varUString)
        return std::move(answer.AsStringRef());
    return answer.AsString();
}

// Walks the records of a document as the grid maps them: a column counter per record and a row offset,
// fields and attributes to columns, nested levels to rows of their own with LevelToRow.
class XmlRecordWalker {
public:
    struct Settings {
        Integer startCol;
        Integer startRow;
        bool levelToRow;
        bool attributeHeaders; // attribute names fill empty header cells
        bool fieldHeaders;     // field names fill empty header cells
        bool quoteEmptyCells;
        String fileName; // named in the error of a file too large
    };

    explicit XmlRecordWalker(const Settings& settings)
        : FSettings(settings), FMaxCol(settings.startCol), FMaxRow(settings.startRow) {}

    void WalkRecords(const Variant& documentElement) {
        const Variant records = documentElement.Get(Names().childNodes);
        const Integer count = records.Get(Names().length).AsInteger();
        for (Integer i = 0; i < count; ++i) {
            const Variant record = records.Get(Names().item, {i});
            if (i == 0 && FSettings.levelToRow && AttributeCount(record) == 0)
                FRowOffset = -1;
            FColumn = 0;
            FLevel = 1;
            Walk(record);
            if (!FSettings.levelToRow)
                ++FRowOffset;
        }
    }

    XmlLoadSteps& Steps() { return FSteps; }
    Int64 MaxCol() const { return FMaxCol; }
    Int64 MaxRow() const { return FMaxRow; }

private:
    struct MemberNames {
        String attributes = u"attributes";
        String childNodes = u"childNodes";
        String item = u"item";
        String length = u"length";
        String nodeName = u"nodeName";
        String text = u"text";
    };
    // Made once: a walk asks every node for its members by name.
    static const MemberNames& Names() {
        static const MemberNames names;
        return names;
    }

    static Integer AttributeCount(const Variant& node) {
        const Variant attributes = node.Get(Names().attributes);
        return attributes.IsDispatch() ? attributes.Get(Names().length).AsInteger() : 0;
    }

    void Walk(const Variant& node) {
        bool advanced = false;
        const Variant attributes = node.Get(Names().attributes);
        if (attributes.IsDispatch()) {
            const Integer count = attributes.Get(Names().length).AsInteger();
            for (Integer i = 0; i < count; ++i) {
                const Variant attribute = attributes.Get(Names().item, {i});
                if (FSettings.attributeHeaders)
                    AddHeader(attribute);
                Add(XmlLoadStep::Load, UnescapeXmlText(TextOfAnswer(attribute.Get(Names().text))));
            }
            if (FSettings.levelToRow && count > 0) {
                ++FRowOffset;
                FColumn = FLevel;
                advanced = true;
            }
        }
        const Variant children = node.Get(Names().childNodes);
        const Integer count = children.Get(Names().length).AsInteger();
        if (count > 1) {
            if (FSettings.levelToRow && !advanced) {
                ++FRowOffset;
                FColumn = 0;
            }
            ++FLevel;
            for (Integer i = 0; i < count; ++i)
                Walk(children.Get(Names().item, {i}));
        } else if (count == 0) {
            PlaceNode(node);
            Add(XmlLoadStep::Clear, String());
        } else {
            // A record of the grid's own file that kept one field, its others being empty, holds that
            // field's element: the field goes to its column.
            if (FLevel == 1) {
                const Variant child = children.Get(Names().item, {0});
                if (FieldColumn(TextOfAnswer(child.Get(Names().nodeName))) >= 0) {
                    Walk(child);
                    return;
                }
            }
            const String name = TextOfAnswer(node.Get(Names().nodeName));
            PlaceField(name);
            if (FSettings.fieldHeaders)
                AddHeader(name);
            String text = UnescapeXmlText(TextOfAnswer(node.Get(Names().text)));
            if (FSettings.quoteEmptyCells && text == u"\"\"")
                text.clear();
            Add(XmlLoadStep::Load, std::move(text));
        }
    }

    Int64 TargetCol() const { return Int64(FSettings.startCol) + FColumn; }
    Int64 TargetRow() const { return Int64(FSettings.startRow) + FRowOffset; }

    // The document asks for more than a grid loads: refused before the grid changes.
    void CheckFits() const {
        if (TargetCol() >= TAdvStringGrid::MaxFileColCount || TargetRow() >= TAdvStringGrid::MaxFileRowCount)
            throw EAdvGridError(u"XML file " + FSettings.fileName +
                                u" holds more rows or columns than a grid loads");
    }

    void AddHeader(const Variant& node) { AddHeader(TextOfAnswer(node.Get(Names().nodeName))); }
    void AddHeader(String name) {
        CheckFits();
        FSteps.Add({XmlLoadStep::Header, Integer(TargetCol()), 0, std::move(name)});
    }

    // The column a field name of the grid's own files carries: k for "FIELD" and the decimal k, else
    // -1. SaveToXML leaves empty cells out, so its fields are placed by that number; fields of other
    // files go by their order.
    static Int64 FieldColumn(StringView name) {
        constexpr StringView prefix = u"FIELD";
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || !name.starts_with(prefix))
            return -1;
        Int64 k = 0;
        for (const Char c : name.substr(prefix.size())) {
            if (c < u'0' || c > u'9')
                return -1;
            k = k * 10 + (c - u'0');
        }
        return k < TAdvStringGrid::MaxFileColCount ? k : -1;
    }
    // A field that names a column further on moves the column counter there; one behind it keeps its
    // place in the order, so that no field lands on another.
    void PlaceField(StringView name) { FColumn = std::max(FColumn, FieldColumn(name)); }
    void PlaceNode(const Variant& node) { PlaceField(TextOfAnswer(node.Get(Names().nodeName))); }

    // A cell above the grid's first row (a first record of one field read with LevelToRow from row 0)
    // has no place: its text is dropped, and the column still counts.
    void Add(XmlLoadStep::Kind kind, String text) {
        CheckFits();
        if (TargetRow() >= 0) {
            FSteps.Add({kind, Integer(TargetCol()), Integer(TargetRow()), std::move(text)});
            FMaxCol = std::max(FMaxCol, TargetCol());
            FMaxRow = std::max(FMaxRow, TargetRow());
        }
        ++FColumn;
    }

    Settings FSettings;
    XmlLoadSteps FSteps;
    Int64 FColumn = 0;
    Int64 FRowOffset = 0;
    Int64 FLevel = 1;
    Int64 FMaxCol;
    Int64 FMaxRow;
};

} // namespace

// ---- XML

void TAdvStringGrid::SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                               TStrings* FieldDescr, bool ExportEmptyCells) {
    CheckNotLoading();
    const XmlEncoding encoding = ChooseXmlEncoding(FXMLEncoding);
    const XmlCharset charset = encoding.charset;
    // Named copies rather than bindings: the row walk below captures them.
    const gridfile::TSavedCells saved = gridfile::SavedCells(*this);
    const Integer startCol = saved.startCol;
    const Integer endCol = saved.endCol;
    const Integer startRow = saved.startRow;
    const Integer endRow = saved.endRow;

    // Every tag is made (and checked) before the file is.
    const std::string listTag = XmlTagName(ListDescr, charset);
    const std::string recordTag = XmlTagName(RecordDescr, charset);
    // Each field's opening tag, and its closing tag, made once.
    std::vector<std::pair<std::string, std::string>> fieldTags;
    for (Integer c = startCol; c <= endCol; ++c) {
        const Integer k = c - startCol;
        const std::string tag = FieldDescr != nullptr && k < FieldDescr->Count()
                                    ? XmlTagName(FieldDescr->Strings(k), charset)
                                    : "FIELD" + std::to_string(k);
        fieldTags.emplace_back('<' + tag + '>', "</" + tag + '>');
    }

    std::unique_ptr<TAtomicFileStream> file;
    try {
        file = std::make_unique<TAtomicFileStream>(FileName);
    } catch (const EFCreateError&) {
        throw EAdvGridError(AdvGridErrors::CannotCreateFile(FileName));
    }
    TByteWriter writer(*file);
    std::string& out = writer.Out();
    out += "<?xml version=\"1.0\" encoding=\"";
    out += StringToUtf8(encoding.label);
    out += "\" ?>";
    writer.EndLine();
    out += '<' + listTag + '>';
    writer.EndLine();
    ExportNotification(esExportStart, startRow);
    Integer previous = -1;
    String owned;
    for (Integer r = startRow; r <= endRow; ++r) {
        ExportNotification(esExportNextRow, r);
        out += '<' + recordTag + '>';
        writer.EndLine();
        // Where no column is hidden and saving leaves stored texts as they are, the row's texts are
        // read in place in one walk (a cell without an object slot is its own base cell); a cell the
        // walk leaves goes the long way, and the walk resumes after it.
        for (Integer c = startCol; c <= endCol; ++c) {
            if (FNumHidden == 0 && SavesStoredTexts()) {
                c = WalkRowTexts(r, c, endCol, [&](Integer col, StringView text) {
                    if (text.empty() || text.front() == u'{')
                        return false;
                    const auto& [open, close] = fieldTags[size_t(col - startCol)];
                    if (!AppendPlainXmlField(out, open, text, close)) {
                        if (!SavesAsStored(text))
                            return false;
                        out += open;
                        AppendXmlText(out, text, charset);
                        out += close;
                    }
                    writer.EndLine();
                    return true;
                });
                if (c > endCol)
                    break;
            }
            if (!IsBaseCell(FNumHidden == 0 ? c : RealColIndex(c), r))
                continue;
            const StringView text = SaveCellView(c, r, owned);
            if (text.empty() && !ExportEmptyCells)
                continue;
            const auto& [open, close] = fieldTags[size_t(c - startCol)];
            out += open;
            if (text.empty()) {
                if (FQuoteEmptyCells)
                    out += "\"\"";
            } else {
                AppendXmlText(out, text, charset);
            }
            out += close;
            writer.EndLine();
        }
        out += "</" + recordTag + '>';
        writer.EndLine();
        if (OnFileProgress)
            FireFileProgress(gridfile::Percentage(Int64(r) - startRow, endRow - startRow), previous);
    }
    out += "</" + listTag + '>';
    writer.EndLine();
    ExportNotification(esExportDone, -1);
    writer.Flush();
    try {
        file->Commit();
    } catch (const EFCreateError&) {
        throw EAdvGridError(AdvGridErrors::CannotCreateFile(FileName));
    }
}

void TAdvStringGrid::LoadFromXML(const String& FileName, bool LevelToRow, bool LoadFieldDescr) {
    gridfile::LoadWithinMemory(gridfile::LoadSubject(FileName), [&] {
        CheckNotLoading();
        if (!FileExists(FileName))
            throw Exception(u"XML file not found");
        Variant document;
        try {
            document = CreateOleObject(kXMLDOMServer);
        } catch (const Exception&) {
            throw Exception(u"XMLDOM server component not found");
        }
        document.Call(u"load", {FileName});
        const Variant parseError = document.Get(u"parseError");
        const Integer errorCode = parseError.Get(u"errorCode").AsInteger();
        if (errorCode != 0)
            throw Exception(u"XMLDOM Parsing error " + IntToStr(errorCode) + u" on line " +
                            IntToStr(parseError.Get(u"line").AsInteger()));

        // With the fixed cells saved, the fixed row is the file's too and names the columns.
        const bool fixedSaved = FSaveFixedCells || FSaveFixedRows;
        XmlRecordWalker::Settings settings;
        settings.startCol = SaveStartCol();
        settings.startRow = fixedSaved && !LoadFieldDescr ? 0 : FixedRows();
        settings.levelToRow = LevelToRow;
        settings.attributeHeaders = fixedSaved;
        settings.fieldHeaders = fixedSaved && LoadFieldDescr;
        settings.quoteEmptyCells = FQuoteEmptyCells;
        settings.fileName = FileName;
        XmlRecordWalker walker(settings);
        const Variant root = document.Get(u"documentElement");
        if (root.IsDispatch())
            walker.WalkRecords(root);

        // The grid grows to hold every cell first, then takes them, and ends sized to what was read.
        const Integer cols = static_cast<Integer>(walker.MaxCol() + 1);
        const Integer rows = static_cast<Integer>(walker.MaxRow() + 1);
        if (ColCount() < cols)
            SetColCount(cols);
        if (RowCount() < rows)
            SetRowCount(rows);
        walker.Steps().Drain([this](XmlLoadStep& step) {
            switch (step.kind) {
            case XmlLoadStep::Header:
                if (Cells(step.col, 0).empty())
                    SetCells(step.col, 0, step.text);
                break;
            case XmlLoadStep::Load:
                LoadCell(step.col, step.row, std::move(step.text));
                break;
            case XmlLoadStep::Clear:
                SetGridCells(step.col, step.row, String());
                break;
            }
        });
        SetColCount(cols);
        SetRowCount(rows);
        CellsChangedHook();
    });
}

// ---- JSON

void TAdvStringGrid::SaveToJSON(const String& FileName, const String& RecordDescr, TStrings* FieldDescr) {
    CheckNotLoading();
    const Integer startCol = SaveStartCol();
    const Integer endCol = SaveEndCol();
    const Integer startRow = SaveStartRow();
    const Integer endRow = SaveEndRow();
    const bool named = FieldDescr != nullptr && FieldDescr->Count() >= endCol - startCol + 1;
    std::vector<std::string> names;
    if (named)
        for (Integer k = 0; k <= endCol - startCol; ++k) {
            std::string name;
            AppendJsonString(name, FieldDescr->Strings(k));
            names.push_back(std::move(name));
        }
    std::string record;
    if (!RecordDescr.empty())
        AppendJsonString(record, RecordDescr);

    TAtomicFileStream file(FileName);
    TByteWriter writer(file);
    std::string& out = writer.Out();
    // Without rows the file still opens its object, so that it stays JSON.
    out += "{\"grid\":[";
    if (endRow < startRow)
        writer.EndLine();
    for (Integer r = startRow; r <= endRow; ++r) {
        if (r > startRow)
            out += ',';
        if (!record.empty())
            out += '{' + record + ":[";
        else
            out += '[';
        for (Integer c = startCol; c <= endCol; ++c) {
            if (c > startCol)
                out += ',';
            const String text = SaveCell(c, r);
            if (named) {
                out += '{';
                out += names[size_t(c - startCol)];
                out += ':';
                AppendJsonString(out, text);
                out += '}';
            } else {
                AppendJsonString(out, text);
            }
        }
        out += record.empty() ? "]" : "]}";
        writer.EndLine();
    }
    out += "]}";
    writer.EndLine();
    writer.Flush();
    file.Commit();
}
