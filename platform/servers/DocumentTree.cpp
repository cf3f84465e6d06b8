// The tree of a document opened from a file, edited as the model changes and saved back into the file's
// package, every other part copied as it was stored (DocumentPrivate.h).
//
// The model's positions reach the tree through its blocks: a paragraph's offset is found by walking the
// paragraph's content as the reader counts it, splitting a run (or a hyperlink, a field, inserted text)
// where the offset falls inside it, so that what is typed goes in at its place and everything the model
// does not hold (run properties, pictures, fields, section properties, nested tables) stays where it
// was. A table the server adds stands in the tree as a place holder and is written from the model when
// the document is saved, so that a grid's large table never becomes a tree of nodes.
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "platform/rtl/UString.h"
#include "platform/servers/DocumentPrivate.h"

namespace servers {

namespace {

// Paragraph properties that follow the alignment in their schema's order: a new alignment goes before
// the first of them, since word processors refuse properties out of order.
const char* const kAfterAlignment[] = {"textDirection", "textAlignment", "textboxTightWrap",
                                       "outlineLvl",    "divId",         "cnfStyle",
                                       "rPr",           "sectPr",        "pPrChange"};

const char* const kAlignmentNames[] = {"left", "center", "right", "both"};

// Properties of any kind (paragraph, run, content control ...): they stay first in their element and go
// with both halves of a split one.
bool IsProperties(const xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE || !IsWord(node, reinterpret_cast<const char*>(node->name)))
        return false;
    const size_t length = std::strlen(reinterpret_cast<const char*>(node->name));
    return length > 2 && std::strcmp(reinterpret_cast<const char*>(node->name) + length - 2, "Pr") == 0;
}

xmlNode* WordChild(xmlNode* parent, const char* name) {
    for (xmlNode* child = parent->children; child; child = child->next)
        if (IsWord(child, name))
            return child;
    return nullptr;
}

void FreeNode(xmlNode* node) {
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

void SetText(xmlNode* node, const std::string& utf8) {
    while (node->children)
        FreeNode(node->children);
    xmlAddChild(node, xmlNewDocTextLen(node->doc, BAD_CAST utf8.data(), int(utf8.size())));
    xmlNodeSetSpacePreserve(node, 1);
}

// Moves first and the siblings after it to the end of target.
void MoveFrom(xmlNode* first, xmlNode* target) {
    for (xmlNode* node = first; node;) {
        xmlNode* next = node->next;
        xmlUnlinkNode(node);
        xmlAddChild(target, node);
        node = next;
    }
}

xmlNode* SplitNode(xmlNode* node, Int64 offset);

// The child of container before which position offset of its text lies, splitting the child that holds
// it; null at the end. What has no text at the offset (a picture, a bookmark) comes after the point.
xmlNode* SplitPoint(xmlNode* container, Int64 offset) {
    Int64 start = 0;
    for (xmlNode* child = container->children; child; child = child->next) {
        if (IsProperties(child))
            continue;
        if (offset <= start)
            return child;
        const Int64 length = TextLength(child);
        if (offset < start + length)
            return SplitNode(child, offset - start);
        start += length;
    }
    return nullptr;
}

// Splits a text element after `offset` of its characters as the model counts them.
xmlNode* SplitText(xmlNode* text, Int64 offset) {
    xmlChar* content = xmlNodeGetContent(text);
    const String all = Utf8ToString(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
    size_t at = 0;
    for (Int64 counted = 0; at < all.size() && counted < offset; ++at)
        if (all[at] != u'\r' && all[at] != u'\n' && all[at] != u'\a')
            ++counted;
    xmlNode* second = xmlCopyNode(text, 2);
    SetText(text, StringToUtf8(all.substr(0, at)));
    SetText(second, StringToUtf8(all.substr(at)));
    xmlAddNextSibling(text, second);
    return second;
}

// Splits an element whose text holds offset inside it into two of the same kind, each with its
// properties; answers the second.
xmlNode* SplitNode(xmlNode* node, Int64 offset) {
    if (ContentOf(node) == TDocContent::Text)
        return SplitText(node, offset);
    xmlNode* second = xmlCopyNode(node, 2);
    for (xmlNode* child = node->children; child; child = child->next)
        if (IsProperties(child))
            xmlAddChild(second, xmlDocCopyNode(child, node->doc, 1));
    if (xmlNode* point = SplitPoint(node, offset))
        MoveFrom(point, second);
    xmlAddNextSibling(node, second);
    return second;
}

Integer ParagraphAlignment(xmlNode* paragraph) {
    if (xmlNode* properties = WordChild(paragraph, "pPr"))
        if (xmlNode* jc = WordChild(properties, "jc"))
            return AlignmentOf(WordAttribute(jc, "val"));
    return kAlignLeft;
}

} // namespace

TDocTree::TDocTree(std::unique_ptr<TPackage> package, xmlDocPtr document, xmlNode* body)
    : FPackage(std::move(package)), FDocument(document), FBody(body) {}

TDocTree::~TDocTree() {
    xmlFreeDoc(FDocument);
}

void TDocTree::NoteBookmarkId(const std::string& id) {
    size_t value = 0;
    const auto result = std::from_chars(id.data(), id.data() + id.size(), value);
    if (result.ec == std::errc() && value < (size_t(1) << 30))
        FIdBase = std::max(FIdBase, value + 1);
}

xmlNode* TDocTree::NewWord(const char* name) const {
    return xmlNewDocNode(FDocument, xmlDocGetRootElement(FDocument)->ns, BAD_CAST name, nullptr);
}

// A new paragraph with the properties of `paragraph`, but no section break: that stays where it was.
xmlNode* TDocTree::NewParagraphLike(xmlNode* paragraph) const {
    xmlNode* made = NewWord("p");
    if (xmlNode* properties = WordChild(paragraph, "pPr")) {
        xmlNode* copy = xmlDocCopyNode(properties, FDocument, 1);
        if (xmlNode* section = WordChild(copy, "sectPr"))
            FreeNode(section);
        xmlAddChild(made, copy);
    }
    return made;
}

xmlNode* TDocTree::NewRun(StringView text) const {
    xmlNode* run = NewWord("r");
    String piece;
    auto flush = [&] {
        if (piece.empty())
            return;
        xmlNode* element = NewWord("t");
        SetText(element, StringToUtf8(piece));
        xmlAddChild(run, element);
        piece.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\t' || text[i] == u'\v') {
            flush();
            xmlAddChild(run, NewWord(text[i] == u'\t' ? "tab" : "br"));
        } else if (XmlCharacter(text, i)) {
            // Characters XML cannot hold are left out, as a new document's writer leaves them out.
            piece += text[i];
            if (text[i] >= 0xD800 && text[i] < 0xDC00)
                piece += text[++i];
        }
    }
    flush();
    if (!run->children) {
        xmlFreeNode(run);
        return nullptr;
    }
    return run;
}

// Splits a paragraph at offset: the part after it goes into a new paragraph that follows, with the same
// properties; a section break ends the second part, which now ends the section.
xmlNode* TDocTree::SplitParagraph(xmlNode* paragraph, Int64 offset) {
    xmlNode* point = SplitPoint(paragraph, offset);
    xmlNode* second = NewWord("p");
    if (xmlNode* properties = WordChild(paragraph, "pPr")) {
        xmlAddChild(second, xmlDocCopyNode(properties, FDocument, 1));
        if (xmlNode* section = WordChild(properties, "sectPr"))
            FreeNode(section);
    }
    if (point)
        MoveFrom(point, second);
    xmlAddNextSibling(paragraph, second);
    xmlReconciliateNs(FDocument, second);
    return second;
}

// Types text (paragraph marks as "\r") into a paragraph at offset; answers the paragraphs the marks
// made, which follow it in order.
std::vector<xmlNode*> TDocTree::Type(xmlNode* paragraph, Int64 offset, StringView text) {
    std::vector<StringView> pieces;
    for (size_t from = 0;;) {
        const size_t mark = text.find(u'\r', from);
        pieces.push_back(text.substr(from, mark == StringView::npos ? StringView::npos : mark - from));
        if (mark == StringView::npos)
            break;
        from = mark + 1;
    }
    auto insert = [this](xmlNode* container, Int64 at, StringView piece) {
        xmlNode* run = NewRun(piece);
        if (!run)
            return;
        if (xmlNode* point = SplitPoint(container, at))
            xmlAddPrevSibling(point, run);
        else
            xmlAddChild(container, run);
    };
    std::vector<xmlNode*> added;
    xmlNode* tail = pieces.size() > 1 ? SplitParagraph(paragraph, offset) : nullptr;
    insert(paragraph, offset, pieces.front());
    xmlNode* after = paragraph;
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        xmlNode* made = NewParagraphLike(paragraph);
        if (xmlNode* run = NewRun(pieces[i]))
            xmlAddChild(made, run);
        xmlAddNextSibling(after, made);
        after = made;
        added.push_back(made);
    }
    if (tail) {
        insert(tail, 0, pieces.back());
        added.push_back(tail);
    }
    return added;
}

