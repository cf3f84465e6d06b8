// Documents as .docx files: a new document's model written as WordprocessingML through libxml2's writer
// into a zip container made in memory by minizip, saved through a temporary file that replaces the target
// only once complete; and such files read back (paragraphs, their alignment, tables and bookmarks), their
// tree and package kept for saving them again (DocumentTree.cpp).
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/framework/ComObj.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/servers/DocumentPrivate.h"
#include "platform/servers/Package.h"
#include "platform/servers/XmlPrivate.h"
#include "platform/servers/ZipMemory.h"

namespace servers {

// The source each EOleException raised by DocxFail carries.
const Char* const kDocxSource = u"Document";
// Elements are matched by this namespace URI, not by their prefix, so files that bind
// WordprocessingML to a prefix other than "w" read the same way.
const char* const kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kDocumentPart = "word/document.xml";

void DocxFail(const String& message) {
    throw EOleException(message, kDispEException, kDocxSource);
}

// Only an element in the WordprocessingML namespace with exactly this local name matches; an
// element with no namespace never does.
bool IsWord(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kWordNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string WordAttribute(const xmlNode* node, const char* name) {
    return TakeXmlText(xmlGetNsProp(node, BAD_CAST name, BAD_CAST kWordNamespace));
}

// Values not listed here, "left", "start" and an empty or missing value included, read as left.
Integer AlignmentOf(const std::string& value) {
    if (value == "center")
        return kAlignCenter;
    if (value == "right" || value == "end")
        return kAlignRight;
    if (value == "both" || value == "distribute")
        return kAlignJustify;
    return kAlignLeft;
}

// Sorts a child of a paragraph by the part it plays in the paragraph's text; Runs and TextLength
// both use the sorting, so reading and measuring count positions the same way.
TDocContent ContentOf(const xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE)
        return TDocContent::Skip;
    if (IsWord(node, "pPr"))
        return TDocContent::Properties;
    if (IsWord(node, "t"))
        return TDocContent::Text;
    if (IsWord(node, "tab"))
        return TDocContent::Tab;
    if (IsWord(node, "br") || IsWord(node, "cr"))
        return TDocContent::Break;
    if (IsWord(node, "bookmarkStart") || IsWord(node, "bookmarkEnd"))
        return TDocContent::Bookmark;
    // Properties of every kind (run, section, content control ...) hold no text of the paragraph.
    const size_t length = std::strlen(reinterpret_cast<const char*>(node->name));
    const bool properties =
        length > 2 && std::strcmp(reinterpret_cast<const char*>(node->name) + length - 2, "Pr") == 0;
    if ((properties && node->ns && IsWord(node, reinterpret_cast<const char*>(node->name))) ||
        IsWord(node, "delText") || IsWord(node, "instrText") || IsWord(node, "drawing") ||
        IsWord(node, "pict") || IsWord(node, "del"))
        return TDocContent::Skip;
    // Anything else is descended into, elements of other namespaces included: runs, hyperlinks,
    // smart tags and insertions hold their text further down.
    return TDocContent::Container;
}

// The model keeps "\r" as the paragraph break inside a cell's text, so carriage returns, line
// feeds and "\a" found in w:t are dropped to keep its positions right.
String TextOf(const xmlNode* node) {
    const String text = Utf8ToString(TakeXmlText(xmlNodeGetContent(node)));
    String kept;
    kept.reserve(text.size());
    for (Char c : text)
        if (c != u'\r' && c != u'\n' && c != u'\a')
            kept += c;
    return kept;
}

// The number of model positions a node's text takes, worked out as Runs would: text length, one
// for a tab or break, the sum of the children for containers, and nothing for properties,
// bookmarks and skipped content. The paragraph mark is not included.
Int64 TextLength(const xmlNode* node) {
    switch (ContentOf(node)) {
    case TDocContent::Text:
        return Int64(TextOf(node).size());
    case TDocContent::Tab:
    case TDocContent::Break:
        return 1;
    case TDocContent::Container: {
        Int64 length = 0;
        for (const xmlNode* child = node->children; child; child = child->next)
            length += TextLength(child);
        return length;
    }
    default:
        return 0;
    }
}

namespace {

bool IsSurrogate(Char c) {
    return c >= 0xD800 && c < 0xE000;
}

} // namespace

// A high surrogate counts only when a low one follows it, and a low surrogate on its own never
// counts. Otherwise only characters from 0x20 up, 0xFFFE and 0xFFFF excepted, pass; tab and line
// breaks fail here, and the writer handles them before calling this.
bool XmlCharacter(StringView text, size_t i) {
    const Char c = text[i];
    if (IsSurrogate(c))
        return c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    return c >= 0x20 && c != 0xFFFE && c != 0xFFFF;
}

namespace {

[[noreturn]] void DocxDamaged(const String& fileName, const String& detail) {
    DocxFail(u"The file \"" + fileName + u"\" is not a document or is damaged (" + detail + u").");
}

// ---- Writing ---------------------------------------------------------------------------------------

const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// The root relationship naming word/document.xml as the main document; with kContentTypes it is
// the package frame WriteDocx adds around a new document's part.
const char* const kPackageRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

// WordprocessingML for the model, bookmarks placed at their positions.
class DocxWriter {
public:
    // Each bookmark gives a start event and an end event. The end is placed at no less than the
    // start, so an end is never written before its own start. The XML is written into a memory
    // buffer.
    explicit DocxWriter(const TDocModel& model) : FModel(model) {
        for (size_t i = 0; i < model.Bookmarks().size(); ++i) {
            FEvents.push_back({model.Bookmarks()[i].start, true, i});
            FEvents.push_back({std::max(model.Bookmarks()[i].start, model.Bookmarks()[i].end), false, i});
        }
        SortEvents(FEvents);
        FBuffer = xmlBufferCreate();
        FWriter = xmlNewTextWriterMemory(FBuffer, 0);
    }
    // Writes only one table, as it stands at position start, with the bookmark ends in it.
    DocxWriter(const TDocModel& model, Int64 start, std::vector<TBookmarkEvent> events, size_t idBase)
        : FModel(model), FEvents(std::move(events)), FPos(start), FIdBase(idBase), FTableOnly(true) {
        // The caller supplies the events, and FPos starts at the table's place, so the events
        // compare against document positions; written w:id values are offset by idBase.
        SortEvents(FEvents);
        FBuffer = xmlBufferCreate();
        FWriter = xmlNewTextWriterMemory(FBuffer, 0);
    }
    // FWriter is null once Finish has run, so it is freed here only when Finish never ran.
    ~DocxWriter() {
        if (FWriter)
            xmlFreeTextWriter(FWriter);
        xmlBufferFree(FBuffer);
    }
    DocxWriter(const DocxWriter&) = delete;
    DocxWriter& operator=(const DocxWriter&) = delete;

