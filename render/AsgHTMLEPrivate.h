// What the files of the mini-HTML unit share: the entity table, small string helpers, and the refusal of
// markup that memory cannot hold.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/Types.h"
#include "platform/win32/wingdi.h"

namespace asghtmle {

struct TEntity {
    const char16_t* name;
    Char character;
};
inline constexpr int kEntityCount = 51;
extern const TEntity kEntities[kEntityCount];

Char UpAscii(Char c);
String UpperAscii(StringView s);
String ReplaceAll(StringView text, StringView pattern, StringView replacement);
// A number with nothing else around it (the framework's StrToInt rules).
bool IsCleanNumber(StringView text, Integer& value);
// The characters a piece of a reordered line shows, from from in its run's text, with a joiner on
// each side where its edge letter joins a letter of another piece, so that a word whose formatting
// changes still joins.
String JoinedPiece(const String& runText, size_t from, const VISUAL_PIECE& piece);

// Where a piece of a run is shown when its line is reordered as one paragraph.
struct RunPiece {
    String text; // the run's characters it shows, with a joiner on a side where a letter of it joins a
                 // letter of the next piece in the line (a word whose formatting changes)
    Integer x;   // from the line's start
    Integer width;
    bool rightToLeft;
};

// An inline object's run (a picture, a control, an indent, turned text) takes part in the reordering as
// one neutral character, this one followed by a letter naming its kind, and keeps its width.
inline constexpr Char ObjectMark = u'\uFFFC';

// Lays out the first keep characters of a line's runs (an object run, whose text starts with U+FFFC,
// counts as one), with an ellipsis after them when asked, as one paragraph read from the right when
// rightToLeft: fills each run's pieces, adding a piece of text through addPiece (run, text, x,
// rightToLeft, answering its width), and answers the line's width, or -1 when the line needs no
// reordering. The mini-HTML and caption renderers share it; their runs differ only in what else they
// carry.
template <class Run, class AddPiece>
Integer LayRunPieces(std::vector<Run>& runs, size_t keep, bool ellipsis, bool rightToLeft,
                     AddPiece addPiece) {
    String text;
    std::vector<String> shown; // each run's characters laid out
    std::vector<int> ends;
    for (Run& run : runs) {
        run.pieces.clear();
        const size_t room = keep - std::min(keep, text.size());
        if (run.IsObject())
            shown.push_back(room > 0 ? String(1, ObjectMark) : String());
        else
            shown.push_back(run.text.substr(0, room));
        text += shown.back();
        ends.push_back(Integer(text.size()));
    }
    if (ellipsis) {
        // The ellipsis is drawn in the font of the last run that keeps something.
        size_t last = 0;
        for (size_t r = 0; r < shown.size(); ++r)
            if (!shown[r].empty())
                last = r;
        shown[last] += u'\u2026';
        text.insert(size_t(ends[last]), 1, u'\u2026');
        for (size_t r = last; r < ends.size(); ++r)
            ++ends[r];
    }
    if (text.empty())
        return -1;
    std::vector<VISUAL_PIECE> pieces(text.size());
    int count = GetVisualPieces(text.data(), Integer(text.size()), ends.data(), Integer(ends.size()),
                                rightToLeft ? TRUE : FALSE, pieces.data());
    if (count < 0 || (count == 0 && !ellipsis))
        return -1;
    if (count == 0) {
        // What is left reads left to right: its runs in their order.
        for (size_t r = 0, begin = 0; r < ends.size(); begin = size_t(ends[r]), ++r)
            if (size_t(ends[r]) > begin)
                pieces[size_t(count++)] =
                    VISUAL_PIECE{Integer(r), Integer(begin), Integer(ends[r]) - Integer(begin), FALSE};
    }
    Integer x = 0;
    for (int i = 0; i < count; ++i) {
        const VISUAL_PIECE& piece = pieces[size_t(i)];
        Run& run = runs[size_t(piece.run)];
        const size_t begin = piece.run == 0 ? 0 : size_t(ends[size_t(piece.run) - 1]);
        const size_t from = size_t(piece.first) - begin;
        if (!run.IsObject()) {
            x += addPiece(run, JoinedPiece(shown[size_t(piece.run)], from, piece), x,
                          piece.rightToLeft != FALSE);
            continue;
        }
        // An object's piece holds the object, the ellipsis after it, or both.
        for (int k = 0; k < piece.count; ++k) {
            const size_t at = from + size_t(piece.rightToLeft ? piece.count - 1 - k : k);
            if (shown[size_t(piece.run)][at] == ObjectMark) {
                run.pieces.push_back({String(), x, run.width, piece.rightToLeft != FALSE});
                x += run.width;
            } else {
                x += addPiece(run, String(1, shown[size_t(piece.run)][at]), x, false);
            }
        }
    }
    return x;
}

// Lays out a whole line through layPieces (keep, ellipsis: the width, or -1 when the line needs no
// reordering) and, for a line wider than room that does not wrap, the longest written start that fits
// with an ellipsis; answers the width of what was laid out last.
template <class Run, class LayPieces>
Integer FitRunPieces(const std::vector<Run>& runs, Integer room, bool wordWrap, LayPieces layPieces) {
    size_t total = 0;
    for (const Run& run : runs)
        total += run.IsObject() ? 1 : run.text.size();
    Integer width = layPieces(total, false);
    if (width > room && width >= 0 && !wordWrap) {
        size_t low = 0, high = total - 1;
        while (low < high) {
            const size_t middle = (low + high + 1) / 2;
            const Integer tried = layPieces(middle, true);
            if (tried >= 0 && tried <= room)
                low = middle;
            else
                high = middle - 1;
        }
        width = layPieces(low, true);
    }
    return width;
}

// Runs one rendering of marked-up text: markup that memory cannot hold (a run, a table of lines or a
// picture beyond what the heap gives) raises EOutOfMemory "Out of memory" to the caller, who shows it
// as any error, rather than ending the program.
template <class Body> decltype(auto) RenderWithinMemory(Body&& body) {
    return RaiseOnExhaustion(std::forward<Body>(body), [] { throw EOutOfMemory(Consts::SOutOfMemory); });
}

} // namespace asghtmle