// The paragraph of a block, made when the file has none (a body that ends with a table).
xmlNode* TDocTree::ParagraphNode(size_t block) {
    TTreeBlock& entry = FBlocks[block];
    if (entry.node)
        return entry.node;
    entry.node = NewWord("p");
    if (block > 0 && FBlocks[block - 1].node)
        xmlAddNextSibling(FBlocks[block - 1].node, entry.node);
    else if (xmlNode* section = WordChild(FBody, "sectPr"))
        xmlAddPrevSibling(section, entry.node);
    else
        xmlAddChild(FBody, entry.node);
    return entry.node;
}

// A cell of a table read from the file, with at least one paragraph; the cells a short row lacks are
// made at its end, in order.
TTreeCell& TDocTree::Cell(size_t block, Integer row, Integer col) {
    TTreeBlock& entry = FBlocks[block];
    const size_t first = size_t(row) * size_t(entry.cols);
    for (Integer c = 0; c <= col; ++c) {
        TTreeCell& cell = entry.cells[first + size_t(c)];
        if (!cell.tc) {
            cell.tc = NewWord("tc");
            xmlAddChild(entry.rows[size_t(row)], cell.tc);
        }
    }
    TTreeCell& cell = entry.cells[first + size_t(col)];
    if (cell.paragraphs.empty())
        cell.paragraphs.push_back(xmlAddChild(cell.tc, NewWord("p")));
    return cell;
}