    // Events are ordered by position, and at the same position starts come before ends.
    // stable_sort keeps the bookmarks' own order otherwise, so an empty bookmark at 5 gives its
    // start and then its end.
    static void SortEvents(std::vector<TBookmarkEvent>& events) {
        std::stable_sort(events.begin(), events.end(), [](const TBookmarkEvent& a, const TBookmarkEvent& b) {
            return a.pos != b.pos ? a.pos < b.pos : a.start && !b.start;
        });
    }

    // Gives a bare w:tbl fragment with no XML declaration; declarePrefix puts xmlns:w on the table
    // itself so that the fragment parses on its own.
    std::string WriteTable(const TDocTable& table, bool declarePrefix) {
        FDeclarePrefix = declarePrefix;
        Table(table);
        return Finish();
    }

    std::string Write() {
        Check(xmlTextWriterStartDocument(FWriter, "1.0", "UTF-8", "yes"));
        Check(xmlTextWriterStartElement(FWriter, BAD_CAST "w:document"));
        Check(xmlTextWriterWriteAttribute(FWriter, BAD_CAST "xmlns:w", BAD_CAST kWordNamespace));
        Start("w:body");
        const auto& blocks = FModel.Blocks();
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (const auto* paragraph = std::get_if<TDocParagraph>(&blocks[i]))
                Paragraphs(*paragraph, i + 1 == blocks.size());
            else
                Table(*std::get<std::shared_ptr<TDocTable>>(blocks[i]));
        }
        // The section properties go after every block, as the body's last child.
        Start("w:sectPr");
        Start("w:pgSz");
        Attribute("w:w", "11906");
        Attribute("w:h", "16838");
        End();
        Start("w:pgMar");
        for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
            Attribute(side, "1440");
        End();
        End();
        End(); // body
        End(); // document
        Check(xmlTextWriterEndDocument(FWriter));
        return Finish();
    }

private:
    // The writer is flushed, freed and nulled before the buffer is copied, so that the destructor
    // does not free it again; a writer yields its text once.
    std::string Finish() {
        Check(xmlTextWriterFlush(FWriter));
        xmlFreeTextWriter(FWriter);
        FWriter = nullptr;
        return std::string(reinterpret_cast<const char*>(xmlBufferContent(FBuffer)),
                           size_t(xmlBufferLength(FBuffer)));
    }

