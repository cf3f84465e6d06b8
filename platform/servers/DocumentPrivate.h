// What the document server's .docx reader, writer and kept file tree share: how WordprocessingML's
// elements count as text, and the tree of a document opened from a file (DocumentTree.cpp), which its
// model edits as it changes so that a save keeps everything the model does not hold.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/servers/DocumentModel.h"
#include "platform/servers/Package.h"

namespace servers {

extern const char* const kWordNamespace;
extern const Char* const kDocxSource;

// The main part of a document package.
extern const char* const kDocumentPart;

// A document's memory is bounded by what its reader lets in: a file larger than kMaxDocxBytes, a main
// part that inflates beyond kMaxDocxPartBytes, or one with more than kMaxDocxMarkup of the characters
// that start a node of its parsed tree ('<', '&' and '=', each of which costs the tree a node of a
// hundred bytes or two) is refused before it is parsed. A save then holds the file, the tree and
// three copies of the part at most.
constexpr Int64 kMaxDocxBytes = Int64(64) << 20;
constexpr Int64 kMaxDocxPartBytes = Int64(16) << 20;
constexpr Int64 kMaxDocxMarkup = Int64(1) << 20;

[[noreturn]] void DocxFail(const String& message);
// Replaces fileName with the bytes once they are all written.
void WriteDocxFile(const std::string& bytes, const String& fileName);

bool IsWord(const xmlNode* node, const char* name);
std::string WordAttribute(const xmlNode* node, const char* name);
Integer AlignmentOf(const std::string& value);

// What an element inside a paragraph is to the model's text.
enum class TDocContent {
    Skip,       // no text: properties, deleted text, field codes, pictures, anything not an element
    Properties, // the paragraph's properties
    Text,       // a text element: its characters other than CR, LF and BEL
    Tab,        // one "\t"
    Break,      // one "\v"
    Bookmark,   // a bookmark's start or end
    Container,  // runs, hyperlinks, fields, inserted text and other wrappers: their children count
};
TDocContent ContentOf(const xmlNode* node);
// The characters a node holds for the model, as the reader counts them.
Int64 TextLength(const xmlNode* node);
// A text element's characters as the model holds them.
String TextOf(const xmlNode* node);

// Whether the character at text[i] can go into XML; a surrogate pair counts as one at its first half.
bool XmlCharacter(StringView text, size_t i);

// A bookmark's start or end at a position, for the writer.
struct TBookmarkEvent {
    Int64 pos;
    bool start;
    size_t index; // the model's bookmark
};

// A table of the model as WordprocessingML, as it would stand at position start, with the bookmark
// starts and ends that lie in it (sorted by position); ids are idBase plus the bookmark's index. With
// declarePrefix the table element binds the "w" prefix itself.
std::string DocxTableXml(const TDocModel& model, const TDocTable& table, Int64 start,
                         std::vector<TBookmarkEvent> events, size_t idBase, bool declarePrefix);

// A cell of a table read from the file: its element, absent for the cells a short row lacks, and its
// paragraphs in reading order (those of nested tables among them).
struct TTreeCell {
    xmlNode* tc = nullptr;
    std::vector<xmlNode*> paragraphs;
};

// One of the model's blocks in the file's tree.
struct TTreeBlock {
    TTreeBlock(xmlNode* element = nullptr) : node(element) {}
    xmlNode* node = nullptr; // the paragraph or table; null for a last paragraph the file lacks
    bool added = false;      // a table the server added: node is its place holder, the model its content
    Integer cols = 0;
    std::vector<xmlNode*> rows;   // a table's rows
    std::vector<TTreeCell> cells; // row-major
};

// The elements of one of the model's bookmarks.
struct TTreeBookmark {
    xmlNode* start = nullptr;
    xmlNode* end = nullptr;
    bool moved = false; // to be placed again where the model has it
};

class TDocTree : public TDocSource {
public:
    // Takes the parsed main part (freed with the tree) and the package it came from.
    TDocTree(std::unique_ptr<TPackage> package, xmlDocPtr document, xmlNode* body);
    ~TDocTree() override;
    TDocTree(const TDocTree&) = delete;
    TDocTree& operator=(const TDocTree&) = delete;

    // Filled by the reader, in the model's order.
    std::vector<TTreeBlock>& Blocks() { return FBlocks; }
    std::vector<TTreeBookmark>& Bookmarks() { return FBookmarks; }
    // A bookmark id the file uses, so that new ones stay clear of it.
    void NoteBookmarkId(const std::string& id);

    void ParagraphTyped(size_t block, Int64 offset, StringView text) override;
    void CellTyped(size_t block, Integer row, Integer col, Int64 offset, StringView text) override;
    void ParagraphAdded() override;
    void TableAdded(size_t block, Int64 offset) override;
    void BookmarkMoved(size_t index) override;
    void Save(const TDocModel& model, const String& fileName) override;

private:
    xmlNode* ParagraphNode(size_t block);
    TTreeCell& Cell(size_t block, Integer row, Integer col);
    xmlNode* NewWord(const char* name) const;
    xmlNode* NewParagraphLike(xmlNode* paragraph) const;
    std::vector<xmlNode*> Type(xmlNode* paragraph, Int64 offset, StringView text);
    xmlNode* SplitParagraph(xmlNode* paragraph, Int64 offset);
    xmlNode* NewRun(StringView text) const;
    void SyncAlignment(const TDocModel& model);
    void PlaceBookmarks(const TDocModel& model, std::vector<std::vector<TBookmarkEvent>>& tableEvents);
    xmlNode* PlaceMark(const TDocModel& model, Int64 pos, bool start, size_t index,
                       std::vector<std::vector<TBookmarkEvent>>& tableEvents);
    std::string Token(size_t table) const;

    std::unique_ptr<TPackage> FPackage;
    xmlDocPtr FDocument;
    xmlNode* FBody;
    std::vector<TTreeBlock> FBlocks;
    std::vector<TTreeBookmark> FBookmarks;
    size_t FIdBase = 0; // past every bookmark id the file uses
    Integer FAddedTables = 0;
};

} // namespace servers