namespace {

// The paragraph of a cell that holds an offset of the cell's text, and the offset within it.
size_t CellParagraph(const TTreeCell& cell, Int64& offset) {
    size_t index = 0;
    for (; index + 1 < cell.paragraphs.size(); ++index) {
        const Int64 length = TextLength(cell.paragraphs[index]);
        if (offset <= length)
            break;
        offset -= length + 1;
    }
    return index;
}

} // namespace

void TDocTree::ParagraphTyped(size_t block, Int64 offset, StringView text) {
    const std::vector<xmlNode*> added = Type(ParagraphNode(block), offset, text);
    std::vector<TTreeBlock> blocks;
    for (xmlNode* node : added)
        blocks.push_back({node});
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(block) + 1, blocks.begin(), blocks.end());
}

void TDocTree::CellTyped(size_t block, Integer row, Integer col, Int64 offset, StringView text) {
    if (FBlocks[block].added)
        return; // the model holds the whole of a table the server added
    TTreeCell& cell = Cell(block, row, col);
    const size_t index = CellParagraph(cell, offset);
    const std::vector<xmlNode*> added = Type(cell.paragraphs[index], offset, text);
    cell.paragraphs.insert(cell.paragraphs.begin() + std::ptrdiff_t(index) + 1, added.begin(), added.end());
}

void TDocTree::ParagraphAdded() {
    xmlNode* last = ParagraphNode(FBlocks.size() - 1);
    xmlNode* made = NewParagraphLike(last);
    xmlAddNextSibling(last, made);
    FBlocks.push_back({made});
}

std::string TDocTree::Token(size_t table) const {
    char address[32];
    const auto end =
        std::to_chars(address, address + sizeof address, reinterpret_cast<uintptr_t>(this), 16).ptr;
    return "zelmor-table-" + std::to_string(table) + "-" + std::string(address, end);
}