    // libxml2's writer calls return a negative number on failure, and any such failure ends the
    // save.
    void Check(int result) {
        if (result < 0)
            DocxFail(u"The document could not be written.");
    }
    void Start(const char* name) { Check(xmlTextWriterStartElement(FWriter, BAD_CAST name)); }
    void End() { Check(xmlTextWriterEndElement(FWriter)); }
    void Attribute(const char* name, const std::string& value) {
        Check(xmlTextWriterWriteAttribute(FWriter, BAD_CAST name, BAD_CAST value.c_str()));
    }
    void Empty(const char* name) {
        Start(name);
        End();
    }

    // The bookmark starts and ends due at the current position (all that remain, at the very end).
    void Bookmarks(bool all = false) {
        // The loop writes every event whose position has been reached, or all that remain when all
        // is set. For example, with FPos at 3, events at 2 and 3 are written, and one at 4 waits.
        while (FNextEvent < FEvents.size() && (all || FEvents[FNextEvent].pos <= FPos)) {
            const TBookmarkEvent& event = FEvents[FNextEvent++];
            Start(event.start ? "w:bookmarkStart" : "w:bookmarkEnd");
            Attribute("w:id", std::to_string(FIdBase + event.index));
            if (event.start)
                Attribute("w:name", StringToUtf8(FModel.Bookmarks()[event.index].name));
            End();
        }
    }

    // The pending text is written as one run; xml:space="preserve" keeps its leading and trailing
    // spaces. Nothing is written when there is no pending text.
    void Run() {
        if (FRun.empty())
            return;
        Start("w:r");
        Start("w:t");
        Attribute("xml:space", "preserve");
        Check(xmlTextWriterWriteString(FWriter, BAD_CAST StringToUtf8(FRun).c_str()));
        End();
        End();
        FRun.clear();
    }

    void OpenParagraph(Integer alignment) {
        Start("w:p");
        static const char* const names[] = {"left", "center", "right", "both"};
        // names is indexed by the alignment value itself; left alignment is the default, so it
        // gets no w:pPr at all.
        if (alignment > kAlignLeft && alignment <= kAlignJustify) {
            Start("w:pPr");
            Start("w:jc");
            Attribute("w:val", names[alignment]);
            End();
            End();
        }
    }

    // One paragraph of the body, or a cell's paragraphs separated by "\r".
    void Paragraphs(const TDocParagraph& paragraph, bool last) {
        // FPos advances one for every character read, the ones left out included, so bookmark
        // positions keep matching the model's positions.
        OpenParagraph(paragraph.alignment);
        const String& text = paragraph.text;
        for (size_t i = 0; i < text.size(); ++i) {
            const Char c = text[i];
            // Before the character at FPos is written, the pending run is closed and the due
            // events are written, so a bookmark starting at 3 lands between characters 2 and 3.
            if (FNextEvent < FEvents.size() && FEvents[FNextEvent].pos <= FPos) {
                Run();
                Bookmarks();
            }
            ++FPos;
            // A "\r" inside the text ends the XML paragraph and opens another one, which takes the
            // same alignment: all paragraphs of a cell share the cell's alignment.
            if (c == u'\r') {
                Run();
                End();
                OpenParagraph(paragraph.alignment);
            } else if (c == u'\t' || c == u'\v') {
                Run();
                Start("w:r");
                Empty(c == u'\t' ? "w:tab" : "w:br");
                End();
            } else if (XmlCharacter(text, i)) {
                // A surrogate pair goes in whole; half of one, like the other control characters,
                // has no place in XML and is left out.
                FRun += c;
                // The low half of a surrogate pair is appended at once and counted as a position
                // of its own too.
                if (IsSurrogate(c)) {
                    FRun += text[++i];
                    ++FPos;
                }
            }
        }
        // Events due at the paragraph mark's position are written inside the paragraph, before it
        // closes.
        Run();
        Bookmarks(last);
        ++FPos; // the paragraph or cell mark
        End();
    }

