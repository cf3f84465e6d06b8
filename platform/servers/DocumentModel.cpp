// The document server's model: positions, text insertion, tables and bookmarks.
#include "platform/servers/DocumentModel.h"

#include <algorithm>

#include "platform/framework/ComObj.h"
#include "platform/rtl/SysStrings.h"

namespace servers {

namespace {

const Char* const kDocumentModelSource = u"Document";

// Never returns: every model error is thrown as an EOleException carrying kDispEException and the
// source kDocumentModelSource, so callers get all failures in one form.
[[noreturn]] void ModelFail(const String& message) {
    throw EOleException(message, kDispEException, kDocumentModelSource);
}

// The cells' texts, a mark for each cell and one for each row.
Int64 TableLength(const TDocTable& table) {
    // The count stays right only while textLength equals the sum of the cells' text sizes, which
    // InsertText and AppendToCell keep by adding each insertion to it. Example: one row of cells
    // "x" and "" gives 1 + 2 + 1 = 4.
    return table.textLength + Int64(table.cells.size()) + table.rows;
}

// A paragraph counts its text plus one mark, so "ab" takes 3 positions and an empty paragraph
// takes 1.
Int64 BlockLength(const TDocModel::TBlock& block) {
    if (const auto* paragraph = std::get_if<TDocParagraph>(&block))
        return Int64(paragraph->text.size()) + 1;
    return TableLength(*std::get<std::shared_ptr<TDocTable>>(block));
}

// Text as it is stored: every line break becomes "\r", the separator of paragraphs.
String BreaksAsParagraphMarks(StringView text) {
    String out;
    out.reserve(text.size());
    // Example: "a\r\nb\nc" becomes "a\rb\rc"; a lone "\r" is kept as it is.
    for (size_t i = 0; i < text.size(); ++i) {
        // The "\r" of a "\r\n" pair is skipped so the pair yields one mark, not two.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        out += text[i] == u'\n' ? u'\r' : text[i];
    }
    return out;
}

} // namespace

// The document always holds at least one block, so Length() is at least 1; AlignmentAt's clamp to
// Length() - 1 depends on that.
TDocModel::TDocModel() {
    FBlocks.emplace_back(TDocParagraph{});
}

TDocModel::TDocModel(TDocModel&&) noexcept = default;
TDocModel& TDocModel::operator=(TDocModel&&) noexcept = default;
TDocModel::~TDocModel() = default;

Int64 TDocModel::Length() const {
    Int64 length = 0;
    for (const TBlock& block : FBlocks)
        length += BlockLength(block);
    return length;
}

// Sums the lengths of all blocks before the given index; an index past the end gives the whole
// Length().
Int64 TDocModel::BlockStart(size_t block) const {
    Int64 start = 0;
    for (size_t i = 0; i < block && i < FBlocks.size(); ++i)
        start += BlockLength(FBlocks[i]);
    return start;
}

// Matches by object identity, not by content, so two tables with equal cells are still told apart.
size_t TDocModel::BlockOf(const TDocTable& table) const {
    for (size_t i = 0; i < FBlocks.size(); ++i)
        if (const auto* candidate = std::get_if<std::shared_ptr<TDocTable>>(&FBlocks[i]);
            candidate && candidate->get() == &table)
            return i;
    ModelFail(u"The table is no longer in the document.");
}

// Walks every cell of the earlier rows, so the cost grows with the table's size; AppendToCell
// avoids calling it unless a mark lies inside the table.
Int64 TDocModel::CellStart(const TDocTable& table, Integer row, Integer col) const {
    Int64 pos = BlockStart(BlockOf(table));
    for (Integer r = 0; r < row; ++r) {
        for (Integer c = 0; c < table.cols; ++c)
            pos += Int64(table.Cell(r, c).text.size()) + 1;
        // One position for the row's end mark.
        ++pos;
    }
    for (Integer c = 0; c < col; ++c)
        pos += Int64(table.Cell(row, c).text.size()) + 1;
    return pos;
}

// A position equal to Length() lies past the last mark and fails here, as do negative ones.
// Example: with blocks "ab" (0 to 2) and "c" (3 to 4), pos 3 gives block 1, offset 0.
TDocModel::Location TDocModel::Locate(Int64 pos) const {
    if (pos < 0)
        ModelFail(u"The position lies outside the document.");
    Int64 start = 0;
    for (size_t i = 0; i < FBlocks.size(); ++i) {
        const Int64 length = BlockLength(FBlocks[i]);
        if (pos >= start + length) {
            start += length;
            continue;
        }
        Location location;
        location.block = i;
        // Paragraph locations leave row and col unset; callers treat a negative row as "in a
        // paragraph".
        if (std::holds_alternative<TDocParagraph>(FBlocks[i])) {
            location.offset = pos - start;
            return location;
        }
        const TDocTable& table = *std::get<std::shared_ptr<TDocTable>>(FBlocks[i]);
        Int64 cell = start;
        for (Integer r = 0; r < table.rows; ++r) {
            for (Integer c = 0; c < table.cols; ++c) {
                const Int64 cellLength = Int64(table.Cell(r, c).text.size()) + 1;
                if (pos < cell + cellLength) {
                    location.row = r;
                    location.col = c;
                    location.offset = pos - cell;
                    return location;
                }
                cell += cellLength;
            }
            // The position after a row's last cell mark is the row end, which has no cell; it is
            // reported with rowEnd and the row index only.
            if (pos == cell) {
                location.row = r;
                location.rowEnd = true;
                return location;
            }
            ++cell;
        }
    }
    ModelFail(u"The position lies outside the document.");
}

// In a paragraph the result is the block's start. At a row end the position itself is returned,
// and in a cell it is the character after the last "\r" before the offset, or the cell's start if
// there is none.
Int64 TDocModel::ParagraphStart(Int64 pos) const {
    const Location location = Locate(pos);
    const Int64 start = BlockStart(location.block);
    if (location.row < 0 || location.rowEnd)
        return location.row < 0 ? start : pos;
    const auto& table = *std::get<std::shared_ptr<TDocTable>>(FBlocks[location.block]);
    const String& text = table.Cell(location.row, location.col).text;
    // Offset 0 cannot look back, so it counts as "no mark". Example: cell "ab\rcd" at offset 4
    // searches up to index 3, finds the mark at 2 and returns the cell start + 3.
    const size_t mark = location.offset == 0 ? String::npos : text.rfind(u'\r', size_t(location.offset - 1));
    const Int64 cell = CellStart(table, location.row, location.col);
    return mark == String::npos ? cell : cell + Int64(mark) + 1;
}

// Within these operations a table is always inserted before a paragraph, so the last block stays a
// paragraph.
Int64 TDocModel::LastParagraphStart() const {
    return BlockStart(FBlocks.size() - 1);
}

// Only the selection and the bookmarks are adjusted; the blocks must already hold, or be about to
// get, the count inserted characters. The notices go out with the positions from before the shift.
void TDocModel::Shift(Int64 pos, Int64 count, bool atPosition) {
    // An insertion at a bookmark's end is where the file's bookmark and the model's may part.
    if (FSource)
        for (size_t i = 0; i < FBookmarks.size(); ++i)
            if (FBookmarks[i].start == pos || FBookmarks[i].end == pos)
                FSource->BookmarkMoved(i);
    auto move = [&](TDocBookmark& bookmark) {
        // A bookmark that spans text grows with what is typed at its end.
        if (bookmark.end > pos || (bookmark.end == pos && (atPosition || bookmark.start < bookmark.end)))
            bookmark.end += count;
        // Unless atPosition is set, a start at pos stays put. Example: inserting 3 at 5 leaves a
        // collapsed mark [5,5] in place but turns [2,5] into [2,8]; with atPosition, [5,5] becomes
        // [8,8].
        if (bookmark.start > pos || (bookmark.start == pos && atPosition))
            bookmark.start += count;
    };
    for (TDocBookmark& bookmark : FBookmarks)
        move(bookmark);
    move(FSelection);
}

// Example: "hello" with "X\nY" typed at offset 2 becomes "heX" followed by a new paragraph "Yllo".
// The length grows by 3, the size of the stored text, which is the amount passed to Shift.
void TDocModel::InsertIntoParagraph(TDocParagraph& paragraph, size_t block, Int64 offset, Int64 pos,
                                    StringView text) {
    const String stored = BreaksAsParagraphMarks(text);
    // The source is told before the model changes, with the block index and offset as they are
    // now.
    if (FSource)
        FSource->ParagraphTyped(block, offset, stored);
    size_t first = stored.find(u'\r');
    if (first == String::npos) {
        paragraph.text.insert(size_t(offset), stored);
        Shift(pos, Int64(stored.size()));
        return;
    }
    // Each break splits the paragraph; the pieces keep its alignment.
    const String rest = paragraph.text.substr(size_t(offset));
    paragraph.text.erase(size_t(offset));
    paragraph.text += stored.substr(0, first);
    const Integer alignment = paragraph.alignment;
    std::vector<TBlock> added;
    while (first != String::npos) {
        const size_t next = stored.find(u'\r', first + 1);
        added.emplace_back(TDocParagraph{
            stored.substr(first + 1, next == String::npos ? String::npos : next - first - 1), alignment});
        first = next;
    }
    // The text after the insertion point ends up at the end of the last new paragraph, after the
    // last break.
    std::get<TDocParagraph>(added.back()).text += rest;
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(block) + 1, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    Shift(pos, Int64(stored.size()));
}

void TDocModel::InsertText(Int64 pos, StringView text) {
    const Location location = Locate(pos);
    if (location.rowEnd)
        ModelFail(u"Text cannot be inserted at the end of a table row.");
    if (location.row < 0) {
        InsertIntoParagraph(std::get<TDocParagraph>(FBlocks[location.block]), location.block, location.offset,
                            pos, text);
        return;
    }
    auto& table = *std::get<std::shared_ptr<TDocTable>>(FBlocks[location.block]);
    // In a cell, breaks stay in the cell's own text as "\r" instead of splitting blocks;
    // ParagraphStart finds them there.
    const String stored = BreaksAsParagraphMarks(text);
    if (FSource)
        FSource->CellTyped(location.block, location.row, location.col, location.offset, stored);
    table.Cell(location.row, location.col).text.insert(size_t(location.offset), stored);
    // Keeps TableLength in step with the cells, so later positions stay right.
    table.textLength += Int64(stored.size());
    Shift(pos, Int64(stored.size()));
}

void TDocModel::AppendToCell(TDocTable& table, Integer row, Integer col, StringView text) {
    const String stored = BreaksAsParagraphMarks(text);
    const Int64 count = Int64(stored.size());
    // Filling a table cell by cell must not walk the cells before each one: the exact position is
    // found only for a bookmark (or the selection) inside the table. Those from the table's end on
    // move; those up to its start stay.
    const size_t block = BlockOf(table);
    if (FSource)
        FSource->CellTyped(block, row, col, Int64(table.Cell(row, col).text.size()), stored);
    const Int64 tableStart = BlockStart(block);
    const Int64 tableEnd = tableStart + TableLength(table);
    // The bounds are strict, so a mark exactly at the table's start or end counts as outside.
    // Those at the start stay, and those at the end move with the else branch.
    auto inTable = [&](const TDocBookmark& mark) {
        return (mark.start > tableStart && mark.start < tableEnd) ||
               (mark.end > tableStart && mark.end < tableEnd);
    };
    bool inside = inTable(FSelection);
    for (const TDocBookmark& bookmark : FBookmarks)
        inside |= inTable(bookmark);
    if (inside) {
        // The appended text goes just before the cell's mark, so the shift point is the cell's
        // start plus its current text size, taken before the text is added.
        Shift(CellStart(table, row, col) + Int64(table.Cell(row, col).text.size()), count);
    } else {
        auto move = [&](TDocBookmark& mark) {
            if (mark.start >= tableEnd)
                mark.start += count;
            if (mark.end >= tableEnd)
                mark.end += count;
        };
        for (TDocBookmark& bookmark : FBookmarks)
            move(bookmark);
        move(FSelection);
    }
    table.Cell(row, col).text += stored;
    table.textLength += count;
}

void TDocModel::AddParagraph() {
    const Integer alignment = std::get<TDocParagraph>(FBlocks.back()).alignment;
    if (FSource)
        FSource->ParagraphAdded();
    FBlocks.emplace_back(TDocParagraph{String(), alignment});
}

// Returns the shared table so the caller can fill its cells, for example through AppendToCell.
std::shared_ptr<TDocTable> TDocModel::AddTable(Int64 pos, Integer rows, Integer cols) {
    if (rows < 1 || cols < 1)
        ModelFail(u"A table needs at least one row and one column.");
    // The product is formed in Int64, so large row and column counts cannot overflow before the
    // limit check.
    if (Int64(rows) * cols > kMaxDocTableCells)
        ModelFail(u"The table is too large.");
    const Location location = Locate(pos);
    if (location.row >= 0 || location.rowEnd)
        ModelFail(u"A table cannot be added inside a table.");
    if (FSource)
        FSource->TableAdded(location.block, location.offset);
    auto table = std::make_shared<TDocTable>();
    table->rows = rows;
    table->cols = cols;
    table->cells.resize(size_t(rows) * size_t(cols));
    size_t at = location.block;
    // Example: a one-by-one table added at offset 2 of "abcd" adds 2 for the table and 1 for the
    // new "cd" paragraph's mark. The document grows from 5 to 8 positions.
    Int64 added = TableLength(*table);
    if (location.offset > 0) {
        // The table goes between the two halves of the paragraph it lands in.
        auto& paragraph = std::get<TDocParagraph>(FBlocks[location.block]);
        TDocParagraph rest{paragraph.text.substr(size_t(location.offset)), paragraph.alignment};
        paragraph.text.erase(size_t(location.offset));
        FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(at) + 1, std::move(rest));
        ++at;
        ++added;
    }
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(at), table);
    // atPosition moves marks sitting exactly at pos past the table, onto the first character of
    // the split-off text.
    Shift(pos, added, true);
    return table;
}