void TDocTree::TableAdded(size_t block, Int64 offset) {
    xmlNode* paragraph = ParagraphNode(block);
    TTreeBlock table;
    table.node = xmlNewDocComment(FDocument, BAD_CAST Token(size_t(FAddedTables++)).c_str());
    table.added = true;
    if (offset > 0) {
        xmlNode* tail = SplitParagraph(paragraph, offset);
        xmlAddNextSibling(paragraph, table.node);
        const TTreeBlock blocks[] = {table, {tail}};
        FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(block) + 1, std::begin(blocks), std::end(blocks));
    } else {
        xmlAddPrevSibling(paragraph, table.node);
        FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(block), table);
    }
}

void TDocTree::BookmarkMoved(size_t index) {
    if (index >= FBookmarks.size())
        FBookmarks.resize(index + 1, TTreeBookmark{nullptr, nullptr, true});
    FBookmarks[index].moved = true;
}

// ---- Saving ----------------------------------------------------------------------------------------

void TDocTree::SyncAlignment(const TDocModel& model) {
    auto set = [this](xmlNode* paragraph, Integer alignment) {
        xmlNode* properties = WordChild(paragraph, "pPr");
        if (!properties) {
            properties = NewWord("pPr");
            if (paragraph->children)
                xmlAddPrevSibling(paragraph->children, properties);
            else
                xmlAddChild(paragraph, properties);
        }
        xmlNode* jc = WordChild(properties, "jc");
        if (!jc) {
            jc = NewWord("jc");
            xmlNode* before = nullptr;
            for (xmlNode* child = properties->children; child && !before; child = child->next)
                for (const char* name : kAfterAlignment)
                    if (IsWord(child, name))
                        before = child;
            if (before)
                xmlAddPrevSibling(before, jc);
            else
                xmlAddChild(properties, jc);
        }
        xmlSetNsProp(jc, xmlDocGetRootElement(FDocument)->ns, BAD_CAST "val",
                     BAD_CAST kAlignmentNames[alignment]);
    };
    for (size_t i = 0; i < FBlocks.size(); ++i) {
        const TDocModel::TBlock& block = model.Blocks()[i];
        if (const auto* paragraph = std::get_if<TDocParagraph>(&block)) {
            if (FBlocks[i].node && ParagraphAlignment(FBlocks[i].node) != paragraph->alignment)
                set(FBlocks[i].node, paragraph->alignment);
            continue;
        }
        if (FBlocks[i].added)
            continue;
        const TDocTable& table = *std::get<std::shared_ptr<TDocTable>>(block);
        for (Integer r = 0; r < table.rows; ++r)
            for (Integer c = 0; c < table.cols; ++c) {
                const TTreeCell& cell = FBlocks[i].cells[size_t(r) * size_t(table.cols) + size_t(c)];
                const Integer current =
                    cell.paragraphs.empty() ? kAlignLeft : ParagraphAlignment(cell.paragraphs[0]);
                if (current != table.Cell(r, c).alignment)
                    for (xmlNode* paragraph : Cell(i, r, c).paragraphs)
                        set(paragraph, table.Cell(r, c).alignment);
            }
    }
}

// Puts a bookmark's start or end at pos: into the tree, or into the marks of a table the server added,
// which is written with them. Answers the element put into the tree.
xmlNode* TDocTree::PlaceMark(const TDocModel& model, Int64 pos, bool start, size_t index,
                             std::vector<std::vector<TBookmarkEvent>>& tableEvents) {
    pos = std::clamp<Int64>(pos, 0, model.Length() - 1);
    const TDocLocation location = model.Locate(pos);
    TTreeBlock& entry = FBlocks[location.block];
    if (entry.added) {
        tableEvents[location.block].push_back({pos, start, index});
        return nullptr;
    }
    xmlNs* word = xmlDocGetRootElement(FDocument)->ns;
    xmlNode* mark = NewWord(start ? "bookmarkStart" : "bookmarkEnd");
    xmlSetNsProp(mark, word, BAD_CAST "id", BAD_CAST std::to_string(FIdBase + index).c_str());
    if (start)
        xmlSetNsProp(mark, word, BAD_CAST "name",
                     BAD_CAST StringToUtf8(model.Bookmarks()[index].name).c_str());
    xmlNode* container = nullptr;
    Int64 offset = location.offset;
    if (location.row < 0) {
        container = ParagraphNode(location.block);
    } else if (location.rowEnd) {
        // After the row's cells, where the reader counts the row's end.
        Cell(location.block, location.row, entry.cols - 1);
        return xmlAddChild(entry.rows[size_t(location.row)], mark);
    } else {
        const TTreeCell& cell = Cell(location.block, location.row, location.col);
        container = cell.paragraphs[CellParagraph(cell, offset)];
    }
    if (xmlNode* point = SplitPoint(container, offset))
        return xmlAddPrevSibling(point, mark);
    return xmlAddChild(container, mark);
}