    void Table(const TDocTable& table) {
        Start("w:tbl");
        // Only a table written alone declares the prefix; inside Write the document element
        // already does.
        if (FDeclarePrefix)
            Attribute("xmlns:w", kWordNamespace);
        Start("w:tblPr");
        Start("w:tblW");
        Attribute("w:w", "0");
        Attribute("w:type", "auto");
        End();
        Start("w:tblBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
            Start(side);
            Attribute("w:val", "single");
            Attribute("w:sz", "4");
            Attribute("w:space", "0");
            Attribute("w:color", "auto");
            End();
        }
        End();
        End();
        // The columns share the text width of the page.
        const std::string width = std::to_string(std::max<Integer>(1, 9026 / table.cols));
        Start("w:tblGrid");
        for (Integer c = 0; c < table.cols; ++c) {
            Start("w:gridCol");
            Attribute("w:w", width);
            End();
        }
        End();
        for (Integer r = 0; r < table.rows; ++r) {
            Start("w:tr");
            for (Integer c = 0; c < table.cols; ++c) {
                Start("w:tc");
                Start("w:tcPr");
                Start("w:tcW");
                Attribute("w:w", width);
                Attribute("w:type", "dxa");
                End();
                End();
                // A table written alone keeps every bookmark end in it, the last ones in its last cell.
                Paragraphs(table.Cell(r, c), FTableOnly && r + 1 == table.rows && c + 1 == table.cols);
                End();
            }
            End();
            ++FPos; // the end-of-row mark
        }
        End();
    }

    // A reference to the model, which must outlive the writer.
    const TDocModel& FModel;
    std::vector<TBookmarkEvent> FEvents;
    // The index of the first event not yet written; FEvents is sorted, so events before it are
    // done.
    size_t FNextEvent = 0;
    Int64 FPos = 0;
    size_t FIdBase = 0;
    bool FTableOnly = false;
    bool FDeclarePrefix = false;
    // Text gathered for the current run, written by Run when something else must come between.
    String FRun;
    xmlBufferPtr FBuffer = nullptr;
    xmlTextWriterPtr FWriter = nullptr;
};

// Turns a zip part that failed to go in into the save's own failure.
void AddPart(zipFile zip, const char* name, const std::string& bytes) {
    if (!AddZipPart(zip, name, bytes))
        DocxFail(u"The document could not be packed.");
}

// ---- Reading ---------------------------------------------------------------------------------------

// Reads the model from the main part's body, and records in the tree where each of its blocks, cells and
// bookmarks stands.
class DocxReader {
public:
    // Positions are counted here exactly as the writer counts them: each character, one for each
    // tab or break, and one for each paragraph mark, cell mark and row mark.
    DocxReader(TDocModel& model, TDocTree& tree) : FModel(model), FTree(tree) {}

    void Body(xmlNode* body) {
        auto& blocks = FModel.Blocks();
        blocks.clear();
        BlocksIn(body);
        // The body always ends with a paragraph in the model. The tree gets an empty entry
        // alongside it, so the model's blocks and the tree's blocks stay one for one, index by
        // index.
        if (blocks.empty() || !std::holds_alternative<TDocParagraph>(blocks.back())) {
            blocks.emplace_back(TDocParagraph{});
            FTree.Blocks().emplace_back(); // the file has no such paragraph until one is needed
        }
        // Bookmarks that were started but never ended become empty bookmarks at their start, with
        // no end node in the tree; they come in the map's order, by id compared as text.
        for (auto& [id, bookmark] : FOpen) {
            FModel.Bookmarks().push_back({bookmark.name, bookmark.start, bookmark.start});
            FTree.Bookmarks().push_back({bookmark.node, nullptr, false});
        }
    }

private:
    // Content controls, custom XML and insertions are descended into, so their paragraphs and
    // tables become body blocks. Any other element, sectPr for one, adds no block and no
    // positions.
    void BlocksIn(xmlNode* parent) {
        for (xmlNode* node = parent->children; node; node = node->next) {
            if (IsWord(node, "p")) {
                TDocParagraph paragraph;
                Runs(node, paragraph);
                // One position for the paragraph mark, after the paragraph's text.
                FPos += 1;
                FModel.Blocks().emplace_back(std::move(paragraph));
                FTree.Blocks().push_back({node});
            } else if (IsWord(node, "tbl")) {
                Table(node);
            } else if (IsWord(node, "bookmarkStart") || IsWord(node, "bookmarkEnd")) {
                Bookmark(node);
            } else if (IsWord(node, "sdt") || IsWord(node, "sdtContent") || IsWord(node, "customXml") ||
                       IsWord(node, "ins")) {
                BlocksIn(node);
            }
        }
    }

