// Saving a workbook opened from a file as an edit of that file. A sheet written into is rewritten a row at
// a time: its rows and cells outside the written blocks are copied as the file has them (formulas,
// styles, widths, merged cells and all), and the written cells take their new values in the styles they
// had. A sheet added since is made anew. The workbook part follows the sheets' names, order and active
// sheet; every other part is copied as stored.
//
// Contents: XML helpers; the edit shared by all parts (styles, relationships, content types); a sheet's
// rewrite; the workbook.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "platform/framework/ComObj.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Package.h"
#include "platform/servers/Workbook.h"
#include "platform/servers/XmlPrivate.h"

namespace servers {

namespace {

// Both forms of the relationships namespace are tried by RelationshipId; when the file's first
// sheet element has no namespaced id, Bytes declares this transitional form on the workbook root
// for new sheets.
const char* const kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kStrictRelationshipsNs = "http://purl.oclc.org/ooxml/officeDocument/relationships";
// AddRelationship appends a short type name such as "styles" or "worksheet" to this prefix.
// DropCalculationChain matches only the "/calcChain" ending, not this prefix.
const char* const kRelationshipBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Content types written into new Override entries of [Content_Types].xml: one for each new sheet
// part and one for a styles part made from scratch.
const char* const kWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* const kStylesContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// The most characters a cell holds.
constexpr size_t kMaxCellText = 32767;

// Every failure of the edit raises this one exception kind with the server's source name, so a
// caller of EditedWorkbookBytes sees the same type whichever part failed.
[[noreturn]] void EditFail(const String& what) {
    throw EOleException(what, kDispEException, kSpreadsheetSource);
}

// ---- XML helpers -----------------------------------------------------------------------------------

bool Named(const xmlNode* node, const char* localName) {
    // Compares the local name only, because libxml keeps a prefix apart in node->ns. An element
    // matches in any namespace or prefix. A null node or a non-element node never matches.
    return node && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// Searches direct children only and answers the first match, or null when there is none.
xmlNode* Child(xmlNode* parent, const char* localName) {
    for (xmlNode* child = parent->children; child; child = child->next)
        if (Named(child, localName))
            return child;
    return nullptr;
}

// The matches are gathered before the caller acts on them, so a caller may unlink and free the
// nodes it gets while walking the vector.
std::vector<xmlNode*> Children(xmlNode* parent, const char* localName) {
    std::vector<xmlNode*> found;
    for (xmlNode* child = parent->children; child; child = child->next)
        if (Named(child, localName))
            found.push_back(child);
    return found;
}

std::string Attribute(const xmlNode* node, const char* name) {
    // Only an attribute without a namespace is read. An absent attribute answers whatever
    // TakeXmlText makes of a null pointer.
    return TakeXmlText(xmlGetNoNsProp(node, BAD_CAST name));
}

void SetAttribute(xmlNode* node, const char* name, const std::string& value) {
    xmlSetProp(node, BAD_CAST name, BAD_CAST value.c_str());
}

// The relationship id of a workbook's sheet element, in either form of the relationships namespace.
std::string RelationshipId(const xmlNode* node) {
    // The transitional form is tried first, so an element carrying both forms answers the
    // transitional id. Neither form gives an empty id.
    for (const char* ns : {kRelationshipsNs, kStrictRelationshipsNs}) {
        if (xmlChar* value = xmlGetNsProp(node, BAD_CAST "id", BAD_CAST ns))
            return TakeXmlText(value);
    }
    return {};
}

// Accepts only a whole decimal integer. "", "12a" and "+3" fail, "-3" passes, and a value beyond
// Int64 fails as out of range.
bool ParseNumber(std::string_view text, Int64& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A part parsed whole: the workbook part, its relationships, the content types and the styles are small.
class XmlTree {
public:
    // NONET keeps the parser from fetching anything over the network, and NOERROR and NOWARNING
    // keep it from printing reports. A document without a root element fails like one that does
    // not parse.
    explicit XmlTree(const std::string& bytes) {
        FDoc = xmlReadMemory(bytes.data(), int(bytes.size()), "part.xml", nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!FDoc || !xmlDocGetRootElement(FDoc))
            EditFail(u"A part of the workbook is not XML.");
    }
    // The tree owns its document. Nodes taken from Root() or New() are freed with it unless they
    // are unlinked first.
    ~XmlTree() { xmlFreeDoc(FDoc); }
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    xmlNode* Root() const { return xmlDocGetRootElement(FDoc); }
    // A new element in the root's namespace.
    xmlNode* New(const char* localName) const {
        // The element is made in the tree's document with the root's namespace, so it lands in the
        // part's own namespace whatever prefix the part uses. It is not yet attached; the caller
        // adds it.
        return xmlNewDocNode(FDoc, Root()->ns, BAD_CAST localName, nullptr);
    }
    std::string Bytes() const {
        xmlChar* dumped = nullptr;
        int size = 0;
        // The whole document is serialized, with an XML declaration naming UTF-8.
        xmlDocDumpMemoryEnc(FDoc, &dumped, &size, "UTF-8");
        const XmlOwned owner(dumped);
        if (!dumped)
            EditFail(u"A part of the workbook could not be written.");
        return std::string(reinterpret_cast<const char*>(dumped), size_t(size));
    }

private:
    xmlDocPtr FDoc = nullptr;
};

// The result serves both for element text and for double-quoted attribute values. CR, LF and TAB
// become character references because attribute-value normalization would read raw ones back as
// spaces. Apostrophes pass through unchanged.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Text as a cell keeps it: characters XML cannot hold or would change (a CR reads back as LF), and
// underscores that would read as such an escape, as "_xHHHH_".
std::string CellText(const String& text) {
    String out;
    out.reserve(text.size());
    // Each escape is four uppercase hex digits of one UTF-16 unit; U+0001, for example, gives
    // "_x0001_".
    auto escape = [&out](Char c) {
        static const char hex[] = "0123456789ABCDEF";
        out += u"_x";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += Char(hex[(c >> shift) & 15]);
        out += u'_';
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        // Tab and LF are kept. Other C0 controls, which XML 1.0 cannot hold, and U+FFFE and
        // U+FFFF, which it excludes, are escaped. CR is escaped because it would read back as LF.
        const bool control = (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
        // An underscore followed by 'x' with another underscore six places on is escaped itself,
        // hex digits unchecked. A typed "_x0041_" is stored as "_x005F_x0041_" and so reads back
        // as typed.
        const bool lookalike = c == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_';
        if (control || lookalike)
            escape(c);
        else
            out += c;
    }
    // The escaping works on UTF-16 units and converts only at the end, so each escape names
    // exactly one unit.
    return StringToUtf8(out);
}

// Any code not listed, kErrorNA among them, gives "#N/A".
const char* ErrorName(Integer code) {
    switch (code) {
    case kErrorNull:
        return "#NULL!";
    case kErrorDiv0:
        return "#DIV/0!";
    case kErrorValue:
        return "#VALUE!";
    case kErrorRef:
        return "#REF!";
    case kErrorName:
        return "#NAME?";
    case kErrorNum:
        return "#NUM!";
    default:
        return "#N/A";
    }
}

// A cell's name, such as "B12".
std::string CellName(Integer row, Integer col) {
    // Columns are counted in bijective base 26. For col 28, (27 % 26) gives 'B' and col becomes 1;
    // then 'A' and col becomes 0. The letters are "AB", and with row 12 the name is "AB12".
    std::string letters;
    for (; col > 0; col = (col - 1) / 26)
        letters.insert(letters.begin(), char('A' + (col - 1) % 26));
    return letters + std::to_string(row);
}

std::string NumberText(double value) {
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back as the same double, such
    // as "0.1" or "45000.5". Very large or small values may come out in exponent form.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// ---- The edit --------------------------------------------------------------------------------------

enum class TabSelection { Keep, Select, Unselect };

// Parses the shared parts lazily and gathers every part to replace, add or remove, then hands them
// to the package in one Write at the end of Bytes. One instance serves one save.
class WorkbookEdit {
public:
    // The per-style tables are copied, so styles made during the edit extend the copies and leave
    // the workbook's source as it was. workbook.source must not be null.
    WorkbookEdit(const TWorkbookData& workbook)
        : FWorkbook(workbook), FSource(*workbook.source), FPackage(*FSource.package),
          FDateStyles(FSource.dateStyles), FFixedDecimals(FSource.fixedDecimals),
          FStylesPart(FSource.stylesPart) {}

    std::string Bytes();

    // What sheets' rewrites tell the edit.
    void FormulaRemoved() { FFormulaRemoved = true; }
    bool IsDateStyle(Int64 style) const {
        // A style index outside the table, or -1 for a cell without a style, counts as showing no
        // dates.
        return style >= 0 && size_t(style) < FDateStyles.size() && FDateStyles[size_t(style)];
    }
    Byte FixedDecimals(Int64 style) const {
        // 0 also stands for a style outside the table, which makes Fill derive a fixed-decimals
        // style for such a cell.
        return style >= 0 && size_t(style) < FFixedDecimals.size() ? FFixedDecimals[size_t(style)] : 0;
    }
    // A cell style made from `base`, the rest of it kept, showing dates, times or both (kind 0, 1, 2),
    // or numbers with kind - kFixedKind fixed decimals.
    static constexpr int kFixedKind = 3;
    // kind 0 uses ShortDateFormat, 1 uses LongTimeFormat and 2 uses both separated by a blank.
    // kind 5 is two fixed decimals, "0.00".
    Int64 FormatStyle(Int64 base, int kind);

private:
    // Each part read is capped at kMaxWorkbookBytes.
    std::string Read(const std::string& part) const { return FPackage.Read(part, kMaxWorkbookBytes); }
    void Put(const std::string& part, std::string bytes);
    XmlTree& Relationships();
    XmlTree& ContentTypes();
    XmlTree& Styles();
    std::string AddRelationship(const char* type, const std::string& target);
    void AddOverride(const std::string& part, const char* contentType);
    std::string NewSheetPart();
    std::string RewriteSheet(const std::string& xml, const TSheetData& sheet, TabSelection selection);
    void DropCalculationChain();
    static void CalculateOnLoad(xmlNode* root);

    const TWorkbookData& FWorkbook;
    const TWorkbookSource& FSource;
    const TPackage& FPackage;
    std::vector<bool> FDateStyles;
    std::vector<Byte> FFixedDecimals;
    std::string FStylesPart;
    std::unique_ptr<XmlTree> FRelationships;
    std::unique_ptr<XmlTree> FContentTypes;
    std::unique_ptr<XmlTree> FStyles;
    bool FRelationshipsChanged = false;
    bool FContentTypesChanged = false;
    bool FStylesChanged = false;
    bool FFormulaRemoved = false;
    // FStyleMade maps a base style and kind to the made cell style, so cells that share both share
    // one new xf. FFormatMade maps a kind to its number format, so one numFmt is made per kind for
    // the whole edit.
    std::map<std::pair<Int64, int>, Int64> FStyleMade;
    std::map<int, Int64> FFormatMade;
    // Sheet parts chosen in this edit that are not yet in the package, so that two new sheets
    // never get the same part.
    std::set<std::string> FPartsMade;
    // FReplaced holds parts the package already has, FAdded holds parts new to it, and FRemoved
    // holds part names to drop. All three go to Write together.
    std::map<std::string, std::string> FReplaced;
    std::vector<std::pair<std::string, std::string>> FAdded;
    std::vector<std::string> FRemoved;
};

void WorkbookEdit::Put(const std::string& part, std::string bytes) {
    // A part the package has is replaced, keyed by name so that a later Put of it wins. Any other
    // part is added.
    if (FPackage.Has(part))
        FReplaced[part] = std::move(bytes);
    else
        FAdded.emplace_back(part, std::move(bytes));
}

std::string RelationshipsPart(const std::string& part) {
    // For example, "xl/workbook.xml" has the folder "xl/" and gives "xl/_rels/workbook.xml.rels".
    const std::string folder = PartFolder(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

XmlTree& WorkbookEdit::Relationships() {
    // Parsed on first use and kept, so every relationship change lands in one tree, which Bytes
    // writes once if it changed. A workbook without the part starts from an empty Relationships
    // element.
    if (!FRelationships) {
        const std::string part = RelationshipsPart(FSource.workbookPart);
        FRelationships = std::make_unique<XmlTree>(
            FPackage.Has(part)
                ? Read(part)
                : "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    }
    return *FRelationships;
}

XmlTree& WorkbookEdit::ContentTypes() {
    // Parsed on first use and kept, like the relationships. It is written back only when
    // FContentTypesChanged is set.
    if (!FContentTypes)
        FContentTypes = std::make_unique<XmlTree>(Read("[Content_Types].xml"));
    return *FContentTypes;
}

// The styles part; a workbook without one gets one, with the one cell style every workbook has.
XmlTree& WorkbookEdit::Styles() {
    if (!FStyles) {
        // A styles part the file has is edited in place. Otherwise a minimal one is made, and its
        // relationship and content type are added at once so the new part is reachable.
        if (!FStylesPart.empty()) {
            FStyles = std::make_unique<XmlTree>(Read(FStylesPart));
        } else {
            FStyles = std::make_unique<XmlTree>(
                "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                "borderId=\"0\"/></cellStyleXfs>"
                "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                "xfId=\"0\"/></cellXfs>"
                "</styleSheet>");
            // The new part sits beside the workbook part, such as "xl/styles.xml", and its
            // relationship target is relative to that folder.
            FStylesPart = PartFolder(FSource.workbookPart) + "styles.xml";
            AddRelationship("styles", "styles.xml");
            AddOverride(FStylesPart, kStylesContentType);
            // The minimal part's single style shows neither dates nor fixed decimals. Resizing the
            // tables to it keeps their indexes in step with the new part's xf list.
            FDateStyles.assign(1, false);
            FFixedDecimals.assign(1, 0);
        }
    }
    return *FStyles;
}

std::string WorkbookEdit::AddRelationship(const char* type, const std::string& target) {
    xmlNode* root = Relationships().Root();
    std::set<std::string> ids;
    for (xmlNode* relationship : Children(root, "Relationship"))
        ids.insert(Attribute(relationship, "Id"));
    std::string id;
    // The smallest free "rIdN" is chosen: with rId1, rId2 and rId4 taken, the loop passes rId1 and
    // rId2 and stops at rId3.
    for (Integer n = 1; id.empty() || ids.count(id); ++n)
        id = "rId" + std::to_string(n);
    // Relationships() is called again here, but it answers the same cached tree.
    xmlNode* relationship = xmlAddChild(root, Relationships().New("Relationship"));
    SetAttribute(relationship, "Id", id);
    SetAttribute(relationship, "Type", std::string(kRelationshipBase) + type);
    SetAttribute(relationship, "Target", target);
    FRelationshipsChanged = true;
    return id;
}

void WorkbookEdit::AddOverride(const std::string& part, const char* contentType) {
    xmlNode* override = xmlAddChild(ContentTypes().Root(), ContentTypes().New("Override"));
    SetAttribute(override, "PartName", "/" + part);
    SetAttribute(override, "ContentType", contentType);
    FContentTypesChanged = true;
}

Int64 WorkbookEdit::FormatStyle(Int64 base, int kind) {
    // A style already made for this base and kind is reused without touching the styles part.
    if (const auto made = FStyleMade.find({base, kind}); made != FStyleMade.end())
        return made->second;
    xmlNode* root = Styles().Root();
    // The number format, once for each kind.
    Int64 format = 0;
    if (const auto known = FFormatMade.find(kind); known != FFormatMade.end()) {
        format = known->second;
    } else {
        xmlNode* formats = Child(root, "numFmts");
        if (!formats) {
            formats = Styles().New("numFmts");
            // numFmts must be the first child element of the style sheet, so it goes before the
            // first element child, skipping any leading text. An empty root gets it as its only
            // child.
            xmlNode* first = root->children;
            while (first && first->type != XML_ELEMENT_NODE)
                first = first->next;
            first ? xmlAddPrevSibling(first, formats) : xmlAddChild(root, formats);
        }
        // With no numFmt present the new id is 164. With existing ids 164 and 170 it is 171, one
        // past the highest.
        format = 163; // the first number format of a workbook's own
        for (xmlNode* existing : Children(formats, "numFmt")) {
            Int64 id = 0;
            if (ParseNumber(Attribute(existing, "numFmtId"), id))
                format = std::max(format, id);
        }
        ++format;
        // Date and time codes come from the locale's formats through SheetDateFormat. A fixed kind
        // gives "0." followed by kind - 3 zeros.
        const String code = kind == 0 ? FormatSettings.ShortDateFormat
                            : kind == 1
                                ? FormatSettings.LongTimeFormat
                                : FormatSettings.ShortDateFormat + u" " + FormatSettings.LongTimeFormat;
        xmlNode* made = xmlAddChild(formats, Styles().New("numFmt"));
        SetAttribute(made, "numFmtId", std::to_string(format));
        SetAttribute(made, "formatCode",
                     kind >= kFixedKind ? "0." + std::string(size_t(kind - kFixedKind), '0')
                                        : SheetDateFormat(code));
        // count is recomputed from the children, so a wrong count in the file is corrected as
        // well.
        SetAttribute(formats, "count", std::to_string(Children(formats, "numFmt").size()));
        FFormatMade[kind] = format;
    }
    xmlNode* styles = Child(root, "cellXfs");
    if (!styles)
        styles = xmlAddChild(root, Styles().New("cellXfs"));
    const std::vector<xmlNode*> existing = Children(styles, "xf");
    // The made xf copies base's xf whole, keeping its font, fill, border and alignment, and
    // changes only the number format. A base of -1 or one past the list copies the first xf, and
    // an empty list gets a bare xf.
    xmlNode* made = base >= 0 && size_t(base) < existing.size() ? xmlCopyNode(existing[size_t(base)], 1)
                    : existing.empty()                          ? Styles().New("xf")
                                                                : xmlCopyNode(existing[0], 1);
    xmlAddChild(styles, made);
    SetAttribute(made, "numFmtId", std::to_string(format));
    SetAttribute(made, "applyNumberFormat", "1");
    SetAttribute(styles, "count", std::to_string(existing.size() + 1));
    // The new xf is appended, so its index is the old count: after 12 xfs it is 12.
    const Int64 index = Int64(existing.size());
    if (FDateStyles.size() <= size_t(index))
        FDateStyles.resize(size_t(index) + 1, false);
    if (FFixedDecimals.size() <= size_t(index))
        FFixedDecimals.resize(size_t(index) + 1, 0);
    // Recording what the made style shows means a later cell in it passes IsDateStyle or
    // FixedDecimals and gets no further derived style.
    FDateStyles[size_t(index)] = kind < kFixedKind;
    FFixedDecimals[size_t(index)] = Byte(kind >= kFixedKind ? kind - kFixedKind : 0);
    FStylesChanged = true;
    FStyleMade[{base, kind}] = index;
    return index;
}

std::string WorkbookEdit::NewSheetPart() {
    const std::string folder = PartFolder(FSource.workbookPart) + "worksheets/";
    for (Integer n = 1;; ++n) {
        // With sheet1 and sheet2 in the package, the first new part is "xl/worksheets/sheet3.xml"
        // and the next is sheet4, because sheet3 is then in FPartsMade though not yet in the
        // package.
        const std::string part = folder + "sheet" + std::to_string(n) + ".xml";
        if (!FPackage.Has(part) && FPartsMade.insert(part).second)
            return part;
    }
}

void WorkbookEdit::DropCalculationChain() {
    xmlNode* root = Relationships().Root();
    for (xmlNode* relationship : Children(root, "Relationship")) {
        const std::string type = Attribute(relationship, "Type");
        // 10 is the length of "/calcChain". Any type ending so is dropped, whatever its prefix.
        if (type.size() < 10 || type.compare(type.size() - 10, 10, "/calcChain") != 0)
            continue;
        const std::string part =
            ResolvePartTarget(PartFolder(FSource.workbookPart), Attribute(relationship, "Target"));
        // The chain part is removed from the package, and its relationship and its Override entry
        // go with it.
        FRemoved.push_back(part);
        xmlUnlinkNode(relationship);
        xmlFreeNode(relationship);
        FRelationshipsChanged = true;
        // Matched by the same "/"-led part name that AddOverride writes.
        for (xmlNode* override : Children(ContentTypes().Root(), "Override"))
            if (Attribute(override, "PartName") == "/" + part) {
                xmlUnlinkNode(override);
                xmlFreeNode(override);
                FContentTypesChanged = true;
            }
    }
}

// Formulas that read the written cells are recalculated when the workbook is next opened.
void WorkbookEdit::CalculateOnLoad(xmlNode* root) {
    xmlNode* calculation = Child(root, "calcPr");
    if (!calculation) {
        calculation = xmlNewDocNode(root->doc, root->ns, BAD_CAST "calcPr", nullptr);
        // calcPr precedes these elements in the workbook schema, so it goes before the first of
        // them that is present, keeping the order valid. With none present it is appended.
        static const char* const after[] = {"oleSize",        "customWorkbookViews", "pivotCaches",
                                            "smartTagPr",     "smartTagTypes",       "webPublishing",
                                            "fileRecoveryPr", "webPublishObjects",   "extLst"};
        xmlNode* before = nullptr;
        for (xmlNode* child = root->children; child && !before; child = child->next)
            for (const char* name : after)
                if (Named(child, name))
                    before = child;
        before ? xmlAddPrevSibling(before, calculation) : xmlAddChild(root, calculation);
    }
    // An existing calcPr keeps its other settings; only this flag is set.
    SetAttribute(calculation, "fullCalcOnLoad", "1");
}

// ---- A sheet's rewrite -----------------------------------------------------------------------------

class SheetRewrite {
public:
    // One instance rewrites one sheet's XML into FOut, streaming the rows so that only one
    // top-level element or row is expanded at a time.
    SheetRewrite(WorkbookEdit& edit, const TSheetData& sheet, TabSelection selection)
        : FEdit(edit), FSheet(sheet), FSelection(selection) {}
    ~SheetRewrite() {
        if (FReader)
            xmlFreeTextReader(FReader);
    }
    SheetRewrite(const SheetRewrite&) = delete;
    SheetRewrite& operator=(const SheetRewrite&) = delete;

    std::string Run(const std::string& xml);

private:
    int Read() {
        // A negative result is a parse error, 0 is the end of input and 1 means a node was read.
        // Only the error is turned into an exception here.
        const int result = xmlTextReaderRead(FReader);
        if (result < 0)
            EditFail(u"A sheet of the workbook is not XML.");
        return result;
    }
    int Next() {
        // Skips the current node's subtree. Used after an expanded node has been dumped, so the
        // reader does not walk into what was already written.
        const int result = xmlTextReaderNext(FReader);
        if (result < 0)
            EditFail(u"A sheet of the workbook is not XML.");
        return result;
    }
    std::string Name() const { return reinterpret_cast<const char*>(xmlTextReaderConstName(FReader)); }
    xmlNode* Expand() {
        // The subtree built here is owned by the reader and stays valid only until the reader
        // moves past it, so it is edited and dumped before Next.
        xmlNode* node = xmlTextReaderExpand(FReader);
        if (!node)
            EditFail(u"A sheet of the workbook is not XML.");
        return node;
    }
    void Dump(xmlNode* node) {
        const std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), xmlBufferFree);
        // Level 0 and format 0 write the node as it stands, with no indentation added.
        const int written = xmlNodeDump(buffer.get(), node->doc, node, 0, 0);
        if (written >= 0)
            FOut.append(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                        size_t(xmlBufferLength(buffer.get())));
        if (written < 0)
            EditFail(u"A sheet of the workbook could not be written.");
    }
    void StartTag();
    void SheetData();
    void Dimension(xmlNode* dimension);
    void SheetViews(xmlNode* views);
    void EditRow(xmlNode* row, Integer number);
    void NewRows(Integer first, Integer last);
    void Fill(xmlNode* cell, const TSheetCell* value, Int64 style);
    xmlNode* NewElement(const char* name) const { return xmlNewDocNode(FDoc, FNs, BAD_CAST name, nullptr); }
    const TSheetRow* ModelRow(Integer number) const {
        const auto& rows = FSheet.Rows();
        // The model's rows are sorted by row number, so a binary search finds one or answers null.
        const auto it = std::lower_bound(rows.begin(), rows.end(), number,
                                         [](const TSheetRow& row, Integer n) { return row.row < n; });
        return it != rows.end() && it->row == number ? &*it : nullptr;
    }
    bool Touched(Integer row) const {
        // A row counts as touched when any written block spans it, whatever the block's columns.
        // Untouched rows go out as the file has them, apart from dropped shared formulas.
        for (const TCellBlock& block : FSheet.WrittenBlocks())
            if (row >= block.firstRow && row <= block.lastRow)
                return true;
        return false;
    }

    WorkbookEdit& FEdit;
    const TSheetData& FSheet;
    TabSelection FSelection;
    xmlTextReaderPtr FReader = nullptr;
    // The reader's document and the sheet's main namespace, for new rows and cells. (Asking the reader
    // for its document would leave the document to be freed here.)
    xmlDocPtr FDoc = nullptr;
    xmlNs* FNs = nullptr;
    std::set<std::string> FDroppedShared; // shared formulas whose first cell was written over
    std::string FOut;
};

std::string SheetRewrite::Run(const std::string& xml) {
    if (xml.size() > size_t(kMaxWorkbookBytes))
        EditFail(u"A sheet of the workbook is too large.");
    FReader = xmlReaderForMemory(xml.data(), int(xml.size()), "sheet.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!FReader)
        EditFail(u"A sheet of the workbook is not XML.");
    // A fresh declaration is written. The file's own is not copied, because only elements and
    // top-level text are copied.
    FOut = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    int result = Read();
    // Comments, processing instructions and the document type before the root are skipped and not
    // written out.
    while (result == 1 && xmlTextReaderNodeType(FReader) != XML_READER_TYPE_ELEMENT)
        result = Read();
    if (result != 1)
        EditFail(u"A sheet of the workbook is empty.");
    // The qualified name is kept, so the root closes with the same prefix it opened with.
    const std::string root = Name();
    FDoc = xmlTextReaderCurrentNode(FReader)->doc;
    FNs = xmlTextReaderCurrentNode(FReader)->ns;
    StartTag();
    bool sheetData = false;
    if (!xmlTextReaderIsEmptyElement(FReader)) {
        result = Read();
        while (result == 1) {
            const int type = xmlTextReaderNodeType(FReader);
            const int depth = xmlTextReaderDepth(FReader);
            // The root's end tag closes the walk; it is written after the sheetData check below.
            if (type == XML_READER_TYPE_END_ELEMENT && depth == 0)
                break;
            if (type == XML_READER_TYPE_ELEMENT && depth == 1) {
                const xmlChar* local = xmlTextReaderConstLocalName(FReader);
                // sheetData is streamed row by row instead of expanded, since it holds nearly all
                // of a large sheet.
                if (std::strcmp(reinterpret_cast<const char*>(local), "sheetData") == 0) {
                    SheetData();
                    sheetData = true;
                    result = Read();
                    continue;
                }
                xmlNode* node = Expand();
                // Every other top-level child is expanded, adjusted if it is the dimension or the
                // views, and copied whole.
                if (Named(node, "dimension"))
                    Dimension(node);
                else if (Named(node, "sheetViews"))
                    SheetViews(node);
                Dump(node);
                result = Next();
                continue;
            }
            // Text and whitespace between top-level children are copied, escaped again, so the
            // part keeps its layout.
            if (depth == 1 && (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_WHITESPACE ||
                               type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)) {
                const xmlChar* value = xmlTextReaderConstValue(FReader);
                FOut += Escape(value ? reinterpret_cast<const char*>(value) : "");
            }
            result = Read();
        }
        // A 0 before the root's end tag means the document ended early.
        if (result != 1)
            EditFail(u"A sheet of the workbook is not XML.");
    }
    if (!sheetData) {
        // A sheet without cells has no place for them yet; they go at its end.
        FOut += "<sheetData>";
        // Every model row with written cells goes into this new sheetData, which is how a new
        // sheet's blank template receives its cells.
        NewRows(1, kMaxSheetRows);
        FOut += "</sheetData>";
    }
    FOut += "</" + root + ">";
    return std::move(FOut);
}

void SheetRewrite::StartTag() {
    // The root's start tag is rebuilt from its attributes as the reader reports them, with each
    // value escaped again.
    FOut += "<" + Name();
    while (xmlTextReaderMoveToNextAttribute(FReader) == 1) {
        const xmlChar* value = xmlTextReaderConstValue(FReader);
        FOut += " " + Name() + "=\"" + Escape(value ? reinterpret_cast<const char*>(value) : "") + "\"";
    }
    // Returns to the element, so that the emptiness check and Read that follow work from it rather
    // than from its last attribute.
    xmlTextReaderMoveToElement(FReader);
    FOut += ">";
}

// The rows, each parsed alone: a sheet of a million rows never stands whole in memory.
void SheetRewrite::SheetData() {
    const std::string name = Name();
    FOut += "<" + name + ">";
    Integer last = 0;
    if (!xmlTextReaderIsEmptyElement(FReader)) {
        int result = Read();
        while (result == 1) {
            const int type = xmlTextReaderNodeType(FReader);
            const int depth = xmlTextReaderDepth(FReader);
            if (type == XML_READER_TYPE_END_ELEMENT && depth == 1)
                break;
            if (type != XML_READER_TYPE_ELEMENT || depth != 2) {
                result = Read();
                continue;
            }
            xmlNode* node = Expand();
            if (Named(node, "row")) {
                // A row without r follows the one before: after row 7 it is row 8.
                Int64 number = Int64(last) + 1;
                const std::string r = Attribute(node, "r");
                if (!r.empty() && !ParseNumber(r, number))
                    EditFail(u"A sheet of the workbook has a bad row number.");
                // Rows must rise strictly and stay within kMaxSheetRows, because NewRows relies on
                // that order to slip model rows in between the file's rows.
                if (number <= last || number > kMaxSheetRows)
                    EditFail(u"A sheet of the workbook has a bad row number.");
                // With file rows 2 and 5 and a written row 3, reaching row 5 emits NewRows(3, 4),
                // so row 3 goes out before row 5.
                NewRows(last + 1, Integer(number) - 1);
                EditRow(node, Integer(number));
                last = Integer(number);
            }
            // A non-row element among the rows is copied unchanged.
            Dump(node);
            result = Next();
        }
        if (result != 1)
            EditFail(u"A sheet of the workbook is not XML.");
    }
    // Written rows after the file's last row are appended here.
    NewRows(last + 1, kMaxSheetRows);
    FOut += "</" + name + ">";
}

// The dimension covers the written blocks too.
void SheetRewrite::Dimension(xmlNode* dimension) {
    const std::string ref = Attribute(dimension, "ref");
    const size_t colon = ref.find(':');
    TCellBlock block;
    // A ref that cannot be read is left as the file has it.
    if (!ParseCellReference(std::string_view(ref).substr(0, colon), block.firstRow, block.firstCol))
        return;
    if (colon == std::string::npos) {
        block.lastRow = block.firstRow;
        block.lastCol = block.firstCol;
    } else if (!ParseCellReference(std::string_view(ref).substr(colon + 1), block.lastRow, block.lastCol)) {
        return;
    }
    // The ref "A1:C5" with a written block B4:F8 becomes "A1:F8".
    for (const TCellBlock& written : FSheet.WrittenBlocks()) {
        block.firstRow = std::min(block.firstRow, written.firstRow);
        block.firstCol = std::min(block.firstCol, written.firstCol);
        block.lastRow = std::max(block.lastRow, written.lastRow);
        block.lastCol = std::max(block.lastCol, written.lastCol);
    }
    SetAttribute(dimension, "ref",
                 CellName(block.firstRow, block.firstCol) + ":" + CellName(block.lastRow, block.lastCol));
}

// Only the active sheet is selected, so that the sheets are not grouped when the workbook opens.
void SheetRewrite::SheetViews(xmlNode* views) {
    // Only the first sheetView is adjusted.
    xmlNode* view = Child(views, "sheetView");
    if (!view || FSelection == TabSelection::Keep)
        return;
    if (FSelection == TabSelection::Select)
        SetAttribute(view, "tabSelected", "1");
    else
        xmlUnsetProp(view, BAD_CAST "tabSelected");
}

// Rows the file lacks that the written blocks give cells.
void SheetRewrite::NewRows(Integer first, Integer last) {
    const auto& rows = FSheet.Rows();
    auto it = std::lower_bound(rows.begin(), rows.end(), first,
                               [](const TSheetRow& row, Integer n) { return row.row < n; });
    for (; it != rows.end() && it->row <= last; ++it) {
        // The row element is made only once a written cell needs it. It is never attached to the
        // document, so the holder frees it after the dump.
        std::unique_ptr<xmlNode, void (*)(xmlNode*)> row(nullptr, xmlFreeNode);
        for (const TSheetCell& cell : it->cells) {
            // Only cells inside a written block go out.
            if (!FSheet.Written(it->row, cell.Col()))
                continue;
            if (!row) {
                row.reset(NewElement("row"));
                SetAttribute(row.get(), "r", std::to_string(it->row));
            }
            xmlNode* made = xmlAddChild(row.get(), NewElement("c"));
            SetAttribute(made, "r", CellName(it->row, cell.Col()));
            // A style of -1 leaves the cell without s, unless Fill makes a date or fixed-decimals
            // style, which then copies the first xf.
            Fill(made, &cell, -1);
        }
        if (row)
            Dump(row.get());
    }
}

void SheetRewrite::EditRow(xmlNode* row, Integer number) {
    // r is set even where the file gave none, since the rows Run slips in would otherwise change
    // the numbering.
    SetAttribute(row, "r", std::to_string(number));
    const bool touched = Touched(number);
    // A row neither touched nor holding cells that follow a dropped shared formula needs nothing
    // beyond its number.
    if (!touched && FDroppedShared.empty())
        return;
    const TSheetRow* model = ModelRow(number);
    std::vector<std::pair<Integer, xmlNode*>> cells; // the row's cells left in the file, by column
    Integer col = 0;
    for (xmlNode* cell = row->children; cell;) {
        xmlNode* next = cell->next;
        if (!Named(cell, "c")) {
            cell = next;
            continue;
        }
        Integer cellRow = number;
        const std::string reference = Attribute(cell, "r");
        // A cell without r takes the next column: after "C7" it is column 4.
        if (reference.empty())
            ++col;
        else if (!ParseCellReference(reference, cellRow, col))
            EditFail(u"A sheet of the workbook has a bad cell reference.");
        xmlNode* formula = Child(cell, "f");
        if (touched && FSheet.Written(number, col)) {
            // A shared formula whose first cell is written over leaves its other cells without one.
            if (formula) {
                // Only the anchor of a shared formula carries ref. Its si is recorded so that the
                // cells sharing it, met later in this row or in later rows, lose their formula.
                if (Attribute(formula, "t") == "shared" && !Attribute(formula, "ref").empty())
                    FDroppedShared.insert(Attribute(formula, "si"));
                FEdit.FormulaRemoved();
            }
            Int64 style = -1;
            // A missing or unreadable s gives -1, which means no style.
            if (!ParseNumber(Attribute(cell, "s"), style))
                style = -1;
            const TSheetCell* value = nullptr;
            if (model) {
                const auto it = std::lower_bound(model->cells.begin(), model->cells.end(), col,
                                                 [](const TSheetCell& c, Integer n) { return c.Col() < n; });
                if (it != model->cells.end() && it->Col() == col)
                    value = &*it;
            }
            // A written cell with neither a value nor a style is removed. With a style it stays as
            // an empty cell that keeps its formatting.
            if (!value && style < 0) {
                xmlUnlinkNode(cell);
                xmlFreeNode(cell);
                cell = next;
                continue;
            }
            Fill(cell, value, style);
        } else if (formula && Attribute(formula, "t") == "shared" &&
                   FDroppedShared.count(Attribute(formula, "si"))) {
            // The cell keeps its cached value, but it no longer names a formula whose anchor has
            // been overwritten.
            xmlUnlinkNode(formula);
            xmlFreeNode(formula);
            FEdit.FormulaRemoved();
        }
        if (touched)
            SetAttribute(cell, "r", CellName(number, col)); // cells may go in before it
        cells.emplace_back(col, cell);
        cell = next;
    }
    if (!touched)
        return;
    xmlUnsetProp(row, BAD_CAST "spans"); // a hint of the columns used, which may have grown
    if (!model)
        return;
    // Written cells the file did not have go in among the others, in column order.
    size_t at = 0;
    // The kept cells and the model's cells are both in column order, so one pass with `at` places
    // each cell. With file cells in columns 1 and 4 and a written column 2, the new cell goes
    // before column 4; a written cell the file already had was filled above and is skipped.
    for (const TSheetCell& value : model->cells) {
        if (!FSheet.Written(number, value.Col()))
            continue;
        while (at < cells.size() && cells[at].first < value.Col())
            ++at;
        if (at < cells.size() && cells[at].first == value.Col())
            continue;
        xmlNode* made = NewElement("c");
        if (at < cells.size())
            xmlAddPrevSibling(cells[at].second, made);
        else if (!cells.empty())
            xmlAddNextSibling(cells.back().second, made);
        else
            xmlAddChild(row, made);
        SetAttribute(made, "r", CellName(number, value.Col()));
        Fill(made, &value, -1);
    }
}

// Gives a cell a new value (none for null), keeping its style; a date in a style that shows no dates
// takes a date style made from it, and a number with fixed decimals one showing its decimals.
void SheetRewrite::Fill(xmlNode* cell, const TSheetCell* value, Int64 style) {
    // Every child is removed, clearing the old value, formula and inline text.
    while (cell->children) {
        xmlNode* child = cell->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    // These attributes are dropped along with the old value; t is set again below when the new
    // value needs one.
    for (const char* name : {"t", "cm", "vm", "ph"})
        xmlUnsetProp(cell, BAD_CAST name);
    if (!value)
        return;
    std::string text;
    switch (value->Type()) {
    case varDate: {
        const double date = value->Number();
        // 45000.0 gives kind 0 (date), 0.5 gives 1 (time) and 45000.5 gives 2 (both).
        const int kind = std::trunc(date) == date ? 0 : std::trunc(date) == 0 ? 1 : 2;
        // A style that already shows dates is kept, so a date cell keeps the file's date format.
        if (!FEdit.IsDateStyle(style))
            style = FEdit.FormatStyle(style, kind);
        // A date is stored as a plain number without t; its style makes it show as a date.
        text = NumberText(date);
        break;
    }
    case varBoolean:
        SetAttribute(cell, "t", "b");
        text = value->Boolean() ? "1" : "0";
        break;
    case varError:
        SetAttribute(cell, "t", "e");
        text = ErrorName(value->ErrorCode());
        break;
    case varUString: {
        // The length is counted in UTF-16 units.
        if (value->Text().size() > kMaxCellText)
            EditFail(u"String exceeds Excel's limit of 32,767 characters.");
        // An inline string leaves the shared-strings part untouched.
        SetAttribute(cell, "t", "inlineStr");
        xmlNode* inlineText = xmlAddChild(cell, xmlNewDocNode(cell->doc, cell->ns, BAD_CAST "is", nullptr));
        xmlNode* t =
            xmlNewTextChild(inlineText, cell->ns, BAD_CAST "t", BAD_CAST CellText(value->Text()).c_str());
        // xml:space="preserve" keeps leading and trailing blanks when the text is read back.
        xmlNodeSetSpacePreserve(t, 1);
        break;
    }
    default:
        if (!std::isfinite(value->Number())) {
            SetAttribute(cell, "t", "e"); // the file form has no such number
            text = ErrorName(kErrorNum);
        } else {
            // A number typed with fixed decimals ("12.50") takes a style showing them, made from its own.
            const Byte decimals = value->Decimals();
            // "12.50", with 2 decimals, in a style without "0.00" takes kind 5; a style that
            // already shows 2 decimals is kept.
            if (decimals > 0 && FEdit.FixedDecimals(style) != decimals)
                style = FEdit.FormatStyle(style, WorkbookEdit::kFixedKind + decimals);
            text = NumberText(value->Number());
        }
        break;
    }
    if (style >= 0)
        SetAttribute(cell, "s", std::to_string(style));
    // A string has no v; its text is in the is element.
    if (!text.empty())
        xmlNewTextChild(cell, cell->ns, BAD_CAST "v", BAD_CAST text.c_str());
}

std::string WorkbookEdit::RewriteSheet(const std::string& xml, const TSheetData& sheet,
                                       TabSelection selection) {
    return SheetRewrite(*this, sheet, selection).Run(xml);
}

// ---- The workbook ----------------------------------------------------------------------------------

std::string WorkbookEdit::Bytes() {
    // The workbook part is parsed whole and edited as a tree; it is written back only if
    // bookChanged.
    XmlTree book(Read(FSource.workbookPart));
    xmlNode* root = book.Root();
    xmlNode* sheetsNode = Child(root, "sheets");
    if (!sheetsNode)
        EditFail(u"The workbook names no sheets.");
    bool bookChanged = false;

    // The file's sheets by part, in their order.
    std::map<std::string, std::string> partById;
    // Maps each relationship id to a resolved part name: from folder "xl/", the target
    // "worksheets/sheet1.xml" names "xl/worksheets/sheet1.xml".
    for (xmlNode* relationship : Children(Relationships().Root(), "Relationship"))
        partById[Attribute(relationship, "Id")] =
            ResolvePartTarget(PartFolder(FSource.workbookPart), Attribute(relationship, "Target"));
    const std::vector<xmlNode*> original = Children(sheetsNode, "sheet");
    std::map<std::string, size_t> indexByPart;
    Int64 lastSheetId = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        // Each sheet's position in the file, keyed by part, is how a model sheet finds its element
        // through SourcePart.
        indexByPart[partById[RelationshipId(original[i])]] = i;
        Int64 id = 0;
        if (ParseNumber(Attribute(original[i], "sheetId"), id))
            lastSheetId = std::max(lastSheetId, id);
    }
    xmlNs* relationshipsNs = nullptr;
    // The namespace object of the first sheet's r:id is reused, so new sheet elements use the
    // file's own prefix.
    for (xmlAttr* attribute = original.empty() ? nullptr : original[0]->properties; attribute;
         attribute = attribute->next)
        if (attribute->ns && std::strcmp(reinterpret_cast<const char*>(attribute->name), "id") == 0)
            relationshipsNs = attribute->ns;
    if (!relationshipsNs)
        relationshipsNs = xmlNewNs(root, BAD_CAST kRelationshipsNs, BAD_CAST "r");

    // The sheets in the model's order: names as the model has them, new ones made.
    const auto& sheets = FWorkbook.sheets;
    const TSheetData* active = sheets[FWorkbook.activeSheet].get();
    const std::string fileActivePart = FSource.activeSheet < original.size()
                                           ? partById[RelationshipId(original[FSource.activeSheet])]
                                           : std::string();
    // A change of active sheet is judged by part, so reordering that keeps the same sheet active
    // changes no tab selection even if its index moved.
    const bool activeChanged = active->SourcePart() != fileActivePart;
    std::vector<xmlNode*> ordered;
    std::vector<Integer> newIndex(original.size(), -1);
    bool written = false;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const TSheetData& sheet = *sheets[i];
        written |= !sheet.WrittenBlocks().empty();
        const std::string name = StringToUtf8(sheet.Name());
        if (!sheet.SourcePart().empty()) {
            const auto found = indexByPart.find(sheet.SourcePart());
            if (found == indexByPart.end())
                EditFail(u"A sheet of the workbook is missing from it.");
            xmlNode* element = original[found->second];
            newIndex[found->second] = Integer(i);
            if (Attribute(element, "name") != name) {
                SetAttribute(element, "name", name);
                bookChanged = true;
            }
            ordered.push_back(element);
            const bool select = activeChanged && &sheet == active;
            const bool unselect = activeChanged && sheet.SourcePart() == fileActivePart;
            // A sheet neither written nor changing selection is not Put, so the package copies its
            // part as stored.
            if (!sheet.WrittenBlocks().empty() || select || unselect)
                Put(sheet.SourcePart(), RewriteSheet(Read(sheet.SourcePart()), sheet,
                                                     select     ? TabSelection::Select
                                                     : unselect ? TabSelection::Unselect
                                                                : TabSelection::Keep));
            continue;
        }
        // A sheet added since the file was read gets a new part, relationship, content type and
        // sheet element.
        const std::string part = NewSheetPart();
        const std::string id =
            AddRelationship("worksheet", part.substr(PartFolder(FSource.workbookPart).size()));
        AddOverride(part, kWorksheetContentType);
        xmlNode* element =
            xmlAddChild(sheetsNode, xmlNewDocNode(root->doc, sheetsNode->ns, BAD_CAST "sheet", nullptr));
        SetAttribute(element, "name", name);
        // The new sheetId is one past the highest the file used, so ids stay unique even where the
        // file's ids have gaps.
        SetAttribute(element, "sheetId", std::to_string(++lastSheetId));
        xmlSetNsProp(element, relationshipsNs, BAD_CAST "id", BAD_CAST id.c_str());
        ordered.push_back(element);
        const std::string mainNs = root->ns ? reinterpret_cast<const char*>(root->ns->href) : "";
        // A blank worksheet in the workbook's main namespace goes through the same rewrite, whose
        // Run adds the written cells.
        const std::string empty =
            "<worksheet xmlns=\"" + Escape(mainNs) +
            "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetData/></worksheet>";
        Put(part, RewriteSheet(empty, sheet, &sheet == active ? TabSelection::Select : TabSelection::Keep));
        bookChanged = true;
    }
    if (ordered != original) {
        // Moving each element to the end in turn leaves the sheet elements in the model's order.
        for (xmlNode* element : ordered) {
            xmlUnlinkNode(element);
            xmlAddChild(sheetsNode, element);
        }
        bookChanged = true;
    }

    // Names that belong to a sheet follow it to its new place.
    if (xmlNode* names = Child(root, "definedNames"))
        for (xmlNode* name : Children(names, "definedName")) {
            // A name scoped to the sheet at file position k follows it: if that sheet moved from 0
            // to 2, localSheetId "0" becomes "2". Unreadable and unchanged scopes are left alone.
            Int64 local = 0;
            if (!ParseNumber(Attribute(name, "localSheetId"), local) || local < 0 ||
                size_t(local) >= newIndex.size() || newIndex[size_t(local)] == Integer(local))
                continue;
            SetAttribute(name, "localSheetId", std::to_string(newIndex[size_t(local)]));
            bookChanged = true;
        }

    if (FWorkbook.activeSheet != FSource.activeSheet || activeChanged) {
        xmlNode* views = Child(root, "bookViews");
        // bookViews precedes sheets in the schema, so a missing one is made just before them.
        if (!views)
            views = xmlAddPrevSibling(sheetsNode,
                                      xmlNewDocNode(root->doc, root->ns, BAD_CAST "bookViews", nullptr));
        xmlNode* view = Child(views, "workbookView");
        if (!view)
            view = xmlAddChild(views, xmlNewDocNode(root->doc, root->ns, BAD_CAST "workbookView", nullptr));
        SetAttribute(view, "activeTab", std::to_string(FWorkbook.activeSheet));
        bookChanged = true;
    }
    // Any written sheet makes formulas recalculate on load, because their cached results may read
    // cells that changed.
    if (written) {
        CalculateOnLoad(root);
        bookChanged = true;
    }
    // This must follow the sheet rewrites, since they set FFormulaRemoved while rewriting rows.
    if (FFormulaRemoved)
        DropCalculationChain(); // it would name cells that hold no formula now

    // The shared parts are put last, because the sheet rewrites, the new sheets and the dropped
    // chain may each have changed them.
    if (bookChanged)
        Put(FSource.workbookPart, book.Bytes());
    if (FRelationshipsChanged)
        Put(RelationshipsPart(FSource.workbookPart), Relationships().Bytes());
    if (FContentTypesChanged)
        Put("[Content_Types].xml", ContentTypes().Bytes());
    if (FStylesChanged)
        Put(FStylesPart, Styles().Bytes());
    // The package builds the file from its stored parts, overlaid with the replaced, added and
    // removed parts.
    return FPackage.Write(FReplaced, FAdded, FRemoved);
}

} // namespace

std::string EditedWorkbookBytes(const TWorkbookData& workbook) {
    // The workbook must have been opened from a file (source not null), and activeSheet must index
    // one of its sheets.
    return WorkbookEdit(workbook).Bytes();
}

} // namespace servers