// Bookmarks stay as the file has them unless the model added, replaced or moved them, or they end in a
// table the server added.
void TDocTree::PlaceBookmarks(const TDocModel& model, std::vector<std::vector<TBookmarkEvent>>& tableEvents) {
    const auto& bookmarks = model.Bookmarks();
    if (FBookmarks.size() < bookmarks.size())
        FBookmarks.resize(bookmarks.size(), TTreeBookmark{nullptr, nullptr, true});
    auto inAddedTable = [&](Int64 pos) {
        return FBlocks[model.Locate(std::clamp<Int64>(pos, 0, model.Length() - 1)).block].added;
    };
    for (size_t i = 0; i < bookmarks.size(); ++i) {
        TTreeBookmark& mark = FBookmarks[i];
        const Int64 end = std::max(bookmarks[i].start, bookmarks[i].end);
        const bool placed = mark.start || mark.end;
        if (placed && !mark.moved && !inAddedTable(bookmarks[i].start) && !inAddedTable(end))
            continue;
        for (xmlNode* old : {mark.start, mark.end})
            if (old)
                FreeNode(old);
        // The end goes in first: a start put at the same place then lands before it.
        mark.end = PlaceMark(model, end, false, i, tableEvents);
        mark.start = PlaceMark(model, bookmarks[i].start, true, i, tableEvents);
        mark.moved = false;
    }
}

void TDocTree::Save(const TDocModel& model, const String& fileName) {
    if (model.Blocks().size() != FBlocks.size())
        DocxFail(u"The document's file no longer follows its content.");
    SyncAlignment(model);
    std::vector<std::vector<TBookmarkEvent>> tableEvents(FBlocks.size());
    PlaceBookmarks(model, tableEvents);

    // The dumped tree is read where libxml2 put it and the part is moved into the package, so that the
    // save holds the part's text no more than three times over.
    xmlChar* dumped = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(FDocument, &dumped, &size, "UTF-8");
    if (!dumped)
        DocxFail(u"The document could not be written.");
    const std::unique_ptr<xmlChar, void (*)(void*)> owner(dumped, [](void* p) { xmlFree(p); });
    const std::string_view tree(reinterpret_cast<const char*>(dumped), size_t(size));

    // The tables the server added take their place holders' places.
    const xmlNs* word = xmlDocGetRootElement(FDocument)->ns;
    const bool declarePrefix =
        !word->prefix || std::strcmp(reinterpret_cast<const char*>(word->prefix), "w") != 0;
    std::string part;
    part.reserve(tree.size());
    size_t from = 0;
    for (size_t i = 0; i < FBlocks.size(); ++i) {
        if (!FBlocks[i].added)
            continue;
        xmlChar* content = xmlNodeGetContent(FBlocks[i].node);
        const std::string holder = "<!--" + std::string(reinterpret_cast<const char*>(content)) + "-->";
        xmlFree(content);
        const size_t at = tree.find(holder, from);
        if (at == std::string::npos || tree.find(holder, at + 1) != std::string::npos)
            DocxFail(u"The document could not be written.");
        part.append(tree.substr(from, at - from));
        part += DocxTableXml(model, *std::get<std::shared_ptr<TDocTable>>(model.Blocks()[i]),
                             model.BlockStart(i), std::move(tableEvents[i]), FIdBase, declarePrefix);
        from = at + holder.size();
    }
    part.append(tree.substr(from));
    std::map<std::string, std::string> replaced;
    replaced.emplace(kDocumentPart, std::move(part));
    WriteDocxFile(FPackage->Write(replaced, {}), fileName);
}

} // namespace servers