    // Every id is handed to the tree, the ignored ones included. A start with an empty name is
    // ignored, and a start with an id already open replaces the earlier one. An end whose start
    // was never seen is ignored. Model and tree bookmarks are added together, so their indices
    // match.
    void Bookmark(xmlNode* node) {
        const std::string id = WordAttribute(node, "id");
        FTree.NoteBookmarkId(id);
        if (IsWord(node, "bookmarkStart")) {
            const String name = Utf8ToString(WordAttribute(node, "name"));
            if (!name.empty())
                FOpen[id] = {name, FPos, node};
            return;
        }
        const auto it = FOpen.find(id);
        if (it == FOpen.end())
            return;
        FModel.Bookmarks().push_back({it->second.name, it->second.start, FPos});
        FTree.Bookmarks().push_back({it->second.node, node, false});
        FOpen.erase(it);
    }

    // The text of a paragraph's runs, in document order; FPos follows it.
    void Runs(xmlNode* parent, TDocParagraph& paragraph) {
        for (xmlNode* node = parent->children; node; node = node->next) {
            switch (ContentOf(node)) {
            case TDocContent::Properties:
                // A jc inside pPr sets the alignment; when there are several, the last one wins.
                for (const xmlNode* property = node->children; property; property = property->next)
                    if (IsWord(property, "jc"))
                        paragraph.alignment = AlignmentOf(WordAttribute(property, "val"));
                break;
            case TDocContent::Text: {
                const String text = TextOf(node);
                paragraph.text += text;
                // The filtered text is counted, so FPos matches what the model holds.
                FPos += Int64(text.size());
                break;
            }
            case TDocContent::Tab:
                paragraph.text += u'\t';
                ++FPos;
                break;
            case TDocContent::Break:
                paragraph.text += u'\v';
                ++FPos;
                break;
            case TDocContent::Bookmark:
                Bookmark(node);
                break;
            case TDocContent::Container:
                Runs(node, paragraph); // runs, hyperlinks, fields and inserted text hold runs
                break;
            case TDocContent::Skip:
                break;
            }
        }
    }

    // A cell's paragraphs, nested tables' text among them, as one text with "\r" between paragraphs.
    void CellContent(xmlNode* parent, TDocParagraph& cell, TTreeCell& treeCell) {
        // Each further paragraph adds "\r" and one position; the cell's own mark is counted by
        // Table. For example, paragraphs "ab" and "c" give "ab\rc" and 4 positions. Nested tables
        // are walked through, their cells' paragraphs joining this cell's text without their own
        // cell or row marks. The cell takes the alignment of its first paragraph.
        for (xmlNode* node = parent->children; node; node = node->next) {
            if (IsWord(node, "p")) {
                const bool first = treeCell.paragraphs.empty();
                if (!first) {
                    cell.text += u'\r';
                    ++FPos;
                }
                TDocParagraph paragraph;
                Runs(node, paragraph);
                if (first)
                    cell.alignment = paragraph.alignment;
                cell.text += paragraph.text;
                treeCell.paragraphs.push_back(node);
            } else if (IsWord(node, "tbl") || IsWord(node, "tr") || IsWord(node, "tc") ||
                       IsWord(node, "sdt") || IsWord(node, "sdtContent")) {
                CellContent(node, cell, treeCell);
            } else if (IsWord(node, "bookmarkStart") || IsWord(node, "bookmarkEnd")) {
                Bookmark(node);
            }
        }
    }

