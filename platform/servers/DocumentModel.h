// The document server's model of a document: paragraphs and tables in order, bookmarks, and the character
// positions through which automation reaches them, counted as a word processor counts them.
//
// Positions: a paragraph takes its text and one paragraph mark; a table takes, row by row, each cell's
// text and one end-of-cell mark, then one end-of-row mark. A cell's text keeps "\r" between its
// paragraphs. The body always ends with a paragraph, so that there is a place after the last table.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtl/Types.h"

namespace servers {

// Paragraph alignments as the word processor numbers them.
constexpr Integer kAlignLeft = 0;
constexpr Integer kAlignCenter = 1;
constexpr Integer kAlignRight = 2;
constexpr Integer kAlignJustify = 3;

struct TDocParagraph {
    String text; // "\t" is a tab and "\v" a line break within the paragraph
    Integer alignment = kAlignLeft;
};

struct TDocTable {
    Integer rows = 0;
    Integer cols = 0;
    std::vector<TDocParagraph> cells; // row-major; a cell's paragraphs are separated by "\r"
    Int64 textLength = 0;             // the characters of all cells' texts, kept as they change
    TDocParagraph& Cell(Integer row, Integer col) { return cells[size_t(row) * size_t(cols) + size_t(col)]; }
    const TDocParagraph& Cell(Integer row, Integer col) const {
        return cells[size_t(row) * size_t(cols) + size_t(col)];
    }
};

struct TDocBookmark {
    String name;
    Int64 start = 0;
    Int64 end = 0;
};

// The largest table the model makes: beyond it a grid's table would take gigabytes in the file.
constexpr Int64 kMaxDocTableCells = Int64(1) << 24;

// Where a position lies: in a paragraph (row -1) or in a table cell's text, or on a table's end-of-row
// mark.
struct TDocLocation {
    size_t block = 0;
    Int64 offset = 0; // within the paragraph, or within the cell's text
    Integer row = -1; // the table cell, or -1 in a paragraph
    Integer col = -1;
    bool rowEnd = false; // on a table's end-of-row mark
};

class TDocModel;

// The file a document was opened from, kept so that saving it changes only what the model changed. The
// model tells it of every change as it makes it, before its own blocks change; blocks are numbered as
// the model numbers them.
class TDocSource {
public:
    virtual ~TDocSource() = default;
    // Text typed into the paragraph `block` at offset, paragraph marks as "\r": each mark splits the
    // paragraph, the pieces after it becoming the blocks that follow it.
    virtual void ParagraphTyped(size_t block, Int64 offset, StringView text) = 0;
    // Text typed into a table cell at an offset of the cell's text, "\r" starting a paragraph.
    virtual void CellTyped(size_t block, Integer row, Integer col, Int64 offset, StringView text) = 0;
    // An empty paragraph after the last block, taking its alignment.
    virtual void ParagraphAdded() = 0;
    // A table added into the paragraph `block` at offset: before it at 0, else splitting it.
    virtual void TableAdded(size_t block, Int64 offset) = 0;
    // A bookmark that was added or replaced, or that an insertion at one of its ends moved.
    virtual void BookmarkMoved(size_t index) = 0;
    // Writes the document, as the model now holds it, to fileName.
    virtual void Save(const TDocModel& model, const String& fileName) = 0;
};

class TDocModel {
public:
    using TBlock = std::variant<TDocParagraph, std::shared_ptr<TDocTable>>;

    TDocModel();
    TDocModel(TDocModel&&) noexcept;
    TDocModel& operator=(TDocModel&&) noexcept;
    ~TDocModel();

    // The file the document was opened from; null for a new document.
    TDocSource* Source() const { return FSource.get(); }
    void SetSource(std::unique_ptr<TDocSource> source) { FSource = std::move(source); }

    const std::vector<TBlock>& Blocks() const { return FBlocks; }
    std::vector<TBlock>& Blocks() { return FBlocks; }
    std::vector<TDocBookmark>& Bookmarks() { return FBookmarks; }
    const std::vector<TDocBookmark>& Bookmarks() const { return FBookmarks; }
    // The selection, which moves with what is added before it as bookmarks do.
    TDocBookmark& Selection() { return FSelection; }
    const TDocBookmark& Selection() const { return FSelection; }

    // The number of positions in the document: its last valid position plus one.
    Int64 Length() const;
    // The first position of a block, and the position of the text of a table cell.
    Int64 BlockStart(size_t block) const;
    Int64 CellStart(const TDocTable& table, Integer row, Integer col) const;
    // The start of the paragraph holding position pos (or of the last paragraph after a table).
    Int64 ParagraphStart(Int64 pos) const;
    Int64 LastParagraphStart() const;

    // Inserts text at pos; line breaks ("\r\n", "\r", "\n") start new paragraphs. Raises EOleException
    // for a position outside the document or on a table's end-of-row mark.
    void InsertText(Int64 pos, StringView text);
    // Appends text at the end of a table cell's text.
    void AppendToCell(TDocTable& table, Integer row, Integer col, StringView text);
    // A new empty paragraph after the last one, taking its alignment.
    void AddParagraph();
    // A table of empty cells at pos: before the paragraph that starts there, or splitting the paragraph
    // that holds it. Raises EOleException inside a table, for no rows or columns or a table too large.
    std::shared_ptr<TDocTable> AddTable(Int64 pos, Integer rows, Integer cols);
    // The alignment of every paragraph the range touches.
    void SetAlignment(Int64 start, Int64 end, Integer alignment);
    // The alignment of the paragraph or cell holding pos.
    Integer AlignmentAt(Int64 pos) const;
    // Where pos lies; raises EOleException for a position outside the document.
    TDocLocation Locate(Int64 pos) const;
    // The text between two positions, paragraph marks as "\r" and cell marks as "\a".
    String Text(Int64 start, Int64 end) const;

    // Bookmarks, by name without regard to case; adding replaces one of the same name.
    const TDocBookmark* FindBookmark(StringView name) const;
    void AddBookmark(const String& name, Int64 start, Int64 end);

private:
    using Location = TDocLocation;
    size_t BlockOf(const TDocTable& table) const;
    // Moves the bookmark positions after pos by count. What is typed at a collapsed bookmark goes after
    // it; a table added there goes before it (atPosition).
    void Shift(Int64 pos, Int64 count, bool atPosition = false);
    void InsertIntoParagraph(TDocParagraph& paragraph, size_t block, Int64 offset, Int64 pos,
                             StringView text);

    std::vector<TBlock> FBlocks;
    std::vector<TDocBookmark> FBookmarks;
    TDocBookmark FSelection;
    std::unique_ptr<TDocSource> FSource;
};

// Reading and writing .docx files (DocumentFile.cpp). Both raise EOleException naming the file. A document
// read from a file keeps it as its source, so that saving changes only what was changed.
TDocModel LoadDocx(const String& fileName);
void SaveDocx(const TDocModel& model, const String& fileName);

} // namespace servers