void TDocModel::SetAlignment(Int64 start, Int64 end, Integer alignment) {
    if (alignment < kAlignLeft || alignment > kAlignJustify)
        ModelFail(u"The alignment is not valid.");
    // A reversed range collapses to its start. An empty range still sets the paragraph or cell
    // that contains start, because a block's start counts while it is at most end.
    end = std::max(start, end);
    Int64 blockStart = 0;
    for (TBlock& block : FBlocks) {
        const Int64 length = BlockLength(block);
        const Int64 blockEnd = blockStart + length;
        if (auto* paragraph = std::get_if<TDocParagraph>(&block)) {
            // Example: start = end = 3 selects the paragraph at [3,6), but not the one at [0,3),
            // since its end of 3 is not beyond 3.
            if (blockEnd > start && blockStart <= end)
                paragraph->alignment = alignment;
        } else {
            TDocTable& table = *std::get<std::shared_ptr<TDocTable>>(block);
            Int64 cell = blockStart;
            for (Integer r = 0; r < table.rows; ++r) {
                for (Integer c = 0; c < table.cols; ++c) {
                    const Int64 cellEnd = cell + Int64(table.Cell(r, c).text.size()) + 1;
                    if (cellEnd > start && cell <= end)
                        table.Cell(r, c).alignment = alignment;
                    cell = cellEnd;
                }
                ++cell;
            }
        }
        blockStart = blockEnd;
        // Blocks wholly after the range are not visited.
        if (blockStart > end)
            break;
    }
}