    void Table(xmlNode* node) {
        std::vector<std::vector<TDocParagraph>> rows;
        TTreeBlock block{node};
        std::vector<std::vector<TTreeCell>> treeRows;
        size_t cols = 0;
        for (xmlNode* row = node->children; row; row = row->next) {
            if (!IsWord(row, "tr"))
                continue;
            std::vector<TDocParagraph>& cells = rows.emplace_back();
            std::vector<TTreeCell>& treeCells = treeRows.emplace_back();
            block.rows.push_back(row);
            for (xmlNode* cell = row->children; cell; cell = cell->next) {
                if (IsWord(cell, "bookmarkStart") || IsWord(cell, "bookmarkEnd")) {
                    Bookmark(cell); // a mark at the row's end, after its cells
                    continue;
                }
                if (!IsWord(cell, "tc"))
                    continue;
                TDocParagraph content;
                TTreeCell& treeCell = treeCells.emplace_back();
                treeCell.tc = cell;
                CellContent(cell, content, treeCell);
                ++FPos; // the end-of-cell mark
                cells.push_back(std::move(content));
                // The size is checked as the table grows, against rows times the widest row seen
                // so far, before anything is built.
                if (Int64(rows.size()) * Int64(std::max(cols, cells.size())) > kMaxDocTableCells)
                    DocxFail(u"The document holds a table too large to open.");
            }
            cols = std::max(cols, cells.size());
            ++FPos; // the end-of-row mark
        }
        // A table with no rows or no cells adds no block to the model or the tree.
        if (rows.empty() || cols == 0)
            return;
        auto table = std::make_shared<TDocTable>();
        table->rows = Integer(rows.size());
        table->cols = Integer(cols);
        table->cells.reserve(rows.size() * cols);
        block.cols = Integer(cols);
        block.cells.reserve(rows.size() * cols);
        // Rows with fewer cells are completed with empty ones, which take their marks' places.
        for (size_t r = 0; r < rows.size(); ++r) {
            // Each missing cell takes one position for its mark: with 3 columns, a row of 2 cells
            // adds 1.
            FPos += Int64(cols - rows[r].size());
            rows[r].resize(cols);
            treeRows[r].resize(cols);
            for (size_t c = 0; c < cols; ++c) {
                // textLength is the sum of the cells' text lengths, the padding cells adding 0.
                table->textLength += Int64(rows[r][c].text.size());
                table->cells.push_back(std::move(rows[r][c]));
                block.cells.push_back(std::move(treeRows[r][c]));
            }
        }
        // The model block and its tree entry are appended together, keeping the two lists one for
        // one.
        FModel.Blocks().emplace_back(std::move(table));
        FTree.Blocks().push_back(std::move(block));
    }

