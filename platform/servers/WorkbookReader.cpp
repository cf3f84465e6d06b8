// Opening xlsx workbooks: the zip container through minizip over the file's bytes in memory, each part
// streamed through libxml2's reader, so a sheet is never held whole as a document tree.
#include <libxml/xmlreader.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "platform/framework/ComObj.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Package.h"
#include "platform/servers/Workbook.h"
#include "platform/servers/XmlPrivate.h"
#include "platform/servers/ZipMemory.h"

namespace servers {

namespace {

// Builds the message that names the file, used by ReadWorkbookFile both for its own failures and
// to wrap every EOleException raised while parsing, so the caller sees the file name followed by
// the reason.
[[noreturn]] void OpenFailed(const String& fileName, const String& reason) {
    throw EOleException(u"Cannot open the workbook \"" + fileName + u"\". " + reason, kDispEException,
                        kSpreadsheetSource);
}

// Every structural fault found while reading ends here; the detail in brackets is a short tag such
// as "number" or "cell reference", and ReadWorkbookFile later puts the file name in front of the
// whole message.
[[noreturn]] void Corrupt(const String& detail) {
    throw EOleException(u"The file is not a workbook or is damaged (" + detail + u").", kDispEException,
                        kSpreadsheetSource);
}

// Reads one zip part at a time: Open makes a part current, Read pulls its inflated bytes, and
// Close ends it. The checksum is checked only when a part is closed, so each reader calls Close
// after its last Read.
class Archive {
public:
    explicit Archive(const std::string& bytes) {
        zlib_filefunc64_def functions = ZipMemoryReadFunctions(bytes);
        // The name is empty because the functions from ZipMemoryReadFunctions supply the bytes
        // rather than a path.
        FZip = unzOpen2_64("", &functions);
        if (!FZip)
            Corrupt(u"no zip container");
    }
    ~Archive() {
        // Closing here skips the checksum test that Close makes, so a destructor run while an
        // exception unwinds never throws a second one.
        if (FOpen)
            unzCloseCurrentFile(FZip);
        unzClose(FZip);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool Has(const std::string& name) { return unzLocateFile(FZip, name.c_str(), 0) == UNZ_OK; }
    // Opens a part for Read; false when the archive has no such part.
    bool Open(const std::string& name) {
        // A part left open by an earlier reader is checked and released before the archive moves
        // to another entry.
        Close();
        if (unzLocateFile(FZip, name.c_str(), 0) != UNZ_OK)
            return false;
        // A part that is listed but cannot be opened counts as damage, while one that is absent
        // only returns false.
        if (unzOpenCurrentFile(FZip) != UNZ_OK)
            Corrupt(u"unreadable part " + Utf8ToString(name));
        FOpen = true;
        return true;
    }
    // Returns the count of bytes inflated, 0 at the end of the part and a negative code on
    // failure; through ReadPart, libxml2 treats a negative count as a read error, which Next
    // reports as bad XML.
    int Read(char* buffer, int size) { return unzReadCurrentFile(FZip, buffer, unsigned(size)); }
    void Close() {
        if (FOpen) {
            // minizip only knows the checksum once the whole part has been inflated. FOpen is
            // cleared before throwing so the destructor does not close the part again.
            const bool damaged = unzCloseCurrentFile(FZip) == UNZ_CRCERROR;
            FOpen = false;
            if (damaged)
                Corrupt(u"checksum");
        }
    }

private:
    unzFile FZip = nullptr;
    bool FOpen = false;
};

// ---- One XML part, streamed ------------------------------------------------------------------------

int ReadPart(void* context, char* buffer, int size) {
    return static_cast<Archive*>(context)->Read(buffer, size);
}

// Does nothing, so the part stays open after libxml2 finishes with it; the owner of the Archive
// closes it and gets the checksum result.
int ClosePart(void*) {
    return 0;
}

// Pulls the nodes of one part forward one at a time over the Archive's current part. The
// constructor opens the part and the destructor frees only the reader, so each caller ends its
// loop with archive.Close() while the XmlPart is still in scope.
class XmlPart {
public:
    XmlPart(Archive& archive, const std::string& name) : FName(name) {
        if (!archive.Open(name))
            Corrupt(u"missing part " + Utf8ToString(name));
        FReader = xmlReaderForIO(ReadPart, ClosePart, &archive, nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!FReader)
            Corrupt(u"unreadable part " + Utf8ToString(name));
    }
    ~XmlPart() { xmlFreeTextReader(FReader); }
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    // The next node; false at the end of the part.
    bool Next() {
        const int result = xmlTextReaderRead(FReader);
        if (result < 0)
            Corrupt(u"bad XML in " + Utf8ToString(FName));
        // xmlTextReaderRead gives 1 for a node, 0 at the end of the part and -1 on an error.
        return result == 1;
    }
    bool IsStart(const char* localName) const {
        return Type() == XML_READER_TYPE_ELEMENT && NameIs(localName);
    }
    bool IsEnd(const char* localName) const {
        return (Type() == XML_READER_TYPE_END_ELEMENT || (Type() == XML_READER_TYPE_ELEMENT && IsEmpty())) &&
               NameIs(localName);
    }
    bool IsEmpty() const { return xmlTextReaderIsEmptyElement(FReader) == 1; }
    int Type() const { return xmlTextReaderNodeType(FReader); }
    bool NameIs(const char* localName) const {
        // Only the local name is compared, so "x:row" matches "row" whatever prefix the part binds
        // to the spreadsheet namespace.
        const xmlChar* name = xmlTextReaderConstLocalName(FReader);
        return name && std::strcmp(reinterpret_cast<const char*>(name), localName) == 0;
    }
    // An attribute by qualified name, or by local name within a namespace; empty when absent.
    std::string Attribute(const char* name, const char* nameSpace = nullptr) const {
        xmlChar* value = nameSpace ? xmlTextReaderGetAttributeNs(FReader, BAD_CAST name, BAD_CAST nameSpace)
                                   : xmlTextReaderGetAttribute(FReader, BAD_CAST name);
        return Take(value);
    }
    bool HasAttribute(const char* name) const {
        xmlChar* value = xmlTextReaderGetAttribute(FReader, BAD_CAST name);
        const bool has = value != nullptr;
        xmlFree(value);
        return has;
    }
    // The text content of the current element.
    std::string Text() const { return Take(xmlTextReaderReadString(FReader)); }

private:
    static std::string Take(xmlChar* value) { return TakeXmlText(value); }