Integer TDocModel::AlignmentAt(Int64 pos) const {
    // A position at or past the end reads the last mark, so asking at Length() gives the last
    // paragraph's alignment; negative positions still fail in Locate.
    const Location location = Locate(std::min(pos, Length() - 1));
    if (location.row < 0)
        return std::get<TDocParagraph>(FBlocks[location.block]).alignment;
    if (location.rowEnd)
        return kAlignLeft;
    return std::get<std::shared_ptr<TDocTable>>(FBlocks[location.block])
        ->Cell(location.row, location.col)
        .alignment;
}

// Builds the whole document on each call, with "\r" after each paragraph and "\a" after each cell
// and each row, so indices match the positions Locate uses.
String TDocModel::Text(Int64 start, Int64 end) const {
    String all;
    for (const TBlock& block : FBlocks) {
        if (const auto* paragraph = std::get_if<TDocParagraph>(&block)) {
            all += paragraph->text;
            all += u'\r';
            continue;
        }
        const TDocTable& table = *std::get<std::shared_ptr<TDocTable>>(block);
        for (Integer r = 0; r < table.rows; ++r) {
            for (Integer c = 0; c < table.cols; ++c) {
                all += table.Cell(r, c).text;
                all += u'\a';
            }
            all += u'\a';
        }
    }
    // Out-of-range bounds are clamped rather than rejected, so a range past the end gives a
    // shorter or empty string.
    start = std::clamp<Int64>(start, 0, Int64(all.size()));
    end = std::clamp<Int64>(end, start, Int64(all.size()));
    return all.substr(size_t(start), size_t(end - start));
}

// The pointer points into the bookmark vector; adding a new bookmark may reallocate it and leave
// the pointer dangling.
const TDocBookmark* TDocModel::FindBookmark(StringView name) const {
    for (const TDocBookmark& bookmark : FBookmarks)
        if (SameText(bookmark.name, name))
            return &bookmark;
    return nullptr;
}

// Names must have 1 to 40 characters; the positions are stored as given.
void TDocModel::AddBookmark(const String& name, Int64 start, Int64 end) {
    if (name.empty() || name.size() > 40)
        ModelFail(u"The bookmark name \"" + name + u"\" is not valid.");
    // A name that SameText matches replaces that entry in place, keeping its index for the source
    // and taking the new name's spelling.
    for (size_t i = 0; i < FBookmarks.size(); ++i)
        if (SameText(FBookmarks[i].name, name)) {
            FBookmarks[i] = {name, start, end};
            if (FSource)
                FSource->BookmarkMoved(i);
            return;
        }
    FBookmarks.push_back({name, start, end});
    if (FSource)
        FSource->BookmarkMoved(FBookmarks.size() - 1);
}

} // namespace servers