    // A bookmarkStart waiting for its end: its name, position and node, kept under its w:id.
    struct OpenBookmark {
        String name;
        Int64 start;
        xmlNode* node;
    };
    TDocModel& FModel;
    TDocTree& FTree;
    Int64 FPos = 0;
    std::map<std::string, OpenBookmark> FOpen;
};

// The file's bytes, refused beyond the size a document may have.
std::string ReadDocxFile(const String& fileName) {
    // fmShareDenyWrite keeps others from writing the file while it is read. The size is checked
    // before any memory is set aside.
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    const Int64 size = file.Size();
    if (size > kMaxDocxBytes)
        DocxDamaged(fileName, u"too large");
    std::string bytes(size_t(size), '\0');
    // An empty file is returned without a read; past the size check, the size fits the Integer
    // that ReadBuffer takes.
    if (size > 0)
        file.ReadBuffer(bytes.data(), Integer(size));
    return bytes;
}

void WriteDocx(const TDocModel& model, const String& fileName) {
    // A model read from a file carries its source, and saving goes there so that the file is
    // written back as an edit; otherwise a new package is built.
    if (TDocSource* source = model.Source()) {
        source->Save(model, fileName);
        return;
    }
    const std::string document = DocxWriter(model).Write();
    std::string bytes;
    // The zip is built into bytes in memory. On a failed part, the zip is closed before the
    // failure goes on, and the result of zipClose is checked too, since minizip writes the zip's
    // central directory only on close.
    zlib_filefunc64_def functions = ZipMemoryFunctions(bytes);
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        DocxFail(u"The document could not be packed.");
    try {
        AddPart(zip, "[Content_Types].xml", kContentTypes);
        AddPart(zip, "_rels/.rels", kPackageRelationships);
        AddPart(zip, kDocumentPart, document);
    } catch (...) {
        zipClose(zip, nullptr);
        throw;
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        DocxFail(u"The document could not be packed.");
    // The target file is touched only once the whole package exists in memory.
    WriteDocxFile(bytes, fileName);
}

} // namespace

// The second handler, with Consts::SOutOfMemory in its message, turns an exhaustion that
// RaiseOnExhaustion reports while saving into an EOleException naming the file.
void SaveDocx(const TDocModel& model, const String& fileName) {
    RaiseOnExhaustion(
        [&] { WriteDocx(model, fileName); },
        [&] { DocxFail(u"The document \"" + fileName + u"\" cannot be saved. " + Consts::SOutOfMemory); });
}

void WriteDocxFile(const std::string& bytes, const String& fileName) {
    try {
        TAtomicFileStream file(fileName);
        // The bytes go out in pieces of 1 MiB (1 << 20), so each count fits the Integer
        // WriteBuffer takes: 2.5 MiB is written as 1, 1 and 0.5 MiB. Commit comes only after the
        // last piece.
        for (size_t at = 0; at < bytes.size(); at += size_t(1) << 20)
            file.WriteBuffer(bytes.data() + at, Integer(std::min(bytes.size() - at, size_t(1) << 20)));
        file.Commit();
    } catch (const EOleException&) {
        // The server's own failures pass unchanged; any other Exception becomes a save failure
        // naming the file.
        throw;
    } catch (const Exception& e) {
        DocxFail(u"The document \"" + fileName + u"\" cannot be saved. " + e.Message());
    }
}

// Writes one table as a standalone fragment, with the caller's bookmark events and id offset, for
// saving a document as an edit of its file.
std::string DocxTableXml(const TDocModel& model, const TDocTable& table, Int64 start,
                         std::vector<TBookmarkEvent> events, size_t idBase, bool declarePrefix) {
    return DocxWriter(model, start, std::move(events), idBase).WriteTable(table, declarePrefix);
}

namespace {

TDocModel ReadDocx(const String& fileName) {
    std::unique_ptr<TPackage> package;
    std::string part;
    try {
        package = std::make_unique<TPackage>(ReadDocxFile(fileName), kDocxSource);
        // The main part is read with a size limit. Package failures raised as EOleException are
        // reported as a damaged file, and any other Exception as a file that cannot be opened.
        part = package->Read(kDocumentPart, kMaxDocxPartBytes);
    } catch (const EOleException& e) {
        DocxFail(u"The file \"" + fileName + u"\" is not a document or is damaged (" + e.Message() + u").");
    } catch (const Exception& e) {
        DocxFail(u"The document \"" + fileName + u"\" cannot be opened. " + e.Message());
    }
    // Counting the '<', '&' and '=' characters bounds how much markup libxml2 is asked to parse
    // before it starts.
    if (std::count_if(part.begin(), part.end(), [](char c) { return c == '<' || c == '&' || c == '='; }) >
        kMaxDocxMarkup)
        DocxDamaged(fileName, u"too large");
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network, and the other two
    // flags keep it from printing errors and warnings.
    xmlDocPtr xml = xmlReadMemory(part.data(), int(part.size()), "document.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!xml)
        DocxDamaged(fileName, u"bad XML");
    xmlNode* root = xmlDocGetRootElement(xml);
    xmlNode* body = nullptr;
    // The root must be a w:document, and the body is its first w:body child.
    if (root && IsWord(root, "document"))
        for (xmlNode* node = root->children; node && !body; node = node->next)
            if (IsWord(node, "body"))
                body = node;
    if (!body) {
        // No tree owns the parsed XML yet, so it is freed here before the failure is raised; from
        // the next step on, the tree owns the package and the XML.
        xmlFreeDoc(xml);
        DocxDamaged(fileName, u"no document body");
    }
    auto tree = std::make_unique<TDocTree>(std::move(package), xml, body);
    TDocModel model;
    // The reader fills the model and the tree together; the tree then becomes the model's source,
    // so that WriteDocx saves through it.
    DocxReader(model, *tree).Body(body);
    model.SetSource(std::move(tree));
    return model;
}

} // namespace

// The same exhaustion handling as SaveDocx, reported as a document that cannot be opened.
TDocModel LoadDocx(const String& fileName) {
    return RaiseOnExhaustion(
        [&] { return ReadDocx(fileName); },
        [&] { DocxFail(u"The document \"" + fileName + u"\" cannot be opened. " + Consts::SOutOfMemory); });
}

} // namespace servers