    std::string FName;
    xmlTextReaderPtr FReader = nullptr;
};

// ---- Values ----------------------------------------------------------------------------------------

constexpr const char* kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kStrictRelationshipsNs = "http://purl.oclc.org/ooxml/officeDocument/relationships";

bool ParseUnsigned(std::string_view text, Int64& value) {
    // At most 18 digits, so from_chars can never overflow an Int64. Signs are refused: from_chars
    // rejects a leading '+', and "-5" parses but fails the value >= 0 test. "12a" fails because
    // ptr stops before the end.
    if (text.empty() || text.size() > 18)
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= 0;
}

// A cell reference such as "B12" into its column and row.
bool ParseReference(std::string_view text, Integer& row, Integer& col) {
    size_t i = 0;
    Int64 column = 0;
    // Letters read as base-26 digits with A as 1: "B12" gives column 2, "AA1" gives 26 + 1 = 27.
    // The bound stops the sum from growing without limit on a long run of letters.
    while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && column <= kMaxSheetCols)
        column = column * 26 + (text[i++] - 'A' + 1);
    Int64 number = 0;
    // Lower-case letters stop the loop at once and leave column 0, so "b12" is refused; any letter
    // after the bound was reached makes the rest fail ParseUnsigned.
    if (column < 1 || column > kMaxSheetCols || !ParseUnsigned(text.substr(i), number) || number < 1 ||
        number > kMaxSheetRows)
        return false;
    row = Integer(number);
    col = Integer(column);
    return true;
}

// Text with the file form's escapes of characters XML cannot hold ("_x000D_") decoded.
String SheetText(const std::string& utf8) {
    String text = Utf8ToString(utf8);
    size_t at = text.find(u"_x");
    if (at == String::npos)
        return text;
    String out;
    size_t from = 0;
    for (; at != String::npos; at = text.find(u"_x", at + 1)) {
        // An escape needs seven characters, "_x", four hex digits and a closing underscore;
        // anything shorter or unterminated stays as written.
        if (at + 7 > text.size() || text[at + 6] != u'_')
            continue;
        unsigned code = 0;
        bool hex = true;
        for (size_t k = at + 2; k < at + 6 && hex; ++k) {
            const Char c = text[k];
            const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                              : c >= u'A' && c <= u'F' ? c - u'A' + 10
                              : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                       : -1;
            hex = digit >= 0;
            // Clamping keeps code unsigned when a non-hex character ends the loop; hex is then
            // false and the partial code is thrown away.
            code = code * 16 + unsigned(std::max(digit, 0));
        }
        if (!hex)
            continue;
        out.append(text, from, at - from);
        out += Char(code);
        from = at + 7;
        // With the loop's at + 1, the next search starts just past the closing underscore. For
        // "a_x000D_b": at = 1, code 13, out is "a" plus that character, from = 8, and the rest "b"
        // is appended at the end.
        at += 6;
    }
    out.append(text, from, String::npos);
    return out;
}

Integer ErrorCodeOf(std::string_view text) {
    static const std::pair<std::string_view, Integer> kErrors[] = {
        {"#NULL!", kErrorNull}, {"#DIV/0!", kErrorDiv0}, {"#VALUE!", kErrorValue}, {"#REF!", kErrorRef},
        {"#NAME?", kErrorName}, {"#NUM!", kErrorNum},    {"#N/A", kErrorNA}};
    for (const auto& [name, code] : kErrors)
        if (name == text)
            return code;
    // Any text not in the table reads as #N/A.
    return kErrorNA;
}

// Whether a number format shows a date or time: a day, month, year, hour or second code outside quotes,
// escapes and brackets other than elapsed-time ones.
bool IsDateFormat(std::string_view code) {
    // Only the first section is examined, since ';' ends the scan. "yyyy-mm-dd" is a date at 'y'.
    // "[h]:mm" is a date through the bracket test. "[Red]0.00" skips the bracket and finds no
    // code. "0 \"days\"" hides its letters in quotes.
    bool inQuotes = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (inQuotes) {
        } else if (c == '\\' || c == '_' || c == '*') {
            // A backslash escape, an '_' width and a '*' fill each take the next character
            // literally, so that character is skipped.
            ++i;
        } else if (c == '[') {
            const size_t end = code.find(']', i);
            if (end == std::string_view::npos)
                return false;
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;
            i = end;
        } else if (std::strchr("dDmMyYhHsS", c) && c != '\0') {
            return true;
        } else if (c == ';') {
            return false;
        }
    }
    return false;
}

// The decimals of a plain format of fixed decimals ("0.0" to "0.000000000000000000"), else 0.
Byte FixedDecimalsOf(std::string_view code) {
    // "0.00" gives 2 and "0.0" gives 1. "0", "#,##0.00" and "0.00%" give 0, as does any format
    // longer than kMaxFixedDecimals decimals.
    if (code.size() < 3 || code.size() > size_t(kMaxFixedDecimals) + 2 || code.compare(0, 2, "0.") != 0 ||
        code.find_first_not_of('0', 2) != std::string_view::npos)
        return 0;
    return Byte(code.size() - 2);
}

bool IsBuiltInDateFormat(Int64 id) {
    // Only these built-in ids count as dates; every other built-in id, 0 among them, reads as a
    // plain number.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// ---- Parts -----------------------------------------------------------------------------------------

// The folder of a part name, with its trailing slash.
std::string FolderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    // "xl/workbook.xml" gives "xl/". A name without a slash, the empty root name among them, gives
    // "".
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to the folder of the part that names it, normalised.
std::string ResolveTarget(const std::string& folder, const std::string& target) {
    // A leading slash makes the target relative to the package root. For folder "xl/worksheets/"
    // and target "../sharedStrings.xml", the segments become xl, worksheets, then xl after the
    // pop, then sharedStrings.xml, giving "xl/sharedStrings.xml". A ".." above the root is
    // dropped.
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> segments;
    size_t start = 0;
    // "<=" with the npos clamp makes the text after the last slash a segment too. Empty segments
    // from doubled or trailing slashes are skipped.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& segment : segments)
        out += (out.empty() ? "" : "/") + segment;
    return out;
}

// Relationship ids to targets of a part, from its relationships part; empty when it has none.
std::map<std::string, std::string> ReadRelationships(Archive& archive, const std::string& part,
                                                     std::string* officeDocument = nullptr) {
    std::map<std::string, std::string> targets;
    const std::string folder = FolderOf(part);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty part name gives
    // "_rels/.rels", the package's own relationships, which is how ReadWorkbook finds the workbook
    // part.
    const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    if (!archive.Has(relsName))
        return targets;
    XmlPart xml(archive, relsName);
    while (xml.Next()) {
        if (!xml.IsStart("Relationship"))
            continue;
        const std::string target = ResolveTarget(folder, xml.Attribute("Target"));
        // A repeated Id keeps the last target.
        targets[xml.Attribute("Id")] = target;
        const std::string type = xml.Attribute("Type");
        // The suffix test matches the officeDocument relationship type whatever namespace base
        // precedes it.
        if (officeDocument && type.size() >= 15 && type.compare(type.size() - 15, 15, "/officeDocument") == 0)
            *officeDocument = target;
    }
    archive.Close();
    return targets;
}

std::vector<String> ReadSharedStrings(Archive& archive, const std::string& name) {
    std::vector<String> strings;
    // Without a shared strings part the table is empty, so any cell of type "s" is then refused as
    // a bad index.
    if (name.empty() || !archive.Has(name))
        return strings;
    XmlPart xml(archive, name);
    std::string current;
    bool inItem = false;
    Integer phonetic = 0; // inside a phonetic run, whose text is no part of the string
    while (xml.Next()) {
        if (xml.IsStart("si")) {
            current.clear();
            // An empty <si/> has no end element, so its empty string is added at once; this keeps
            // every later index in step with its item.
            inItem = !xml.IsEmpty();
            if (!inItem)
                strings.push_back({});
        } else if (inItem && xml.IsStart("rPh") && !xml.IsEmpty()) {
            ++phonetic;
        } else if (inItem && xml.Type() == XML_READER_TYPE_END_ELEMENT && xml.NameIs("rPh")) {
            --phonetic;
        } else if (inItem && phonetic == 0 && xml.IsStart("t")) {
            // Text from every <t> in the item is joined, whether the item holds it directly or
            // through rich-text runs; the escapes are decoded once the item ends.
            current += xml.Text();
        } else if (inItem && xml.Type() == XML_READER_TYPE_END_ELEMENT && xml.NameIs("si")) {
            strings.push_back(SheetText(current));
            inItem = false;
        }
    }
    archive.Close();
    return strings;
}

// For each cell style, whether it shows dates, and the decimals of its plain fixed-decimals format.
void ReadStyles(Archive& archive, const std::string& name, TWorkbookSource& styles) {
    // dateStyles and fixedDecimals grow together, one entry for each xf in cellXfs, so a cell's s
    // attribute indexes both. The xf elements of cellStyleXfs are kept out by inCellXfs.
    std::vector<bool>& dateStyles = styles.dateStyles;
    if (name.empty() || !archive.Has(name))
        return;
    XmlPart xml(archive, name);
    std::map<Int64, std::string> customFormats;
    bool inCellXfs = false;
    while (xml.Next()) {
        // An xf sees only the numFmt elements met before it in the part.
        if (xml.IsStart("numFmt")) {
            Int64 id = 0;
            if (ParseUnsigned(xml.Attribute("numFmtId"), id))
                customFormats[id] = xml.Attribute("formatCode");
        } else if (xml.IsStart("cellXfs")) {
            inCellXfs = !xml.IsEmpty();
        } else if (xml.Type() == XML_READER_TYPE_END_ELEMENT && xml.NameIs("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.IsStart("xf")) {
            Int64 id = 0;
            // A missing or unreadable numFmtId leaves id 0, which is neither a date nor a
            // fixed-decimals format.
            ParseUnsigned(xml.Attribute("numFmtId"), id);
            const auto custom = customFormats.find(id);
            const bool known = custom != customFormats.end();
            // A custom format with the same id as a built-in one takes its place.
            dateStyles.push_back(known ? IsDateFormat(custom->second) : IsBuiltInDateFormat(id));
            // The built-in format 2 is "0.00".
            styles.fixedDecimals.push_back(known ? FixedDecimalsOf(custom->second) : id == 2 ? 2 : 0);
        }
    }
    archive.Close();
}

// Holds references only, so it must not outlive the shared strings table and the TWorkbookSource
// that ReadWorkbook builds before its sheets.
struct CellSource {
    const std::vector<String>& sharedStrings;
    const TWorkbookSource& styles;
};

TCellEntry CellValue(const std::string& type, const std::string& value, const std::string& inlineText,
                     bool hasValue, Int64 style, const CellSource& source) {
    // Checked before hasValue because an inline string carries its text in <is><t> and has no <v>.
    // Without a value, any other type gives an empty entry.
    if (type == "inlineStr")
        return Variant(SheetText(inlineText));
    if (!hasValue)
        return {};
    if (type == "s") {
        Int64 index = 0;
        if (!ParseUnsigned(value, index) || size_t(index) >= source.sharedStrings.size())
            Corrupt(u"shared string index");
        return Variant(source.sharedStrings[size_t(index)]);
    }
    // An ISO date ("d") is kept as its text, not turned into a date.
    if (type == "str" || type == "d")
        return Variant(SheetText(value));
    // Only "1" or "true" is true; any other value is false.
    if (type == "b")
        return Variant(value == "1" || value == "true");
    if (type == "e")
        return Variant::FromError(ErrorCodeOf(value));
    double number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    // A missing type, or "n", falls through to here. Text that is not wholly a finite number, an
    // empty <v> or "inf" among it, is damage.
    if (result.ec != std::errc() || result.ptr != value.data() + value.size() || !std::isfinite(number))
        Corrupt(u"number");
    if (style < 0)
        return Variant(number);
    const std::vector<bool>& dateStyles = source.styles.dateStyles;
    // Negative serials in a date style stay plain numbers.
    if (size_t(style) < dateStyles.size() && dateStyles[size_t(style)] && number >= 0)
        return Variant::FromDate(number);
    // A number in a format of fixed decimals reads as that format shows it, where the shown text is
    // the number itself (12.5 as "12.50"); one the format would round keeps its general form.
    const std::vector<Byte>& fixed = source.styles.fixedDecimals;
    // 12.5 in a style with 2 decimals shows as "12.50", which parses back to 12.5, so it keeps 2
    // decimals. A number the format would round shows a different value and stays plain, as does
    // any shown text in exponent form.
    if (size_t(style) < fixed.size() && fixed[size_t(style)] > 0) {
        const Byte decimals = fixed[size_t(style)];
        const String shown = FixedDecimalsText(number, decimals);
        Extended parsed = 0;
        if (shown.find_first_of(u"Ee") == String::npos && TryStrToFloat(shown, parsed) &&
            double(parsed) == number)
            return TCellEntry(number, decimals);
    }
    return Variant(number);
}

void ReadSheet(Archive& archive, const std::string& name, TSheetData& sheet, const CellSource& source) {
    XmlPart xml(archive, name);
    // row and col remember the last row and cell, so that a row or cell without an r attribute
    // takes the next position after them.
    Integer row = 0;
    Integer col = 0;
    bool inCell = false;
    bool hasValue = false;
    Integer cellRow = 0;
    Integer cellCol = 0;
    // -1 marks a cell with no s attribute, read as a plain number.
    Int64 style = -1;
    std::string type;
    std::string value;
    std::string inlineText;
    // Every cell met goes to SetCell, including one without a value, which gets the empty entry
    // from CellValue.
    auto finishCell = [&] {
        sheet.SetCell(cellRow, cellCol, CellValue(type, value, inlineText, hasValue, style, source));
        inCell = false;
    };
    while (xml.Next()) {
        if (xml.IsStart("row")) {
            Int64 number = 0;
            const std::string r = xml.Attribute("r");
            if (r.empty())
                number = Int64(row) + 1;
            else if (!ParseUnsigned(r, number))
                Corrupt(u"row number");
            // An r of 0 or past the last row is refused, and so is an implied number that runs
            // past kMaxSheetRows.
            if (number < 1 || number > kMaxSheetRows)
                Corrupt(u"row number");
            row = Integer(number);
            col = 0;
        } else if (xml.IsStart("c")) {
            // A <c> before any <row> has no row to belong to.
            if (row == 0)
                Corrupt(u"cell outside a row");
            const std::string reference = xml.Attribute("r");
            if (reference.empty()) {
                cellRow = row;
                cellCol = col + 1;
                if (cellCol > kMaxSheetCols)
                    Corrupt(u"cell reference");
            } else if (!ParseReference(reference, cellRow, cellCol)) {
                Corrupt(u"cell reference");
            }
            // An explicit reference moves col as well, so after "D3" a following cell without r
            // becomes column E, in the row of the current <row>.
            col = cellCol;
            type = xml.Attribute("t");
            style = -1;
            const std::string s = xml.Attribute("s");
            if (!s.empty() && !ParseUnsigned(s, style))
                Corrupt(u"cell style");
            value.clear();
            inlineText.clear();
            hasValue = false;
            inCell = true;
            // A self-closing <c/> has no end element, so it is finished here.
            if (xml.IsEmpty())
                finishCell();
        } else if (inCell && xml.IsStart("v")) {
            value = xml.Text();
            hasValue = true;
        } else if (inCell && xml.IsStart("t")) {
            // Collects the <t> of an inline string, joining rich-text runs; <v> is read separately
            // into value.
            inlineText += xml.Text();
        } else if (inCell && xml.Type() == XML_READER_TYPE_END_ELEMENT && xml.NameIs("c")) {
            finishCell();
        }
    }
    archive.Close();
}

} // namespace

namespace {

// Finds the workbook part through the root relationships, then its sheets and their parts, then
// shared strings and styles, and only then reads each sheet, because CellValue looks up both
// tables.
std::unique_ptr<TWorkbookData> ReadWorkbook(std::string bytes) {
    // The package is kept whole, so that saving the workbook again copies what it does not change.
    std::shared_ptr<const TPackage> package;
    try {
        package = std::make_shared<const TPackage>(std::move(bytes), kSpreadsheetSource);
    } catch (const EOleException& e) {
        // A package that TPackage refuses is reported as a damaged workbook.
        Corrupt(e.Message());
    }
    Archive archive(package->Bytes());
    std::string workbookPart;
    ReadRelationships(archive, "", &workbookPart);
    if (workbookPart.empty())
        workbookPart = "xl/workbook.xml";
    const std::map<std::string, std::string> targets = ReadRelationships(archive, workbookPart);

    struct SheetEntry {
        String name;
        std::string part;
    };
    std::vector<SheetEntry> entries;
    Int64 activeTab = 0;
    {
        XmlPart xml(archive, workbookPart);
        while (xml.Next()) {
            if (xml.IsStart("workbookView")) {
                const std::string tab = xml.Attribute("activeTab");
                // An unreadable activeTab is read as the first sheet.
                if (!tab.empty() && !ParseUnsigned(tab, activeTab))
                    activeTab = 0;
            } else if (xml.IsStart("sheet")) {
                // The sheet's relationship id is looked up in the transitional namespace, then the
                // strict one, then as the literal attribute name "r:id".
                std::string id = xml.Attribute("id", kRelationshipsNs);
                if (id.empty())
                    id = xml.Attribute("id", kStrictRelationshipsNs);
                if (id.empty())
                    id = xml.Attribute("r:id");
                const auto target = targets.find(id);
                if (target == targets.end())
                    Corrupt(u"sheet without a part");
                entries.push_back({Utf8ToString(xml.Attribute("name")), target->second});
            }
        }
        // Closed inside the block, before the XmlPart is destroyed at the brace, so the checksum
        // of the workbook part is checked.
        archive.Close();
    }
    if (entries.empty())
        Corrupt(u"no sheets");

    std::string sharedStringsPart;
    std::string stylesPart;
    for (const auto& [id, target] : targets) {
        // Shared strings and styles are found by the file name of a workbook relationship target,
        // not by relationship type. With no slash, rfind gives npos and npos + 1 is 0, so the
        // whole target is the name.
        const std::string file = target.substr(target.rfind('/') + 1);
        if (file == "sharedStrings.xml")
            sharedStringsPart = target;
        else if (file == "styles.xml")
            stylesPart = target;
    }
    const std::vector<String> sharedStrings = ReadSharedStrings(archive, sharedStringsPart);
    auto origin = std::make_shared<TWorkbookSource>();
    ReadStyles(archive, stylesPart, *origin);
    const CellSource source{sharedStrings, *origin};

    auto workbook = std::make_unique<TWorkbookData>();
    for (const SheetEntry& entry : entries) {
        auto sheet = std::make_shared<TSheetData>(entry.name);
        ReadSheet(archive, entry.part, *sheet, source);
        sheet->SetSourcePart(entry.part);
        workbook->sheets.push_back(std::move(sheet));
    }
    // An activeTab past the last sheet falls back to the first sheet.
    workbook->activeSheet = size_t(activeTab) < workbook->sheets.size() ? size_t(activeTab) : 0;
    origin->package = std::move(package);
    origin->workbookPart = workbookPart;
    // An empty name is stored when the package has no styles part, since Has fails for it.
    origin->stylesPart = archive.Has(stylesPart) ? stylesPart : std::string();
    origin->activeSheet = workbook->activeSheet;
    workbook->source = std::move(origin);
    return workbook;
}

} // namespace

// An out-of-memory EOleException thrown here then reaches ReadWorkbookFile, which puts the file
// name in front of it.
std::unique_ptr<TWorkbookData> ReadWorkbookBytes(std::string bytes) {
    // A workbook memory cannot hold is refused as one the server cannot open, never ending the program.
    return RaiseOnExhaustion(
        [&] { return ReadWorkbook(std::move(bytes)); },
        [] { throw EOleException(Consts::SOutOfMemory, kDispEException, kSpreadsheetSource); });
}

// Public entry points for the reference and part-path helpers, whose definitions are local to this
// file.
bool ParseCellReference(std::string_view text, Integer& row, Integer& col) {
    return ParseReference(text, row, col);
}

std::string PartFolder(const std::string& part) {
    return FolderOf(part);
}

std::string ResolvePartTarget(const std::string& folder, const std::string& target) {
    return ResolveTarget(folder, target);
}

std::unique_ptr<TWorkbookData> ReadWorkbookFile(const String& fileName) {
    std::string bytes;
    try {
        // fmShareDenyWrite keeps other writers out while the file is read in one piece.
        TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        const Int64 size = file.Size();
        // The size is checked before the buffer is grown, so an oversized file fails without any
        // attempt to allocate it.
        if (size > kMaxWorkbookBytes)
            OpenFailed(fileName, u"The file is too large.");
        RaiseOnExhaustion([&] { bytes.resize(size_t(size)); },
                          [&] { OpenFailed(fileName, Consts::SOutOfMemory); });
        if (size > 0)
            file.ReadBuffer(bytes.data(), Integer(size));
    } catch (const EOleException&) {
        // An EOleException raised by OpenFailed inside the try already names the file and passes
        // on unchanged; other library exceptions get the file name added.
        throw;
    } catch (const Exception& e) {
        OpenFailed(fileName, e.Message());
    }
    try {
        return ReadWorkbookBytes(std::move(bytes));
    } catch (const EOleException& e) {
        // A parse failure becomes, for example, "Cannot open the workbook "<name>". The file is
        // not a workbook or is damaged (number)."
        OpenFailed(fileName, e.Message());
    }
}

} // namespace servers
