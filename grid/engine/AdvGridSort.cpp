// Sorting the grid's rows: comparing two rows by a column under a sort style, ordering the data rows by
// one column or by a list of columns, and returning to the order from before the sorts.
//
// A sort first orders a list of row indexes with a stable merge sort while every row stays where it is,
// so that the cells can be read in place and each cell's text converted once; only then do the rows move,
// each at most once, through SortSwapRows.
//
// Contents:
//   Items and the merge sort  - what a sort carries per row, and the stable sort of it
//   Compact keys              - a key column compared by one rule: numbers, texts' heads, ranks
//   Ranks                     - ids of distinct values, and ranking a column by a radix sort of keys
//   Packed keys               - the ranks of the key and tie columns packed into one or two words
//   Sorting by keys           - the merge sort of compact or packed keys, counted as the full one
//   The cell facts of one sort, the grid's shape around a sort, comparing rows, moving rows into order
//   Sorts                     - the entry points
#include "grid/engine/AdvGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "render/AsgHTMLE.h"
#include "widgets/AdvUtil.h"

namespace {

// ---- Items and the merge sort

// What style detection and the blank rule need of a cell, found once per sort.
enum CellFlag : std::uint16_t {
    cfKnown = 1,
    cfNumber = 2,       // an integer, decimal or exponent number
    cfCheckBox = 4,     // the cell holds a check box of any kind
    cfDatePlace = 8,    // the date separator stands at position 2 or 3, not last
    cfDateDigits = 16,  // ... with a digit on either side
    cfHasDateSep = 32,  // the date separator stands anywhere
    cfHasTimeSep = 64,  // the time separator stands anywhere
    cfTimeLike = 128,   // the time separator stands at position 2 or 3, not last, between digits
    cfShownEmpty = 256, // the displayed text is empty
};

struct CellFacts {
    StringView text; // the text compared, in the grid or in the cache's own copy
    std::uint16_t flags = 0;
};

// A cell's text as a number for one prefix, suffix and separator rule.
struct NumberFacts {
    double value = 0;
    bool known = false;
    bool failed = false; // the conversion stopped early; value holds the digits read
    bool empty = false;  // nothing was left once prefix, suffix and separators were removed
};

// A row as the merge sort carries it: the sort column's facts and number travel with the row, so that
// comparing two items reads no memory but theirs.
// Kept small and without initialisers: a million of them are made, and the merge buffer is left
// uninitialised.
struct SortItem {
    const Char* text;
    std::uint32_t length;
    Integer row;
    // A number cell carries its value; any other its first characters, so that most text comparisons
    // decide without reading the text where it is stored.
    union {
        double number; // the cell as a number without prefix or suffix
        Char head[4];
    };
    std::uint16_t flags; // the cell's CellFlag bits
    std::uint8_t bits;   // HasNumber, NumberFailed, NumberEmpty

    static constexpr std::uint8_t HasNumber = 1;
    static constexpr std::uint8_t NumberFailed = 2;
    static constexpr std::uint8_t NumberEmpty = 4;
    CellFacts Facts() const { return CellFacts{StringView(text, length), flags}; }
    NumberFacts Number() const {
        return NumberFacts{number, true, (bits & NumberFailed) != 0, (bits & NumberEmpty) != 0};
    }
};

// The kinds of converted values a column may need.
enum DateKind { dkDateTime, dkDayFirst, dkMonthFirst, dkTime, DateKinds };
enum CopyKind { ckStripped, ckText, CopyKinds };

bool IsDigit(Char c) {
    return c >= u'0' && c <= u'9';
}

Integer Sign(Integer value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

template <class T> Integer CompareValues(T a, T b) {
    return a > b ? 1 : a < b ? -1 : 0;
}

// Ordinal comparison of two items' texts, starting from their heads.
Integer CompareItemTexts(const SortItem& a, const SortItem& b) {
    const std::uint32_t shorter = std::min(a.length, b.length);
    const std::uint32_t n = std::min<std::uint32_t>(shorter, 4);
    for (std::uint32_t i = 0; i < n; ++i)
        if (a.head[i] != b.head[i])
            return a.head[i] < b.head[i] ? -1 : 1;
    if (n < 4)
        return CompareValues(a.length, b.length);
    return Sign(StringView(a.text, a.length).compare(StringView(b.text, b.length)));
}

// Ordinal comparison with a to z taken as A to Z, without making upper-cased copies.
Integer CompareUpperAZ(StringView a, StringView b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        Char x = a[i];
        Char y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<Char>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<Char>(y - 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return CompareValues(a.size(), b.size());
}

// The separator test of automatic style detection: at 1-based position 2 or 3 and not the last
// character.
bool SeparatorInPlace(StringView text, size_t pos0) {
    const size_t p = pos0 + 1;
    return pos0 != StringView::npos && p >= 2 && p < text.size() && p < 4;
}

// Answers first, or second when takeSecond, chosen by arithmetic: a branch on the comparison of shuffled
// keys would be mispredicted half the time.
template <class T> const T* Choose(bool takeSecond, const T* first, const T* second) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(second);
    return reinterpret_cast<const T*>(a ^ ((a ^ b) & (0 - std::uintptr_t(takeSecond))));
}

// One merge of two sorted runs into out, a step at a time.
template <class T> struct RunMerge {
    const T* left;
    const T* leftEnd;
    const T* right;
    const T* rightEnd;
    T* out;

    bool Open() const { return left < leftEnd && right < rightEnd; }
    // The outcome of comparing shuffled keys cannot be predicted: a step advances by it without a
    // branch.
    template <class Less> void Step(Less& less) {
        const bool takeRight = less(*right, *left);
        *out++ = *Choose(takeRight, left, right);
        right += takeRight;
        left += !takeRight;
    }
    // Copies the rest of the run that is left once the other is used up.
    void Finish() {
        out = std::copy(left, leftEnd, out);
        std::copy(right, rightEnd, out);
    }
};

// Merges the sorted runs of width items of from pairwise into to, over the items lo .. end - 1; end is
// the list's end or a multiple of 2 * width past lo.
template <class T, class Less>
void MergeRuns(const T* from, T* to, size_t width, size_t lo, size_t end, Less& less) {
    // Sets up the merge of the pair of runs at `at`; a pair already in order (as in presorted data) is
    // copied after one comparison instead, and answers false.
    const auto start = [&](size_t at, RunMerge<T>& merge) {
        const size_t mid = std::min(end, at + width);
        const size_t hi = std::min(end, at + 2 * width);
        if (mid < hi && !less(from[mid], from[mid - 1])) {
            std::copy(from + at, from + hi, to + at);
            return false;
        }
        merge = RunMerge<T>{from + at, from + mid, from + mid, from + hi, to + at};
        return true;
    };
    // Two pairs merge side by side: every step waits on its own comparison, and the steps of two
    // independent merges overlap in the processor. Each pair meets the comparisons it would alone.
    for (; lo < end; lo += 4 * width) {
        RunMerge<T> first{};
        RunMerge<T> second{};
        const bool firstOpen = start(lo, first);
        const bool secondOpen = lo + 2 * width < end && start(lo + 2 * width, second);
        if (firstOpen && secondOpen) {
            while (first.Open() && second.Open()) {
                first.Step(less);
                second.Step(less);
            }
        }
        if (firstOpen) {
            while (first.Open())
                first.Step(less);
            first.Finish();
        }
        if (secondOpen) {
            while (second.Open())
                second.Step(less);
            second.Finish();
        }
    }
}

// Sorts items stably by less: insertion sort of short runs, then merges of runs, every index checked
// against its run's bounds, so that a comparison that contradicts itself can misorder items but never
// reach outside the list. O(n log n) comparisons in every case.
template <class T, class Less> void StableSort(T* items, size_t n, T* buffer, Less less) {
    constexpr size_t run = 16;
    for (size_t start = 0; start < n; start += run) {
        const size_t end = std::min(n, start + run);
        for (size_t i = start + 1; i < end; ++i) {
            T item = items[i];
            size_t j = i;
            while (j > start && less(item, items[j - 1])) {
                items[j] = items[j - 1];
                --j;
            }
            items[j] = item;
        }
    }
    if (n <= run)
        return;
    // The passes whose runs are shorter than a block, where a block and its merge buffer stay in the
    // processor's cache, take one block at a time through all of them; the merges, and so the
    // comparisons, are the ones that pass by pass over the whole list would make.
    constexpr size_t blockBytes = 256 * 1024;
    size_t block = run;
    while (block * 2 * sizeof(T) <= blockBytes)
        block *= 2;
    size_t width = run;
    bool inBuffer = false;
    for (size_t lo = 0; lo < n; lo += block) {
        const size_t end = std::min(n, lo + block);
        width = run;
        inBuffer = false;
        for (; width < block && width < n; width *= 2, inBuffer = !inBuffer)
            MergeRuns(inBuffer ? buffer : items, inBuffer ? items : buffer, width, lo, end, less);
    }
    for (; width < n; width *= 2, inBuffer = !inBuffer)
        MergeRuns(inBuffer ? buffer : items, inBuffer ? items : buffer, width, 0, n, less);
    if (inBuffer)
        std::copy(buffer, buffer + n, items);
}

// As above with a merge buffer of its own.
template <class T, class Less> void StableSort(std::vector<T>& items, Less less) {
    std::unique_ptr<T[]> buffer(items.size() > 16 ? new T[items.size()] : nullptr);
    StableSort(items.data(), items.size(), buffer.get(), less);
}

// ---- Compact keys

// How every comparison of a sort's key column turns out, when one rule decides them all.
enum KeyKind {
    kkMixed,       // the full comparison decides each pair
    kkNumbers,     // every cell a number that converted without failure
    kkTexts,       // ordinal comparison of the texts
    kkTextsNoCase, // ordinal comparison with a to z taken as A to Z
};

// The compact items of a sort whose key column is compared by one rule: a fraction of a SortItem's
// size, so that the merges move less and the comparison reads only the two keys.
struct NumberKey {
    double value;
    Integer row;
};

struct TextKey {
    std::uint64_t head; // the first four characters, the first in the high bits, zeros past the end
    const Char* text;
    std::uint32_t length;
    Integer row;
};

Char UpperAZ(Char c) {
    return c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c;
}

template <bool NoCase> TextKey MakeTextKey(const Char* text, std::uint32_t length, Integer row) {
    std::uint64_t head = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const Char c = i < length ? text[i] : Char();
        head = head << 16 | (NoCase ? UpperAZ(c) : c);
    }
    return TextKey{head, text, length, row};
}

template <bool NoCase> TextKey MakeTextKey(const SortItem& item) {
    return MakeTextKey<NoCase>(item.text, item.length, item.row);
}

// The texts' comparison from their heads: zeros past a text's end order a shorter text first, as the
// ordinal comparison does; equal heads leave the rest (from the shorter length up to four on) to decide.
template <bool NoCase> Integer CompareTextKeys(const TextKey& a, const TextKey& b) {
    if (a.head != b.head)
        return a.head < b.head ? -1 : 1;
    const std::uint32_t from = std::min<std::uint32_t>(4, std::min(a.length, b.length));
    const StringView rest1(a.text + from, a.length - from);
    const StringView rest2(b.text + from, b.length - from);
    if constexpr (NoCase)
        return CompareUpperAZ(rest1, rest2);
    else
        return Sign(rest1.compare(rest2));
}

// A text column with few distinct texts compares by their ranks: equal for texts that compare equal,
// ordered as the texts are, so that a comparison reads no text.
struct RankKey {
    std::uint32_t rank;
    Integer row;
};

// ---- Ranks

// Gives each distinct value met an id, in the order met, through an open hash of the distinct values,
// doubled whenever half full: a column of few values keeps it in the cache. Equal is the values' own
// equality and Hash their hash; Keep keeps the value as the ids hold it. The ids turn into ranks once
// all values are met.
template <class Value, class Hash, class Equal, class Keep> class ValueIds {
public:
    explicit ValueIds(size_t limit) : FLimit(limit), FSlots(64, 0) {}

    // The value's id; false once the value would be distinct value limit + 1.
    bool Add(const Value& value, std::uint32_t& id) {
        const std::uint32_t tag = TagOf(value);
        std::uint64_t& slot = Place(value, tag);
        if (slot != 0) {
            id = static_cast<std::uint32_t>(slot) - 1;
            return true;
        }
        if (FDistinct.size() == FLimit)
            return false;
        FDistinct.push_back(FKeep(value));
        slot = std::uint64_t(tag) << 32 | FDistinct.size();
        id = static_cast<std::uint32_t>(FDistinct.size() - 1);
        if (2 * FDistinct.size() > FSlots.size())
            Grow();
        return true;
    }

    const Value& operator[](std::uint32_t id) const { return FDistinct[id]; }
    size_t Count() const { return FDistinct.size(); }

private:
    // The high half of the hash's product with the golden ratio: its top bits place a value in a table
    // of any size, and a slot keeps all of it, so that a probe tells most values apart without reading
    // them and a larger table places them again without hashing them again.
    static std::uint32_t TagOf(const Value& value) {
        return static_cast<std::uint32_t>(Hash()(value) * 0x9E3779B97F4A7C15ull >> 32);
    }
    size_t At(std::uint32_t tag) const { return tag >> (32 - FBits); }

    std::uint64_t& Place(const Value& value, std::uint32_t tag) {
        const size_t mask = FSlots.size() - 1;
        size_t at = At(tag);
        while (FSlots[at] != 0 && (FSlots[at] >> 32 != tag ||
                                   !Equal()(FDistinct[static_cast<std::uint32_t>(FSlots[at]) - 1], value)))
            at = (at + 1) & mask;
        return FSlots[at];
    }

    void Grow() {
        std::vector<std::uint64_t> grown(2 * FSlots.size(), 0);
        ++FBits;
        const size_t mask = grown.size() - 1;
        for (const std::uint64_t slot : FSlots) {
            if (slot == 0)
                continue;
            size_t at = At(static_cast<std::uint32_t>(slot >> 32));
            while (grown[at] != 0)
                at = (at + 1) & mask;
            grown[at] = slot;
        }
        FSlots.swap(grown);
    }

    size_t FLimit;
    Keep FKeep;
    std::vector<Value> FDistinct;
    std::vector<std::uint64_t> FSlots; // 0 free, else the tag above the index into FDistinct plus 1
    Integer FBits = 6;                 // FSlots holds 2 ** FBits slots
};

// Texts are told apart as they are stored, whatever the comparison later makes equal; a text is hashed
// by a short multiply per character rather than a general hash.
struct TextHash {
    std::uint64_t operator()(StringView t) const {
        std::uint64_t h = t.size();
        for (const Char c : t)
            h = (h ^ c) * 0x100000001B3ull;
        return h ^ h >> 29;
    }
};
// Keeps copies of the distinct texts side by side, so that looking a text up reads the text it matches
// from memory at hand rather than from the row it was first met in.
class TextCopies {
public:
    StringView operator()(StringView text) {
        if (text.size() > FLeft) {
            // Blocks grow with the texts kept, so that a few texts take little room.
            FBlockUnits = std::min(2 * FBlockUnits, MaxBlockUnits);
            const size_t units = std::max(FBlockUnits, text.size());
            FBlocks.emplace_back(new Char[units]);
            FNext = FBlocks.back().get();
            FLeft = units;
        }
        std::copy(text.begin(), text.end(), FNext);
        const StringView kept(FNext, text.size());
        FNext += text.size();
        FLeft -= text.size();
        return kept;
    }

private:
    static constexpr size_t MaxBlockUnits = 16384;
    size_t FBlockUnits = 64;
    std::vector<std::unique_ptr<Char[]>> FBlocks; // never moved, so that the copies stay where they are
    Char* FNext = nullptr;
    size_t FLeft = 0;
};
using TextIds = ValueIds<StringView, TextHash, std::equal_to<StringView>, TextCopies>;

// Numbers by their bits, 0 and -0 alike: -0 is met as 0.
std::uint64_t NumberBits(double v) {
    std::uint64_t bits = 0;
    v = v == 0 ? 0.0 : v;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
struct NumberHash {
    // The high bits of the product that places it: a whole number's low bits are all zero.
    std::uint64_t operator()(double v) const {
        const std::uint64_t bits = NumberBits(v);
        return bits ^ bits >> 31;
    }
};
struct NumberEqual {
    bool operator()(double a, double b) const { return NumberBits(a) == NumberBits(b); }
};
struct NumberCopy {
    double operator()(double v) const { return v; }
};
using NumberIds = ValueIds<double, NumberHash, NumberEqual, NumberCopy>;

// Ranking a column sorts its values once, by keys of 64 bits that order as the values do: the sort
// reads no value where it is stored, and a column of a million distinct values ranks in about the time
// a sort of a million numbers takes.
struct OrderEntry {
    std::uint64_t key;
    std::uint32_t index; // whose key it is
};

// Where ranking m values keeps its entries and the radix sort's scratch, m entries each: in room lent to
// it where that holds both, else in its own.
class EntryRoom {
public:
    EntryRoom(size_t m, std::byte* lent, size_t lentBytes) : FCount(m) {
        if (lent != nullptr && lentBytes / (2 * sizeof(OrderEntry)) >= m) {
            for (size_t k = 0; k < 2 * m; ++k)
                ::new (static_cast<void*>(lent + k * sizeof(OrderEntry))) OrderEntry;
            FEntries = std::launder(reinterpret_cast<OrderEntry*>(lent));
        } else {
            FOwn.reset(new OrderEntry[2 * m]);
            FEntries = FOwn.get();
        }
    }
    OrderEntry* Entries() const { return FEntries; }
    OrderEntry* Scratch() const { return FEntries + FCount; }

private:
    size_t FCount;
    std::unique_ptr<OrderEntry[]> FOwn;
    OrderEntry* FEntries = nullptr;
};

// Sorts entries by key, entries of equal keys in any order, with room for as many in scratch: a radix
// sort, eleven bits of the key at a time from the lowest, that skips the bits all keys share.
void SortEntries(OrderEntry* entries, size_t n, OrderEntry* scratch) {
    if (n < 256) {
        std::sort(entries, entries + n,
                  [](const OrderEntry& a, const OrderEntry& b) { return a.key < b.key; });
        return;
    }
    constexpr Integer DigitBits = 11;
    constexpr size_t Buckets = size_t(1) << DigitBits;
    constexpr Integer Digits = (64 + DigitBits - 1) / DigitBits;
    const auto digitOf = [](std::uint64_t key, Integer d) {
        return static_cast<size_t>(key >> (d * DigitBits)) & (Buckets - 1);
    };
    std::vector<std::uint32_t> counts(Digits * Buckets, 0);
    for (size_t k = 0; k < n; ++k)
        for (Integer d = 0; d < Digits; ++d)
            ++counts[static_cast<size_t>(d) * Buckets + digitOf(entries[k].key, d)];
    OrderEntry* from = entries;
    OrderEntry* to = scratch;
    for (Integer d = 0; d < Digits; ++d) {
        std::uint32_t* count = counts.data() + static_cast<size_t>(d) * Buckets;
        if (count[digitOf(from[0].key, d)] == n)
            continue;
        std::uint32_t at = 0;
        for (size_t b = 0; b < Buckets; ++b) {
            const std::uint32_t here = count[b];
            count[b] = at;
            at += here;
        }
        for (size_t k = 0; k < n; ++k)
            to[count[digitOf(from[k].key, d)]++] = from[k];
        std::swap(from, to);
    }
    if (from != entries)
        std::copy(from, from + n, entries);
}

// Numbers as keys that order as the numbers do, 0 and -0 alike; never NaN, which orders against none.
std::uint64_t NumberOrderKey(double v) {
    const std::uint64_t bits = NumberBits(v);
    return (bits >> 63) != 0 ? ~bits : bits | std::uint64_t(1) << 63;
}

// What ranking values found: how many ranks there are, and the chance that two of the values picked at
// random are equal.
struct Ranked {
    std::uint32_t count = 0;
    double repeats = 0;
};

// Counts the pairs of equal values, run by run of equal ranks.
class RepeatCount {
public:
    void Run(size_t length) { FPairs += double(length) * (double(length) - 1); }
    double Chance(size_t m) const { return m < 2 ? 0 : FPairs / (double(m) * (double(m) - 1)); }

private:
    double FPairs = 0;
};

// The ranks of the numbers value(0) .. value(m - 1), none NaN, ascending and equal for equal numbers,
// written to rankOf.
template <class ValueOf>
Ranked RankNumberValues(size_t m, ValueOf value, std::uint32_t* rankOf, const EntryRoom& room) {
    OrderEntry* entries = room.Entries();
    for (size_t k = 0; k < m; ++k)
        entries[k] = OrderEntry{NumberOrderKey(value(k)), static_cast<std::uint32_t>(k)};
    SortEntries(entries, m, room.Scratch());
    std::uint32_t rank = 0;
    RepeatCount repeats;
    size_t runStart = 0;
    for (size_t k = 0; k < m; ++k) {
        if (k > 0 && entries[k].key != entries[k - 1].key) {
            ++rank;
            repeats.Run(k - runStart);
            runStart = k;
        }
        rankOf[entries[k].index] = rank;
    }
    repeats.Run(m - runStart);
    return Ranked{m == 0 ? 0 : rank + 1, repeats.Chance(m)};
}

// Three characters of a text from at on, the first highest and zeros past its end (a to z taken as A
// to Z with NoCase), above how many of them the text holds: keys of two texts' parts from at on order
// as the ordinal comparison of the parts' first three characters does, and are equal only where those
// are alike, a shorter part ordered first. The text holds at least at characters.
template <bool NoCase> std::uint64_t TextPartKey(StringView text, size_t at) {
    std::uint64_t key = 0;
    for (size_t k = 0; k < 3; ++k) {
        const Char c = at + k < text.size() ? text[at + k] : Char();
        key = key << 16 | (NoCase ? UpperAZ(c) : c);
    }
    return key << 2 | std::min<size_t>(text.size() - at, 3);
}

// The ranks of the texts text(0) .. text(m - 1) under the ordinal comparison (a to z taken as A to Z
// with NoCase), written to rankOf. Rank 0 is the empty text's when there is one (hasEmpty), as an empty
// text orders before any other.
//
// The texts are sorted three characters at a time: by their first three, then each run of texts alike
// in those by the next three, and so on while a run holds more than one text and its texts go on. A
// run whose texts share their next characters is not sorted again, so that a column of codes with a
// common head costs no more than one without.
template <bool NoCase, class TextOf>
Ranked RankTextValues(size_t m, TextOf text, std::uint32_t* rankOf, bool& hasEmpty, const EntryRoom& room) {
    OrderEntry* entries = room.Entries();
    hasEmpty = false;
    for (size_t k = 0; k < m; ++k) {
        entries[k].index = static_cast<std::uint32_t>(k);
        hasEmpty = hasEmpty || text(k).empty();
    }
    // Runs still to rank, the leftmost last; one that is done takes the next rank for all its texts.
    struct Run {
        size_t begin;
        size_t end;
        size_t at; // the characters all its texts share
        bool done;
    };
    std::vector<Run> runs;
    if (m > 0)
        runs.push_back(Run{0, m, 0, false});
    std::uint32_t rank = 0;
    RepeatCount repeats;
    std::vector<Run> found;
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        if (run.done) {
            for (size_t k = run.begin; k < run.end; ++k)
                rankOf[entries[k].index] = rank;
            ++rank;
            repeats.Run(run.end - run.begin);
            continue;
        }
        OrderEntry* first = entries + run.begin;
        const size_t count = run.end - run.begin;
        bool alike = true;
        for (size_t k = 0; k < count; ++k) {
            first[k].key = TextPartKey<NoCase>(text(first[k].index), run.at);
            alike = alike && first[k].key == first[0].key;
        }
        if (!alike)
            SortEntries(first, count, room.Scratch() + run.begin);
        // The runs of equal keys, pushed right to left so that the leftmost comes next: a run goes on to
        // the next three characters while it holds two texts or more that go on past these.
        found.clear();
        for (size_t k = 0; k < count;) {
            size_t end = k + 1;
            while (end < count && first[end].key == first[k].key)
                ++end;
            const bool goesOn = end - k > 1 && (first[k].key & 3) == 3;
            found.push_back(Run{run.begin + k, run.begin + end, run.at + 3, !goesOn});
            k = end;
        }
        runs.insert(runs.end(), found.rbegin(), found.rend());
    }
    return Ranked{rank, repeats.Chance(m)};
}

// Writes rankOf[id] over each of the n ids.
void IdsToRanks(std::uint32_t* ids, size_t n, const std::vector<std::uint32_t>& rankOf) {
    for (size_t i = 0; i < n; ++i)
        ids[i] = rankOf[ids[i]];
}

// Turns the ids of a TextIds in place into ranks under the ordinal comparison, answering how many there
// are; rank 0 is the empty text's when there is one (hasEmpty), as an empty text orders before any other.
template <bool NoCase>
std::uint32_t RankTextIds(const TextIds& texts, std::vector<std::uint32_t>& ids, bool& hasEmpty) {
    std::vector<std::uint32_t> rankOf(texts.Count());
    const Ranked ranked = RankTextValues<NoCase>(
        texts.Count(), [&](size_t k) { return texts[static_cast<std::uint32_t>(k)]; }, rankOf.data(),
        hasEmpty, EntryRoom(texts.Count(), nullptr, 0));
    IdsToRanks(ids.data(), ids.size(), rankOf);
    return ranked.count;
}

// Past this many distinct texts a key column keeps its texts' heads instead of ranks.
constexpr size_t RankedTexts = 4096;

// Past this many distinct numbers a key column is not ranked: a key column of so many leaves few ties.
constexpr size_t RankedNumbers = 65536;

// A column that breaks ties gives its distinct texts ids, so that each is learned and ranked once, while
// their table stays in the processor's cache (up to RankedValues of them) and each serves a few cells
// (up to one id for CellsPerId cells); past that its cells are ranked one by one, as a lookup that misses
// the cache costs more than learning the cell.
constexpr size_t RankedValues = 16384;
constexpr size_t CellsPerId = 4;

// CompareTie ranks a column once it has met more ties than one for this many rows.
constexpr size_t FewTiesPerRow = 64;

// The chance that two rows picked at random hold equal ranks, from how often each rank is held.
double RepeatChance(const std::uint32_t* ranks, size_t n, std::uint32_t count) {
    std::vector<std::uint32_t> held(count, 0);
    for (size_t i = 0; i < n; ++i)
        ++held[ranks[i]];
    RepeatCount repeats;
    for (const std::uint32_t h : held)
        repeats.Run(h);
    return repeats.Chance(n);
}

// ---- Packed keys

// A column's ranks 0 .. count - 1 as its part of a packed key: values that order ascending as the
// column's comparison orders in the sort, in its direction (reverse when descending), with rank 0, when
// blank (the empty text's under the blank rule), placed first or last whatever the direction.
struct RankField {
    const std::uint32_t* ranks; // by item
    std::uint32_t count;
    bool reverse;
    bool blank;
    bool emptyLast;
    double repeats; // RepeatChance of the ranks

    std::uint32_t Value(std::uint32_t r) const {
        if (blank && r == 0)
            return emptyLast ? count : 0;
        return reverse ? count - r - (blank ? 0 : 1) : r;
    }
    std::uint32_t Largest() const { return count == 0 ? 0 : blank ? count : count - 1; }
};

// A row's packed key: the values of the key column and of the tie columns that fit, the key's in the
// highest bits, each in the bits below those of the column before, over one or two words as they need.
template <size_t Words> struct PackedKey {
    std::uint64_t packed[Words];
    Integer row;
};

// How many leading bits two packed keys share.
template <size_t Words> Integer SharedBits(const PackedKey<Words>& a, const PackedKey<Words>& b) {
    const std::uint64_t high = a.packed[0] ^ b.packed[0];
    if constexpr (Words == 1)
        return std::countl_zero(high);
    else
        return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(a.packed[1] ^ b.packed[1]);
}

template <size_t Words> bool PackedLess(const PackedKey<Words>& a, const PackedKey<Words>& b) {
    if constexpr (Words == 1)
        return a.packed[0] < b.packed[0];
    else
        return a.packed[0] < b.packed[0] || (a.packed[0] == b.packed[0] && a.packed[1] < b.packed[1]);
}

// Where the columns of a packed key lie, as they are added: the key column first.
class KeyLayout {
public:
    static constexpr Integer Bits = 128;

    // Gives the field the bits below those taken; false when they would not fit, or the field could not
    // be told by its number (columns of a single value take no bits).
    bool Add(const RankField& field) {
        const Integer width = std::bit_width(field.Largest());
        if (FUsed + width > Bits || FFields.size() >= std::numeric_limits<std::uint8_t>::max())
            return false;
        // The bits past the field's, until a later field takes them, stand for keys equal in all.
        for (Integer z = FUsed; z <= Bits; ++z)
            FFieldAt[z] = static_cast<std::uint8_t>(FFields.size());
        FFields.push_back(Placed{field, FUsed, width});
        FUsed += width;
        return true;
    }

    size_t Fields() const { return FFields.size(); }
    size_t Words() const { return FUsed <= 64 ? 1 : 2; }

    // How many columns of the key two keys tie in before the one that decides, as many as there are
    // columns but the last when they tie in all: the comparisons the column by column walk makes past
    // the first. shared is how many leading bits they share.
    Integer LeadingTies(Integer shared) const { return FFieldAt[shared]; }

    // The key of item i, for row.
    template <size_t Words> PackedKey<Words> KeyOf(size_t i, Integer row) const {
        PackedKey<Words> key{};
        key.row = row;
        for (const Placed& placed : FFields) {
            if (placed.width == 0)
                continue;
            const std::uint64_t value = placed.field.Value(placed.field.ranks[i]);
            const Integer end = placed.at + placed.width;
            if (end <= 64) {
                key.packed[0] |= value << (64 - end);
            } else if constexpr (Words > 1) {
                // A field across the words has its high bits at the end of the first.
                if (placed.at < 64)
                    key.packed[0] |= value >> (end - 64);
                key.packed[1] |= value << (Bits - end);
            }
        }
        return key;
    }

private:
    struct Placed {
        RankField field;
        Integer at; // the bits before its own
        Integer width;
    };
    std::vector<Placed> FFields;
    Integer FUsed = 0;
    std::uint8_t FFieldAt[Bits + 1]; // the field whose bits hold bit z, counted from the highest
};

// ---- Sorting by keys

// How two keys of the key column order: before when the first belongs first in an ascending sort,
// after when the second does, neither when they tie. Two flags rather than one sign: the merge takes
// its next key by the flag without a branch, and only a tie branches off.
struct KeyOrder {
    bool before;
    bool after;
};

KeyOrder OrderOf(Integer result) {
    return KeyOrder{result<0, result> 0};
}

// Adds what a sort counted to the grid's count when it leaves scope, also when a comparison raises.
struct AddCount {
    Integer& compares;
    Integer& counted;
    ~AddCount() { compares += counted; }
};

// Orders keys as the merge sort orders the items, one counted comparison of the key column per pair
// (compareKeys answering its KeyOrder), ties of the key column going to tieBreak(row1, row2); answers
// the rows in their new order. The count goes to compares also when a tie-break raises. buffer holds
// n keys more.
template <Integer direction, class Key, class CompareKeys, class TieBreak>
std::vector<Integer> SortKeys(Key* keys, size_t n, Key* buffer, Integer& compares, CompareKeys compareKeys,
                              TieBreak tieBreak) {
    Integer counted = 0;
    const AddCount count{compares, counted};
    StableSort(keys, n, buffer, [&](const Key& a, const Key& b) {
        ++counted;
        const KeyOrder order = compareKeys(a, b);
        if (order.before != order.after) [[likely]]
            return direction > 0 ? order.before : order.after;
        return direction * tieBreak(a.row, b.row) < 0;
    });
    std::vector<Integer> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = keys[i].row;
    return order;
}

// Orders the rows first, first + 1, ... as SortKeys does by their packed keys laid out by layout, with
// one counted comparison of the key column per pair and one more for each column of the key two keys tie
// in before the one that decides, ties of the whole key going to restTie(row1, row2) where tiesGoOn. The
// keys take the room of the items, one per row and no longer read, where they fit in it with their merge
// buffer, so that the sort then needs no more memory than the items; otherwise the items are freed first.
template <size_t Words, class RestTie>
std::vector<Integer> SortPacked(std::vector<SortItem>& items, Integer first, const KeyLayout& layout,
                                Integer& compares, bool tiesGoOn, RestTie restTie) {
    using Key = PackedKey<Words>;
    static_assert(std::is_trivially_copyable_v<SortItem> && std::is_trivially_copyable_v<Key>);
    const size_t n = items.size();
    std::unique_ptr<Key[]> own;
    Key* keys = nullptr;
    if constexpr (sizeof(SortItem) >= 2 * sizeof(Key)) {
        std::byte* storage = reinterpret_cast<std::byte*>(items.data());
        for (size_t i = 0; i < n; ++i) {
            const Key key = layout.template KeyOf<Words>(i, first + static_cast<Integer>(i));
            std::memcpy(storage + i * sizeof(Key), &key, sizeof key);
        }
        keys = std::launder(reinterpret_cast<Key*>(storage));
    } else {
        std::vector<SortItem>().swap(items);
        own.reset(new Key[2 * n]);
        for (size_t i = 0; i < n; ++i)
            own[i] = layout.template KeyOf<Words>(i, first + static_cast<Integer>(i));
        keys = own.get();
    }
    Integer leadingTies = 0;
    const AddCount count{compares, leadingTies};
    if (tiesGoOn)
        return SortKeys<1>(
            keys, n, keys + n, compares,
            [&](const Key& a, const Key& b) {
                leadingTies += layout.LeadingTies(SharedBits(a, b));
                return KeyOrder{PackedLess(a, b), PackedLess(b, a)};
            },
            restTie);
    // Keys equal in every column are rows that compare equal: the merge takes its next key by the keys
    // alone, without a branch for ties.
    StableSort(keys, n, keys + n, [&](const Key& a, const Key& b) {
        leadingTies += 1 + layout.LeadingTies(SharedBits(a, b));
        return PackedLess(a, b);
    });
    std::vector<Integer> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = keys[i].row;
    return order;
}

// A column that breaks the key column's ties: the direction its comparisons take, and the sign that
// directs their result in the sort.
struct TieColumn {
    Integer col;
    TSortDirection d;
    Integer sign;
};

// Adds to layout the tie columns that ties reach, in order, as many as fit, reading them through cache;
// answers how many it added. repeats is the chance that two rows tie in the columns in layout.
//
// The columns are read a batch at a time, the first alone and each batch twice as many as the one
// before, as long as ties are expected to reach them often enough that CompareTie would rank them
// anyway: a row ties with about (n - 1) * repeats others in the columns packed, taking the columns
// alike. A column of distinct values so leaves the columns after it unread.
template <class Cache>
size_t PackTieColumns(Cache& cache, const std::vector<TieColumn>& tieColumns, size_t n, double repeats,
                      KeyLayout& layout) {
    constexpr size_t ReadTogether = 16;
    size_t read = 0;
    size_t batch = 1;
    size_t packed = 0;
    for (; packed < tieColumns.size(); ++packed) {
        if (packed == read) {
            if (double(n - 1) * repeats * FewTiesPerRow < 1)
                break;
            std::vector<Integer> cols;
            for (size_t k = read; k < std::min(tieColumns.size(), read + batch); ++k)
                cols.push_back(tieColumns[k].col);
            cache.MakeTieKeys(cols);
            read += cols.size();
            batch = std::min(2 * batch, ReadTogether);
        }
        const TieColumn& tie = tieColumns[packed];
        const std::optional<RankField> field = cache.TieField(tie.col, tie.d, tie.sign);
        if (!field || !layout.Add(*field))
            break;
        repeats *= field->repeats;
    }
    return packed;
}

} // namespace

// ---- The cell facts of one sort

// Everything a sort reads of its cells, found on first need and kept while no row moves: the texts as
// views (copies only where the displayed text is not the stored one), the detection flags, and each
// conversion a comparison asked for. It covers the rows of one range, or just two rows for a
// comparison made outside a sort.
class TAdvStringGrid::TSortCache {
public:
    TSortCache(TAdvStringGrid& grid, Integer first, Integer last)
        : FGrid(grid), FFirst(first), FCount(static_cast<size_t>(last - first + 1)) {
        Init();
    }
    // Only the two rows.
    TSortCache(TAdvStringGrid& grid, Integer row1, Integer row2, bool /*pair*/)
        : FGrid(grid), FFirst(row1), FSecond(row2), FPair(true), FCount(2) {
        Init();
    }

    bool Covers(Integer row) const {
        if (FPair)
            return row == FFirst || row == FSecond;
        return row >= FFirst && static_cast<size_t>(row - FFirst) < FCount;
    }

    // One comparison of CompareRows; items, when given, carry the key column's facts.
    Integer Compare(Integer ACol, Integer ARow1, Integer ARow2, TSortDirection Direction,
                    const SortItem* item1, const SortItem* item2);

    // The items of every covered row for the key column, in row order. With ids, each item's text also
    // gets an id among the column's distinct texts while it is at hand, for KeyTextRanks, and where there
    // are ties to break, the column that breaks them first (tieCol), each item's number an id among the
    // column's distinct numbers, for KeyNumberRanks. That column is read for MakeKeys in the same walk,
    // as long as the key column may still be ranked and ids answer for that column's cells: the rows'
    // storage is then brought in once for both.
    std::vector<SortItem> Items(Integer keyCol, bool ids = false,
                                std::optional<Integer> tieCol = std::nullopt) {
        FKeyCol = keyCol;
        FKeyIds.clear();
        FKeyIdsKnown = ids;
        FKeyNumberIds.clear();
        FKeyNumbersKnown = ids && FNumbersDecide && tieCol.has_value();
        TextIds keyTexts(RankedTexts);
        NumberIds keyNumbers(RankedNumbers);
        std::vector<SortItem> items;
        items.reserve(FCount);
        Column& column = At(keyCol);
        CellFacts facts;
        // Cells that leave the numbers' or the texts' single rule.
        std::uint16_t seen = 0;
        bool numbersClean = true;
        FEarly.reset();
        if (ids && tieCol && *tieCol != keyCol && !FPair && FFormatFixed && !At(*tieCol).keysMade) {
            FEarly = NewPass(*tieCol);
            FEarly->keepCells = false;
        }
        const Integer cols[] = {keyCol, tieCol.value_or(keyCol)};
        WalkRows(cols, FEarly ? 2 : 1, [&](size_t i, Integer row) {
            double plain = 0;
            const bool plainRead = Learn(column, facts, keyCol, row, &plain);
            SortItem item;
            item.text = facts.text.data();
            item.length = static_cast<std::uint32_t>(facts.text.size());
            item.row = row;
            item.flags = facts.flags;
            if ((facts.flags & cfNumber) != 0) {
                const NumberFacts number = plainRead ? NumberFacts{plain, true, false, false}
                                                     : Convert(facts, String(), String(), false);
                item.number = number.value;
                item.bits = static_cast<std::uint8_t>(SortItem::HasNumber |
                                                      (number.failed ? SortItem::NumberFailed : 0) |
                                                      (number.empty ? SortItem::NumberEmpty : 0));
                numbersClean = numbersClean && !number.failed && !number.empty;
            } else {
                for (size_t k = 0; k < 4; ++k)
                    item.head[k] = k < facts.text.size() ? facts.text[k] : Char();
                item.bits = 0;
                numbersClean = false;
            }
            seen |= facts.flags;
            items.push_back(item);
            // Text ids serve only a column of texts, number ids one of clean numbers.
            const KeyKind kind = FKeyIdsKnown ? KindOf(seen, false) : kkMixed;
            std::uint32_t id = 0;
            FKeyIdsKnown = (kind == kkTexts || kind == kkTextsNoCase) && keyTexts.Add(facts.text, id);
            if (FKeyIdsKnown)
                FKeyIds.push_back(id);
            FKeyNumbersKnown = FKeyNumbersKnown && numbersClean && (seen & cfCheckBox) == 0 &&
                               !std::isnan(item.number) && keyNumbers.Add(item.number, id);
            if (FKeyNumbersKnown)
                FKeyNumberIds.push_back(id);
            // The tie column read along is one of few values; one of many is read on its own later.
            if (FEarly && (FKeyIdsKnown || FKeyNumbersKnown))
                ReadKey(*FEarly, i, row);
            if (FEarly && (!FEarly->idsKnown || (!FKeyIdsKnown && !FKeyNumbersKnown)))
                DropPass(FEarly);
        });
        FKeyKind = KindOf(seen, numbersClean);
        if (FKeyIdsKnown)
            FKeyTexts = std::make_unique<TextIds>(std::move(keyTexts));
        else
            std::vector<std::uint32_t>().swap(FKeyIds);
        if (FKeyNumbersKnown)
            FKeyNumbers = std::make_unique<NumberIds>(std::move(keyNumbers));
        else
            std::vector<std::uint32_t>().swap(FKeyNumberIds);
        return items;
    }

    // The ranks of the key column's numbers in ascending order and their count, from the ids Items gave
    // them; false where Items gave none or there are too many distinct numbers.
    bool KeyNumberRanks(std::vector<std::uint32_t>& ranks, std::uint32_t& count) {
        if (!FKeyNumbersKnown)
            return false;
        ranks = std::move(FKeyNumberIds);
        std::vector<std::uint32_t> rankOf(FKeyNumbers->Count());
        count = RankNumberValues(
                    rankOf.size(), [&](size_t k) { return (*FKeyNumbers)[static_cast<std::uint32_t>(k)]; },
                    rankOf.data(), EntryRoom(rankOf.size(), nullptr, 0))
                    .count;
        IdsToRanks(ranks.data(), ranks.size(), rankOf);
        FKeyNumbersKnown = false;
        return true;
    }

    // The ranks of the key column's texts as RankTextIds makes them, and their count, from the ids Items
    // gave them; false where Items gave none or there are too many distinct texts.
    template <bool NoCase>
    bool KeyTextRanks(std::vector<std::uint32_t>& ranks, bool& hasEmpty, std::uint32_t& count) {
        if (!FKeyIdsKnown)
            return false;
        ranks = std::move(FKeyIds);
        count = RankTextIds<NoCase>(*FKeyTexts, ranks, hasEmpty);
        FKeyIdsKnown = false;
        return true;
    }

    // Calls read(slot, row) for every covered row in order. Each cell lies in another row's storage,
    // behind the row and the row's cells: the walk asks for the rows it reaches next in stages, as a find
    // down a column does, so that their reads overlap, the cells of each of the columns given.
    template <class Read> void WalkRows(const Integer* cols, size_t count, Read read) {
        constexpr Integer Ahead = 8;
        const Integer last = FFirst + static_cast<Integer>(FCount) - 1;
        const auto on = [last](Integer row) { return row <= last ? row : -1; };
        for (Integer i = 0; i < 3 * Ahead; ++i)
            FGrid.PrefetchRow(on(FFirst + i));
        for (size_t i = 0; i < FCount; ++i) {
            const Integer row = FFirst + static_cast<Integer>(i);
            FGrid.PrefetchRow(on(row + 3 * Ahead));
            for (size_t k = 0; k < count; ++k)
                FGrid.PrefetchCellSlot(cols[k], on(row + 2 * Ahead));
            for (size_t k = 0; k < count; ++k)
                FGrid.PrefetchCellText(cols[k], on(row + Ahead));
            read(i, row);
        }
    }

    // The one rule that decides every comparison of the key column's items, as found by Items: only
    // when OnGetFormat can change nothing (no handler, DoGetFormat not overridden), no column is
    // ignored, and no cell could turn the automatic style to check boxes, numbers, dates or times.
    KeyKind KeyColumnKind() const { return FKeyKind; }

    // The key column's comparison when OnGetFormat can change nothing (no handler, DoGetFormat not
    // overridden) and both items carry a number that decides it as CompareRows would: the answer of
    // Compare without its per-comparison set-up. Answers false when Compare has to decide.
    bool CompareNumbers(const SortItem& a, const SortItem& b, TSortDirection Direction, Integer& result) {
        if (!FNumbersDecide || (a.bits & b.bits & SortItem::HasNumber) == 0 ||
            (FStyle == ssAutomatic && (a.flags & cfCheckBox) != 0))
            return false;
        ++FGrid.Compares;
        const bool failed1 = (a.bits & SortItem::NumberFailed) != 0;
        const bool failed2 = (b.bits & SortItem::NumberFailed) != 0;
        result = failed1 && failed2 ? 0 : CompareValues(a.number, b.number);
        const bool empty1 = (a.bits & SortItem::NumberEmpty) != 0;
        const bool empty2 = (b.bits & SortItem::NumberEmpty) != 0;
        if (FIgnoreBlanks && empty1 != empty2) {
            result = empty1 ? -1 : 1;
            if (FBlankLast)
                result = -result;
            if (Direction == sdDescending)
                result = -result;
        }
        return true;
    }

    // One comparison of CompareRows without carried items, for a column that breaks the key column's
    // ties: where one rule decides every comparison of the column's cells (as KeyColumnKind finds for
    // the key column), by the ranks of the whole column, made once ties are many and counted alike; by
    // Compare otherwise.
    Integer CompareTie(Integer col, Integer row1, Integer row2, TSortDirection Direction) {
        if (FPair || !FFormatFixed)
            return Compare(col, row1, row2, Direction, nullptr, nullptr);
        Column& column = At(col);
        if (!column.keysMade) {
            // Ranks cost a read of every cell of the column: a sort whose key column leaves only a few
            // ties compares them by the cells they reach, and ranks the column once ties are many. The
            // few learn their two cells as a comparison outside a sort does, as the facts of every cell
            // of the column would take more room than the comparisons take time.
            if (++column.ties <= FCount / FewTiesPerRow) {
                TSortCache pair(FGrid, row1, row2, true);
                return pair.Compare(col, row1, row2, Direction, nullptr, nullptr);
            }
            MakeKeys(column, col);
        }
        switch (column.keyKind) {
        case kkNumbers:
            ++FGrid.Compares;
            return CompareValues(column.ranks[Slot(row1)], column.ranks[Slot(row2)]);
        case kkTexts:
        case kkTextsNoCase: {
            ++FGrid.Compares;
            const std::uint32_t a = column.ranks[Slot(row1)];
            const std::uint32_t b = column.ranks[Slot(row2)];
            if (FIgnoreBlanks && column.hasEmpty && (a == 0) != (b == 0))
                return (a == 0 ? 1 : -1) * (FBlankLast ? 1 : -1) * (Direction == sdDescending ? -1 : 1);
            return CompareValues(a, b);
        }
        case kkMixed:
            break;
        }
        return Compare(col, row1, row2, Direction, nullptr, nullptr);
    }

    // The part of a packed key a column that breaks ties has, where CompareTie compares it by ranks: its
    // ranks as a field ordered as its comparisons, in direction d, turn out once sign directs them (empty
    // texts under the blank rule placed as CompareTie places them). Nothing where CompareTie leaves the
    // column to Compare.
    std::optional<RankField> TieField(Integer col, TSortDirection d, Integer sign) {
        if (FPair || !FFormatFixed)
            return std::nullopt;
        Column& column = At(col);
        if (!column.keysMade)
            MakeKeys(column, col);
        if (column.keyKind == kkMixed)
            return std::nullopt;
        RankField field{column.ranks.get(), column.rankCount, sign < 0, false, false, column.repeats};
        if (column.keyKind != kkNumbers) {
            const Integer firstEmpty = (FBlankLast ? 1 : -1) * (d == sdDescending ? -1 : 1);
            field.blank = FIgnoreBlanks && column.hasEmpty;
            field.emptyLast = sign * firstEmpty > 0;
        }
        return field;
    }

    // Room that ranking columns may use until taken back, lent by a sort that is done with it for a while.
    void LendRoom(void* room, size_t bytes) {
        FRoom = static_cast<std::byte*>(room);
        FRoomBytes = room != nullptr ? bytes : 0;
    }

    // Makes the ranks TieField asks for of the columns in one read of the rows, where it would make them.
    void MakeTieKeys(const std::vector<Integer>& cols) {
        if (!FPair && FFormatFixed)
            MakeKeys(cols.data(), cols.size());
    }

    const CellFacts& Facts(Integer col, Integer row) {
        Column& column = At(col);
        if (column.facts.empty())
            column.facts.resize(FCount);
        CellFacts& facts = column.facts[Slot(row)];
        if ((facts.flags & cfKnown) == 0)
            Learn(column, facts, col, row);
        return facts;
    }

    NumberFacts Number(Integer col, Integer row, const String& prefix, const String& suffix, bool financial,
                       const CellFacts& known) {
        Column& column = At(col);
        NumberColumn* numbers = nullptr;
        for (NumberColumn& candidate : column.numbers)
            if (candidate.financial == financial && candidate.prefix == prefix &&
                candidate.suffix == suffix) {
                numbers = &candidate;
                break;
            }
        if (numbers == nullptr) {
            column.numbers.push_back(
                NumberColumn{prefix, suffix, financial, std::vector<NumberFacts>(FCount)});
            numbers = &column.numbers.back();
        }
        NumberFacts& facts = numbers->cells[Slot(row)];
        if (!facts.known)
            facts = Convert(known, prefix, suffix, financial);
        return facts;
    }

    double Date(Integer col, Integer row, DateKind kind, const CellFacts& known) {
        std::vector<double>& values = At(col).dates[kind];
        if (values.empty())
            values.assign(FCount, std::numeric_limits<double>::quiet_NaN());
        double& value = values[Slot(row)];
        if (std::isnan(value))
            value = ConvertDate(known.text, kind);
        return value;
    }

    const String& Copy(Integer col, Integer row, CopyKind kind, const CellFacts& known) {
        Column& column = At(col);
        std::vector<String>& texts = column.copies[kind];
        std::vector<bool>& copied = column.copied[kind];
        if (texts.empty()) {
            texts.resize(FCount);
            copied.assign(FCount, false);
        }
        const size_t slot = Slot(row);
        if (!copied[slot]) {
            texts[slot] =
                kind == ckStripped ? MiniHTMLToPlainText(FGrid.OwnCellText(col, row)) : String(known.text);
            copied[slot] = true;
        }
        return texts[slot];
    }

private:
    struct NumberColumn {
        String prefix;
        String suffix;
        bool financial = false;
        std::vector<NumberFacts> cells;
    };
    struct Column {
        std::vector<CellFacts> facts;
        std::deque<String> shown; // displayed texts that are not the stored ones
        std::vector<NumberColumn> numbers;
        std::vector<double> dates[DateKinds]; // NaN until converted
        std::vector<String> copies[CopyKinds];
        std::vector<bool> copied[CopyKinds];
        // CompareTie's keys, by slot: the ranks of the numbers or texts, as keyKind says. Left
        // uninitialised until written, so that a column read only in part costs only that part.
        bool keysMade = false;
        size_t ties = 0; // the ties CompareTie met before there were keys
        KeyKind keyKind = kkMixed;
        std::unique_ptr<std::uint32_t[]> ranks;
        std::uint32_t rankCount = 0;
        bool hasEmpty = false; // rank 0 is the empty text's
        double repeats = 0;    // the chance that two rows hold equal ranks
    };

    // The facts of a text, as LearnText finds them for a cell holding it with nothing of its own, and its
    // number where it is one.
    struct TextFacts {
        std::uint16_t flags = 0;
        NumberFacts number;
    };

    // A text as a view of it, without initialising when made.
    struct TextRef {
        const Char* data;
        size_t size;
        static TextRef Of(StringView text) { return TextRef{text.data(), text.size()}; }
        StringView View() const { return StringView(data, size); }
    };

    // One column while MakeKeys reads it.
    struct KeysPass {
        KeysPass(Column& column, Integer col, size_t idLimit) : column(column), col(col), ids(idLimit) {}
        Column& column;
        Integer col;
        // Each distinct text met gets an id, and its facts are found once, when first met.
        TextIds ids;
        std::vector<TextFacts> known;
        bool idsKnown = true;  // every cell so far has an id that answers for its text and number
        bool keepCells = true; // once ids no longer answer, the cells are kept; else the pass ends
        std::uint16_t seen = 0;
        bool numbersClean = true;
        // Every cell's number and text, once ids no longer answer for them; uninitialised until written.
        std::unique_ptr<double[]> numbers;
        std::unique_ptr<TextRef[]> texts;
    };

    TextFacts FactsOfText(StringView text) {
        CellFacts facts;
        double plain = 0;
        const bool plainRead = LearnText(text, cfKnown | (text.empty() ? cfShownEmpty : 0), facts, &plain);
        TextFacts known{facts.flags, NumberFacts{}};
        if ((facts.flags & cfNumber) != 0)
            known.number = plainRead ? NumberFacts{plain, true, false, false}
                                     : Convert(facts, String(), String(), false);
        return known;
    }

    // Whether the texts may decide the comparisons of a column whose cells so far leave seen.
    bool TextsMayDecide(std::uint16_t seen) const {
        const KeyKind kind = KindOf(seen, false);
        return kind == kkTexts || kind == kkTextsNoCase;
    }

    // The column's cell in slot i stops having ids: its texts and its numbers, where they may still
    // decide, are kept from here on, those of the cells before it taken from their texts' ids.
    void StopIds(KeysPass& pass, size_t i) {
        pass.idsKnown = false;
        if (!pass.keepCells)
            return;
        if (TextsMayDecide(pass.seen)) {
            pass.texts.reset(new TextRef[FCount]);
            for (size_t k = 0; k < i; ++k)
                pass.texts[k] = TextRef::Of(pass.ids[pass.column.ranks[k]]);
        }
        if (!pass.numbersClean)
            return;
        pass.numbers.reset(new double[FCount]);
        for (size_t k = 0; k < i; ++k)
            pass.numbers[k] = pass.known[pass.column.ranks[k]].number.value;
    }

    // Reads the column's cell in slot i (row) into the pass.
    void ReadKey(KeysPass& pass, size_t i, Integer row) {
        std::uint16_t flags = 0;
        NumberFacts number;
        std::uint32_t id = 0;
        const auto idOf = [&](StringView text) {
            if (!pass.ids.Add(text, id)) {
                StopIds(pass, i);
                return false;
            }
            if (id == pass.known.size())
                pass.known.push_back(FactsOfText(text));
            pass.column.ranks[i] = id;
            return true;
        };
        if (pass.idsKnown && TextAlone(pass.col, row) && idOf(FGrid.CellView(pass.col, row))) {
            flags = pass.known[id].flags;
            number = pass.known[id].number;
        } else {
            CellFacts facts;
            double plain = 0;
            const bool plainRead = Learn(pass.column, facts, pass.col, row, &plain);
            flags = facts.flags;
            if ((flags & cfNumber) != 0)
                number = plainRead ? NumberFacts{plain, true, false, false}
                                   : Convert(facts, String(), String(), false);
            // A cell with a text of its own has the id of that text, as long as the text's facts give
            // its number too.
            if (pass.idsKnown && idOf(facts.text)) {
                const NumberFacts& same = pass.known[id].number;
                if ((flags & cfNumber) != 0 &&
                    ((pass.known[id].flags & cfNumber) == 0 || same.failed != number.failed ||
                     same.empty != number.empty || NumberBits(same.value) != NumberBits(number.value)))
                    StopIds(pass, i);
            }
            if (pass.texts)
                pass.texts[i] = TextRef::Of(facts.text);
        }
        pass.seen |= flags;
        if (pass.numbersClean && (flags & cfNumber) != 0) {
            pass.numbersClean = !number.failed && !number.empty && !std::isnan(number.value);
            if (pass.numbers)
                pass.numbers[i] = number.value;
        } else {
            pass.numbersClean = false;
        }
        // What can no longer decide is not kept.
        if (!pass.numbersClean)
            pass.numbers.reset();
        if (pass.texts && !TextsMayDecide(pass.seen))
            pass.texts.reset();
    }

    // Makes the keys of the columns, as CompareTie compares them: finds for each the one rule that decides
    // its comparisons, as Items does for the key column, and the ranks under that rule, or none. The
    // columns are read a row at a time, so that each row's storage is brought in once for all of them.
    void MakeKeys(const Integer* cols, size_t count) {
        std::vector<std::unique_ptr<KeysPass>> passes;
        for (size_t k = 0; k < count; ++k) {
            Column& column = At(cols[k]);
            if (FEarly && &FEarly->column == &column) {
                // Read with the key column already.
                FinishKeys(*FEarly);
                FEarly.reset();
            }
            const bool listed = std::any_of(passes.begin(), passes.end(),
                                            [&](const auto& pass) { return &pass->column == &column; });
            if (!column.keysMade && !listed)
                passes.push_back(NewPass(cols[k]));
        }
        if (passes.empty())
            return;
        std::vector<Integer> read;
        for (const auto& pass : passes)
            read.push_back(pass->col);
        WalkRows(read.data(), read.size(), [&](size_t i, Integer row) {
            for (const auto& pass : passes)
                ReadKey(*pass, i, row);
        });
        for (const auto& pass : passes)
            FinishKeys(*pass);
    }

    // A pass over the column col, which gets room for its ranks.
    std::unique_ptr<KeysPass> NewPass(Integer col) {
        Column& column = At(col);
        auto pass = std::make_unique<KeysPass>(
            column, col, std::min(RankedValues, std::max<size_t>(64, FCount / CellsPerId)));
        column.ranks.reset(new std::uint32_t[FCount]);
        return pass;
    }

    // Gives up a pass before its column is read to the end.
    static void DropPass(std::unique_ptr<KeysPass>& pass) {
        pass->column.ranks.reset();
        pass.reset();
    }

    void MakeKeys(Column& column, Integer col) {
        if (!column.keysMade)
            MakeKeys(&col, 1);
    }

    // The ranks of a column read by MakeKeys, by the rule its cells leave: of its distinct texts or
    // numbers where ids answer for them, of its cells one by one, in the room lent where there is some,
    // otherwise.
    void FinishKeys(KeysPass& pass) {
        Column& column = pass.column;
        column.keyKind = KindOf(pass.seen, pass.numbersClean);
        column.keysMade = true;
        const bool numbers = column.keyKind == kkNumbers;
        if (!numbers && column.keyKind != kkTexts && column.keyKind != kkTextsNoCase) {
            column.ranks.reset();
            return;
        }
        const bool noCase = column.keyKind == kkTextsNoCase;
        const auto rank = [&](size_t m, std::uint32_t* rankOf, const EntryRoom& room, auto numberOf,
                              auto textOf) {
            if (numbers)
                return RankNumberValues(m, numberOf, rankOf, room);
            return noCase ? RankTextValues<true>(m, textOf, rankOf, column.hasEmpty, room)
                          : RankTextValues<false>(m, textOf, rankOf, column.hasEmpty, room);
        };
        if (pass.idsKnown) {
            const size_t m = pass.ids.Count();
            std::vector<std::uint32_t> rankOf(m);
            column.rankCount = rank(
                                   m, rankOf.data(), EntryRoom(m, FRoom, FRoomBytes),
                                   [&](size_t k) { return pass.known[k].number.value; },
                                   [&](size_t k) { return pass.ids[static_cast<std::uint32_t>(k)]; })
                                   .count;
            IdsToRanks(column.ranks.get(), FCount, rankOf);
            // An id stands for any number of cells: how often rows tie follows from how many each rank has.
            column.repeats = RepeatChance(column.ranks.get(), FCount, column.rankCount);
        } else {
            const Ranked ranked = rank(
                FCount, column.ranks.get(), EntryRoom(FCount, FRoom, FRoomBytes),
                [&](size_t i) { return pass.numbers[i]; }, [&](size_t i) { return pass.texts[i].View(); });
            column.rankCount = ranked.count;
            column.repeats = ranked.repeats;
        }
        // The ranks answer every comparison of the column: its facts are learned again only if a
        // comparison from outside the sort asks for them.
        FreeFacts(column);
    }

    // Frees a column's facts once its keys answer its comparisons.
    static void FreeFacts(Column& column) { std::vector<CellFacts>().swap(column.facts); }

    void Init() {
        const TSortSettings& settings = *FGrid.FSortSettings;
        FStyle = ssAutomatic;
        if (!settings.AutoFormat())
            FStyle = settings.IgnoreCase() ? ssAlphaNoCase : settings.DefaultFormat();
        // Only the grid's own DoGetFormat is known to answer nothing without a handler.
        const bool formatFixed = !FGrid.OnGetFormat && typeid(FGrid) == typeid(TAdvStringGrid);
        FFormatFixed = formatFixed && FGrid.FIgnoreColumns->Count() == 0;
        FIgnoreCase = settings.IgnoreCase();
        FNumbersDecide = formatFixed && FGrid.FIgnoreColumns->Count() == 0 &&
                         (FStyle == ssAutomatic || FStyle == ssNumeric || FStyle == ssAlphaNumeric ||
                          FStyle == ssAlphaNumericNoCase);
        FIgnoreBlanks = settings.IgnoreBlanks();
        FBlankLast = settings.BlankPos() == blLast;
        FVirtual = settings.SortOnVirtualCells();
        FHotmail = FGrid.FMouseActions->HotmailRowSelect();
        // Without these the displayed text of a cell without a record is its stored text.
        FDisplayHooks = static_cast<bool>(FGrid.OnGetDisplText) ||
                        static_cast<bool>(FGrid.OnGetDisplWideText) || FGrid.FURLShowInText;
        FDateSep = GetDateSeparator();
        FTimeSep = GetTimeSeparator();
        FThousandSep = GetThousandSeparator();
        FDecimalSep = GetDecimalSeparator();
        const auto inPlainDecimals = [](Char c) {
            return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
        };
        FPlainDecimals = FDecimalSep == u'.' && FThousandSep != u'.' && !inPlainDecimals(FDateSep) &&
                         !inPlainDecimals(FTimeSep);
    }

    KeyKind KindOf(std::uint16_t seen, bool numbersClean) const {
        if (!FFormatFixed)
            return kkMixed;
        if (FNumbersDecide && numbersClean && (seen & cfCheckBox) == 0)
            return kkNumbers;
        const bool numbers = (seen & cfNumber) != 0;
        switch (FStyle) {
        case ssAlphabetic:
        case ssAlphaCase:
            return kkTexts;
        case ssAlphaNoCase:
            return kkTextsNoCase;
        case ssAlphaNumeric:
            return numbers ? kkMixed : kkTexts;
        case ssAlphaNumericNoCase:
            return numbers ? kkMixed : kkTextsNoCase;
        case ssAutomatic:
            if ((seen & (cfCheckBox | cfNumber | cfDatePlace | cfTimeLike)) != 0)
                return kkMixed;
            return FIgnoreCase ? kkTextsNoCase : kkTexts;
        default:
            return kkMixed;
        }
    }

    size_t Slot(Integer row) const {
        if (FPair)
            return row == FFirst ? 0 : 1;
        return static_cast<size_t>(row - FFirst);
    }

    // Columns below 0 read as empty cells; they share slot 0. A column far to the right is kept on
    // its own, so that comparing it costs what it holds, not the slots of the columns before it.
    Column& At(Integer col) {
        const size_t index = col < 0 ? 0 : static_cast<size_t>(col) + 1;
        if (index >= DenseColumns) {
            std::unique_ptr<Column>& column = FFarColumns[col];
            if (!column)
                column = std::make_unique<Column>();
            return *column;
        }
        if (index >= FColumns.size())
            FColumns.resize(index + 1);
        std::unique_ptr<Column>& column = FColumns[index];
        if (!column) {
            column = std::make_unique<Column>();
        }
        return *column;
    }

    // With plain, a plain decimal text (ReadPlainDecimal's) is read as a number in the same pass, where
    // that reading is the one Convert would make without prefix or suffix: the answer tells whether it was.
    bool Learn(Column& column, CellFacts& facts, Integer col, Integer row, double* plain = nullptr) {
        // Each row sorts by its own key: a cell covered by a merged block compares with its own text,
        // not with the block's, which belongs to the base's row and would give that row's key twice.
        const TCellProperties* record = FGrid.AssignedProps(col, row);
        const bool differs = col >= 0 && (FDisplayHooks || record != nullptr);
        String shown;
        if (differs)
            shown = FGrid.OwnCellText(col, row);
        StringView text;
        bool shownEmpty = false;
        if (FVirtual && differs) {
            column.shown.push_back(std::move(shown));
            text = column.shown.back();
            shownEmpty = text.empty();
        } else {
            text = FGrid.CellView(col, row);
            shownEmpty = differs ? shown.empty() : text.empty();
        }
        std::uint16_t flags = cfKnown;
        if (shownEmpty)
            flags |= cfShownEmpty;
        // A cell object lives in the cell's record; column 0 may stand for a shared row check box.
        if (record != nullptr || (col == 0 && FHotmail)) {
            const TCellType type = FGrid.GetCellType(col, row);
            if (type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox ||
                type == ctRowCheckBox)
                flags |= cfCheckBox;
        }
        return LearnText(text, flags, facts, plain);
    }

    // Whether the cell is one whose facts follow from its stored text alone: no record, no display
    // text of its own, no shared row check box.
    bool TextAlone(Integer col, Integer row) const {
        return !(col >= 0 && (FDisplayHooks || FGrid.AssignedProps(col, row) != nullptr)) &&
               !(col == 0 && FHotmail);
    }

    // The facts that follow from the text, added to the cell's own flags, as Learn makes them.
    bool LearnText(StringView text, std::uint16_t flags, CellFacts& facts, double* plain) const {
        if (plain != nullptr && FPlainDecimals && ReadPlainDecimal(text, *plain)) {
            // A number of NumberTextKind's integer or decimal form, without any separator of a date or time.
            facts.text = text;
            facts.flags = flags | cfNumber;
            return true;
        }
        const Integer kind = NumberTextKind(text);
        if (kind == NumberKindInteger || kind == NumberKindDecimal || kind == NumberKindExponent)
            flags |= cfNumber;
        const size_t date = text.find(FDateSep);
        const size_t time = text.find(FTimeSep);
        if (date != StringView::npos)
            flags |= cfHasDateSep;
        if (time != StringView::npos)
            flags |= cfHasTimeSep;
        if (SeparatorInPlace(text, date)) {
            flags |= cfDatePlace;
            if (IsDigit(text[date - 1]) && IsDigit(text[date + 1]))
                flags |= cfDateDigits;
        }
        if (SeparatorInPlace(text, time) && IsDigit(text[time - 1]) && IsDigit(text[time + 1]))
            flags |= cfTimeLike;
        facts.text = text;
        facts.flags = flags;
        return false;
    }

    NumberFacts Convert(const CellFacts& facts, const String& prefix, const String& suffix, bool financial) {
        // A text that needs no change is read where it is; otherwise through the scratch text, which keeps
        // its capacity from cell to cell.
        StringView text = facts.text;
        if (!prefix.empty() || !suffix.empty() || financial || FDecimalSep != u'.') {
            FScratch.assign(facts.text);
            if (!prefix.empty()) {
                const size_t at = FScratch.find(prefix);
                if (at != String::npos)
                    FScratch.erase(at, prefix.size());
            }
            if (!suffix.empty()) {
                const size_t at = FScratch.find(suffix);
                if (at != String::npos)
                    FScratch.erase(at, suffix.size());
            }
            if (financial)
                FScratch.erase(std::remove(FScratch.begin(), FScratch.end(), FThousandSep), FScratch.end());
            if (FDecimalSep != u'.') {
                const size_t at = FScratch.find(FDecimalSep);
                if (at != String::npos)
                    FScratch[at] = u'.';
            }
            text = FScratch;
        }
        NumberFacts result;
        result.known = true;
        result.empty = text.empty();
        Integer code = 0;
        try {
            Val(text, result.value, code);
        } catch (const Exception&) {
            // A number beyond the range of a real compares as 0.
            result.value = 0;
            code = 0;
        }
        result.failed = code != 0;
        if (result.failed && (facts.flags & cfShownEmpty) != 0) {
            result.value = 0;
            result.failed = false;
        }
        return result;
    }

    static double ConvertDate(StringView text, DateKind kind) {
        TDateTime value = 0;
        switch (kind) {
        case dkDateTime:
            return !text.empty() && TryStrToDateTime(text, value) ? value : 0;
        case dkTime:
            return !text.empty() && TryStrToTime(text, value) ? value : 0;
        case dkDayFirst:
        case dkMonthFirst:
            // An impossible date raises in the parser; it compares as 0.
            try {
                return kind == dkDayFirst ? ParseDateDMY(text) : ParseDateMDY(text);
            } catch (const Exception&) {
                return 0;
            }
        case DateKinds:
            break;
        }
        return 0;
    }

    TAdvStringGrid& FGrid;
    Integer FKeyCol = -2;               // the column the items carry; none at first
    bool FKeyIdsKnown = false;          // the ids below are those of every item
    std::vector<std::uint32_t> FKeyIds; // by item, into FKeyTexts
    std::unique_ptr<TextIds> FKeyTexts;
    bool FKeyNumbersKnown = false;            // the same for numbers
    std::vector<std::uint32_t> FKeyNumberIds; // by item, into FKeyNumbers
    std::unique_ptr<NumberIds> FKeyNumbers;
    std::unique_ptr<KeysPass> FEarly; // the first tie column, read with the key column
    Integer FFirst;
    Integer FSecond = -1;
    bool FPair = false;
    size_t FCount;
    static constexpr size_t DenseColumns = 4096;
    std::byte* FRoom = nullptr; // lent by LendRoom
    size_t FRoomBytes = 0;
    std::vector<std::unique_ptr<Column>> FColumns;                    // by column + 1, below DenseColumns
    std::unordered_map<Integer, std::unique_ptr<Column>> FFarColumns; // the columns from there on
    String FScratch;
    bool FVirtual = true;
    bool FDisplayHooks = false;
    TSortStyle FStyle = ssAutomatic; // the style before OnGetFormat
    bool FNumbersDecide = false;     // CompareNumbers may answer
    bool FFormatFixed = false;       // no OnGetFormat could change a style, no column is ignored
    bool FIgnoreCase = false;
    KeyKind FKeyKind = kkMixed; // set by Items
    bool FIgnoreBlanks = false;
    bool FBlankLast = false;
    bool FHotmail = false; // column 0 answers a row check box for every row
    Char FDateSep = u'/';
    Char FTimeSep = u':';
    Char FThousandSep = u',';
    Char FDecimalSep = u'.';
    bool FPlainDecimals = false; // plain decimal texts read as NumberTextKind and Val read them
};

// ---- The grid's shape around a sort

// Brackets a whole-grid sort: the update bracket, ClearTextOnly (cleared during the sort when asked),
// column 0 with NormalCellsOnly and fixed columns, and the top row with KeepScrollOnSort all come back
// when it ends, also when an exception passes.
class TAdvStringGrid::TSortShape {
public:
    TSortShape(TAdvStringGrid& grid, bool clearTextOnly) : FChange(grid), FGrid(grid) {
        FTopRow = grid.TopRow();
        FClearTextOnly = grid.FClearTextOnly;
        FTouchClearTextOnly = clearTextOnly;
        if (grid.FSortSettings->NormalCellsOnly() && grid.FixedCols() > 0) {
            const Integer rows = grid.RowCount();
            FColumn0.reserve(static_cast<size_t>(rows));
            for (Integer row = 0; row < rows; ++row)
                FColumn0.push_back({grid.GetGridCell(0, row), grid.ObjectSlot(0, row)});
        }
        if (FTouchClearTextOnly)
            grid.FClearTextOnly = false;
        grid.BeginUpdate();
    }
    TSortShape(const TSortShape&) = delete;
    TSortShape& operator=(const TSortShape&) = delete;
    ~TSortShape() {
        // The rows only changed places, so every saved record is still held by exactly one cell of
        // column 0: putting them back drops none and frees none.
        const Integer rows = std::min<Integer>(static_cast<Integer>(FColumn0.size()), FGrid.RowCount());
        for (Integer row = 0; row < rows; ++row) {
            const Kept& kept = FColumn0[static_cast<size_t>(row)];
            FGrid.SetGridCell(0, row, kept.text);
            FGrid.SetObjectSlot(0, row, kept.slot);
        }
        if (FGrid.FNavigation->KeepScrollOnSort())
            FGrid.SetTopRow(FTopRow);
        if (FTouchClearTextOnly)
            FGrid.FClearTextOnly = FClearTextOnly;
        FGrid.EndUpdate();
    }

private:
    struct Kept {
        String text;
        TObject* slot;
    };
    // Ends last: column 0 is back in place before the blocks are looked at.
    TLineChangeScope FChange;
    TAdvStringGrid& FGrid;
    Integer FTopRow = 0;
    bool FClearTextOnly = false;
    bool FTouchClearTextOnly = false;
    std::vector<Kept> FColumn0;
};

// ---- Comparing rows

Integer TAdvStringGrid::TSortCache::Compare(Integer ACol, Integer ARow1, Integer ARow2,
                                            TSortDirection Direction, const SortItem* item1,
                                            const SortItem* item2) {
    TAdvStringGrid& grid = FGrid;
    ++grid.Compares;
    TSortStyle style = ssAutomatic;
    if (!grid.FSortSettings->AutoFormat())
        style = grid.FSortSettings->IgnoreCase() ? ssAlphaNoCase : grid.FSortSettings->DefaultFormat();
    String prefix;
    String suffix;
    grid.DoGetFormat(ACol, style, prefix, suffix);

    // The items carry the key column's facts; other columns are looked up.
    const bool carried = item1 != nullptr && item2 != nullptr && ACol == FKeyCol;
    const CellFacts cell1 = carried ? item1->Facts() : Facts(ACol, ARow1);
    const CellFacts cell2 = carried ? item2->Facts() : Facts(ACol, ARow2);
    const bool ignoreCase = grid.FSortSettings->IgnoreCase();

    if (style == ssAutomatic) {
        if ((cell1.flags & cfCheckBox) != 0) {
            style = ssCheckBox;
        } else if ((cell1.flags & cfNumber) != 0) {
            style = ssNumeric;
        } else {
            style = ignoreCase ? ssAlphaNoCase : ssAlphabetic;
            if ((cell1.flags & cfDatePlace) != 0) {
                if ((cell1.flags & cfDateDigits) != 0 && (cell2.flags & cfHasDateSep) != 0)
                    style = (cell1.flags & cfHasTimeSep) != 0 ? ssDateTime : ssDate;
            } else if ((cell1.flags & cfTimeLike) != 0 && (cell2.flags & cfHasTimeSep) != 0) {
                style = ssTime;
            }
        }
    }
    if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
        const bool numbers = (cell1.flags & cfNumber) != 0 && (cell2.flags & cfNumber) != 0;
        style = numbers ? ssNumeric : style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
    }

    // The texts as compared decide the blank rule; only some styles change them.
    bool empty1 = cell1.text.empty();
    bool empty2 = cell2.text.empty();
    Integer result = 1;
    switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
        if (carried && (item1->bits & SortItem::HasNumber) == 0 && (item2->bits & SortItem::HasNumber) == 0)
            result = CompareItemTexts(*item1, *item2);
        else
            result = Sign(cell1.text.compare(cell2.text));
        break;
    case ssAlphaNoCase:
        result = CompareUpperAZ(cell1.text, cell2.text);
        break;
    case ssAnsiAlphaCase:
        result = Sign(AnsiCompareStr(cell1.text, cell2.text));
        break;
    case ssAnsiAlphaNoCase:
        result = Sign(AnsiCompareText(cell1.text, cell2.text));
        break;
    case ssNatural: {
        const String& text1 = Copy(ACol, ARow1, ckText, cell1);
        const String& text2 = Copy(ACol, ARow2, ckText, cell2);
        result = Sign(CompareLogical(text1.c_str(), text2.c_str()));
        break;
    }
    case ssHTML: {
        const String& text1 = Copy(ACol, ARow1, ckStripped, cell1);
        const String& text2 = Copy(ACol, ARow2, ckStripped, cell2);
        empty1 = text1.empty();
        empty2 = text2.empty();
        result = Sign(text1.compare(text2));
        break;
    }
    case ssNumeric:
    case ssFinancial: {
        const bool financial = style == ssFinancial;
        const bool plain = carried && !financial && prefix.empty() && suffix.empty() &&
                           (item1->bits & SortItem::HasNumber) != 0 &&
                           (item2->bits & SortItem::HasNumber) != 0;
        const NumberFacts number1 =
            plain ? item1->Number() : Number(ACol, ARow1, prefix, suffix, financial, cell1);
        const NumberFacts number2 =
            plain ? item2->Number() : Number(ACol, ARow2, prefix, suffix, financial, cell2);
        empty1 = number1.empty;
        empty2 = number2.empty;
        result = number1.failed && number2.failed ? 0 : CompareValues(number1.value, number2.value);
        break;
    }
    case ssDate:
    case ssDateTime:
        result = CompareValues(Date(ACol, ARow1, dkDateTime, cell1), Date(ACol, ARow2, dkDateTime, cell2));
        break;
    case ssShortDateEU:
        result = CompareValues(Date(ACol, ARow1, dkDayFirst, cell1), Date(ACol, ARow2, dkDayFirst, cell2));
        break;
    case ssShortDateUS:
        result =
            CompareValues(Date(ACol, ARow1, dkMonthFirst, cell1), Date(ACol, ARow2, dkMonthFirst, cell2));
        break;
    case ssTime:
        result = CompareValues(Date(ACol, ARow1, dkTime, cell1), Date(ACol, ARow2, dkTime, cell2));
        break;
    case ssCustom:
        result = 0;
        if (grid.OnCustomCompare) {
            const String& text1 = Copy(ACol, ARow1, ckText, cell1);
            const String& text2 = Copy(ACol, ARow2, ckText, cell2);
            grid.OnCustomCompare(&grid, text1, text2, result);
            result = Sign(result);
        }
        break;
    case ssRaw:
        result = 0;
        if (grid.OnRawCompare) {
            grid.OnRawCompare(&grid, ACol, ARow1, ARow2, result);
            result = Sign(result);
        }
        break;
    case ssImages:
        result = CompareValues(grid.GetCellGraphicKey(ACol, ARow1), grid.GetCellGraphicKey(ACol, ARow2));
        break;
    case ssCheckBox: {
        bool checked1 = false;
        bool checked2 = false;
        grid.GetCheckBoxState(ACol, grid.RealRowIndex(ARow1), checked1);
        grid.GetCheckBoxState(ACol, grid.RealRowIndex(ARow2), checked2);
        result = checked1 == checked2 ? 0 : checked1 ? 1 : -1;
        break;
    }
    case ssAutomatic:
    case ssAlphaNumeric:
    case ssAlphaNumericNoCase:
        break;
    }

    if (grid.FSortSettings->IgnoreBlanks() && empty1 != empty2) {
        result = empty1 ? -1 : 1;
        if (grid.FSortSettings->BlankPos() == blLast)
            result = -result;
        if (Direction == sdDescending)
            result = -result;
    }
    return result;
}

Integer TAdvStringGrid::CompareRows(Integer ACol, Integer ARow1, Integer ARow2, TSortDirection Direction) {
    if (FSortCache != nullptr && FSortCache->Covers(ARow1) && FSortCache->Covers(ARow2))
        return FSortCache->Compare(ACol, ARow1, ARow2, Direction, nullptr, nullptr);
    TSortCache local(*this, ARow1, ARow2, true);
    return local.Compare(ACol, ARow1, ARow2, Direction, nullptr, nullptr);
}

template <class CompareColumn>
Integer TAdvStringGrid::CompareFullWith(Integer ACol, CompareColumn compareColumn) {
    const Integer last = StoredColCount() - 1;
    const bool ignoring = FIgnoreColumns->Count() > 0;
    // Columns left of the first read as empty, alike in every row: a full walk starts at the first.
    if (ACol < 0) {
        if (!FSortSettings->Full())
            return 0;
        ACol = 0;
    }
    for (Integer col = ACol;; ++col) {
        const Integer result =
            ignoring && IsIgnoredColumn(col) ? 0 : compareColumn(col, FSortSettings->Direction());
        if (result != 0 || !FSortSettings->Full() || col >= last)
            return result;
    }
}

template <class CompareColumn>
Integer TAdvStringGrid::CompareIndexedWith(Integer Index, CompareColumn compareColumn) {
    const Integer count = FSortIndexes->Count();
    const bool ignoring = FIgnoreColumns->Count() > 0;
    for (Integer i = std::max(Index, 0); i < count; ++i) {
        const Integer entry = FSortIndexes->Items(i);
        const Integer col = entry & 0x7FFFFFFF;
        const bool descending = entry < 0;
        const Integer result = ignoring && IsIgnoredColumn(col)
                                   ? 0
                                   : compareColumn(col, descending ? sdDescending : sdAscending);
        if (result != 0)
            return descending ? -result : result;
        if (!FSortSettings->Full())
            return 0;
    }
    return 0;
}

template <class Item> auto TAdvStringGrid::KeyComparison(Integer KeyCol, Integer Direction) {
    const TSortDirection sortDirection = FSortSettings->Direction();
    const bool full = FSortSettings->Full();
    const Integer lastCol = StoredColCount() - 1;
    return [this, KeyCol, Direction, sortDirection, full, lastCol](TSortCache& cache, const Item& a,
                                                                   const Item& b) {
        Integer result = 0;
        Integer from = KeyCol;
        if (cache.CompareNumbers(a, b, sortDirection, result)) {
            if (result != 0 || !full || KeyCol >= lastCol)
                return Direction * result;
            ++from;
        }
        return Direction * CompareFullWith(from, [&](Integer col, TSortDirection d) {
                   return col == KeyCol ? cache.Compare(col, a.row, b.row, d, &a, &b)
                                        : cache.CompareTie(col, a.row, b.row, d);
               });
    };
}

Integer TAdvStringGrid::CompareRowsFull(Integer ACol, Integer ARow1, Integer ARow2) {
    return CompareFullWith(ACol, [&](Integer col, TSortDirection direction) {
        return CompareRows(col, ARow1, ARow2, direction);
    });
}

Integer TAdvStringGrid::CompareRowsIndexed(Integer Index, Integer ARow1, Integer ARow2) {
    return CompareIndexedWith(Index, [&](Integer col, TSortDirection direction) {
        return CompareRows(col, ARow1, ARow2, direction);
    });
}

// ---- Moving rows into order

// A sort with a key rule whose key column compares alike throughout, all plain numbers or all texts
// under one text style, with nothing that could change that, orders compact keys by the same
// comparisons, counted alike, to the same order.
template <class Compare>
void TAdvStringGrid::SortRows(Integer Left, Integer Right, Integer KeyCol, Compare compare,
                              const TKeyRule* keyRule) {
    if (Right <= Left)
        return;
    const bool keyed = keyRule != nullptr;
    std::vector<Integer> order;
    {
        // The cache reads the cells in place, so it lives only while no row moves.
        TSortCache cache(*this, Left, Right);
        // Ties of the key column go on, with Full, to the columns to its right as KeyComparison's do, or
        // to the later sort indexes as an indexed comparison's do; each of those columns is compared by
        // its own compact keys where it can have them.
        const TKeyTies ties = keyed && FSortSettings->Full() ? keyRule->ties : ktNone;
        const Integer lastCol = StoredColCount() - 1;
        const Integer KeyDirection = keyed ? keyRule->direction : SortDir;
        std::vector<TieColumn> tieColumns;
        // As CompareFullWith walks them: from the first column when the key's is left of it.
        if (ties == ktRight && KeyCol < lastCol)
            for (Integer col = std::max<Integer>(KeyCol, -1) + 1; col <= lastCol; ++col)
                tieColumns.push_back({col, FSortSettings->Direction(), KeyDirection});
        if (ties == ktIndexes)
            for (Integer i = 1; i < FSortIndexes->Count(); ++i) {
                const Integer entry = FSortIndexes->Items(i);
                tieColumns.push_back(
                    {entry & 0x7FFFFFFF, entry < 0 ? sdDescending : sdAscending, entry < 0 ? -1 : 1});
            }
        std::vector<SortItem> items = cache.Items(
            KeyCol, keyed, tieColumns.empty() ? std::nullopt : std::optional<Integer>(tieColumns[0].col));
        const KeyKind kind = keyed ? cache.KeyColumnKind() : kkMixed;
        // A text key column of few distinct texts sorts by their ranks.
        std::vector<std::uint32_t> ranks;
        std::uint32_t rankCount = 0;
        bool hasEmpty = false;
        const auto rankKeyTexts = [&]() {
            return kind == kkTextsNoCase ? cache.KeyTextRanks<true>(ranks, hasEmpty, rankCount)
                                         : cache.KeyTextRanks<false>(ranks, hasEmpty, rankCount);
        };
        TSortCache* outer = FSortCache;
        FSortCache = &cache;
        try {
            const auto tieBreak = [&](Integer row1, Integer row2) -> Integer {
                const auto byColumn = [&](Integer col, TSortDirection d) {
                    return cache.CompareTie(col, row1, row2, d);
                };
                switch (ties) {
                case ktRight:
                    return KeyCol < lastCol ? CompareFullWith(KeyCol + 1, byColumn) : 0;
                case ktIndexes:
                    // Already directed: undone here, as SortKeys directs what a tie-break answers.
                    return KeyDirection * CompareIndexedWith(1, byColumn);
                case ktNone:
                    break;
                }
                return 0;
            };
            // The direction fixed at compile time lets the comparison reduce to the keys' own.
            const auto sortBy = [&](auto* keys, size_t n, auto* buffer, auto compareKeys) {
                return KeyDirection < 0 ? SortKeys<-1>(keys, n, buffer, Compares, compareKeys, tieBreak)
                                        : SortKeys<1>(keys, n, buffer, Compares, compareKeys, tieBreak);
            };
            // The key column's ranks as the highest field of a packed key, where it is ranked.
            std::optional<bool> keyRanked; // whether rankKeyTexts ranked the key column, once asked
            std::vector<std::uint32_t> numberRanks;
            const auto keyField = [&]() -> std::optional<RankField> {
                RankField field{};
                if (kind == kkNumbers) {
                    std::uint32_t count = 0;
                    if (!cache.KeyNumberRanks(numberRanks, count))
                        return std::nullopt;
                    field = RankField{numberRanks.data(), count, KeyDirection < 0, false, false, 0};
                } else {
                    keyRanked = rankKeyTexts();
                    if (!*keyRanked)
                        return std::nullopt;
                    Integer firstEmpty = FSortSettings->BlankPos() == blLast ? 1 : -1;
                    if (keyRule->blanks == sdDescending)
                        firstEmpty = -firstEmpty;
                    field = RankField{ranks.data(),
                                      rankCount,
                                      KeyDirection < 0,
                                      FSortSettings->IgnoreBlanks() && hasEmpty,
                                      KeyDirection * firstEmpty > 0,
                                      0};
                }
                field.repeats = RepeatChance(field.ranks, items.size(), field.count);
                return field;
            };
            // With ties to break, a key column of ranked numbers or texts and the tie columns after it
            // that ties reach pack their ranks into one key per row (as many as fit in two words), so
            // that a tie costs what a key comparison does; the sort is then done by these keys. Ties of
            // the whole packed key go on to the columns after it as above. The comparisons, and so the
            // order, are the ones column by column: each counts one more for every leading column that
            // ties, as its highest differing bit tells.
            const auto sortPacked = [&]() {
                const std::optional<RankField> key = keyField();
                if (!key)
                    return false;
                KeyLayout layout;
                layout.Add(*key);
                // The items are read for the last time: their room serves ranking the tie columns, then
                // the keys.
                static_assert(std::is_trivially_copyable_v<SortItem>);
                cache.LendRoom(items.data(), items.size() * sizeof(SortItem));
                const size_t packedTies =
                    PackTieColumns(cache, tieColumns, items.size(), key->repeats, layout);
                cache.LendRoom(nullptr, 0);
                const auto restTie = [&](Integer row1, Integer row2) -> Integer {
                    const auto byColumn = [&](Integer col, TSortDirection d) {
                        return cache.CompareTie(col, row1, row2, d);
                    };
                    if (ties == ktRight)
                        return KeyDirection * CompareFullWith(tieColumns[packedTies].col, byColumn);
                    return CompareIndexedWith(static_cast<Integer>(1 + packedTies), byColumn);
                };
                const bool tiesGoOn = packedTies < tieColumns.size();
                order = layout.Words() == 1 ? SortPacked<1>(items, Left, layout, Compares, tiesGoOn, restTie)
                                            : SortPacked<2>(items, Left, layout, Compares, tiesGoOn, restTie);
                return true;
            };
            if (ties != ktNone && kind != kkMixed && sortPacked()) {
            } else if (kind == kkNumbers) {
                // The keys and their merge buffer take the items' place, each key written over items
                // already read: a sort of a million rows then needs no more memory than the items.
                static_assert(sizeof(SortItem) >= 2 * sizeof(NumberKey) &&
                              std::is_trivially_copyable_v<SortItem> &&
                              std::is_trivially_copyable_v<NumberKey>);
                const size_t n = items.size();
                std::byte* storage = reinterpret_cast<std::byte*>(items.data());
                for (size_t i = 0; i < n; ++i) {
                    const NumberKey key{items[i].number, items[i].row};
                    std::memcpy(storage + i * sizeof(NumberKey), &key, sizeof key);
                }
                NumberKey* keys = std::launder(reinterpret_cast<NumberKey*>(storage));
                order = sortBy(keys, n, keys + n, [](const NumberKey& a, const NumberKey& b) {
                    return KeyOrder{a.value < b.value, b.value < a.value};
                });
            } else if ((kind == kkTexts || kind == kkTextsNoCase) &&
                       (keyRanked ? *keyRanked : rankKeyTexts())) {
                std::vector<RankKey> keys(items.size());
                for (size_t i = 0; i < items.size(); ++i)
                    keys[i] = RankKey{ranks[i], items[i].row};
                std::vector<SortItem>().swap(items);
                std::vector<std::uint32_t>().swap(ranks);
                std::unique_ptr<RankKey[]> buffer(new RankKey[keys.size()]);
                // The blank rule as for the texts below: rank 0 is the empty text's when there is one.
                const bool blanks = FSortSettings->IgnoreBlanks() && hasEmpty;
                Integer firstEmpty = FSortSettings->BlankPos() == blLast ? 1 : -1;
                if (keyRule->blanks == sdDescending)
                    firstEmpty = -firstEmpty;
                order =
                    sortBy(keys.data(), keys.size(), buffer.get(), [&](const RankKey& a, const RankKey& b) {
                        if (blanks && (a.rank == 0) != (b.rank == 0))
                            return OrderOf(a.rank == 0 ? firstEmpty : -firstEmpty);
                        return KeyOrder{a.rank < b.rank, b.rank < a.rank};
                    });
            } else if (kind == kkTexts || kind == kkTextsNoCase) {
                const bool noCase = kind == kkTextsNoCase;
                std::vector<TextKey> keys;
                keys.reserve(items.size());
                for (const SortItem& item : items)
                    keys.push_back(noCase ? MakeTextKey<true>(item) : MakeTextKey<false>(item));
                std::vector<SortItem>().swap(items);
                std::unique_ptr<TextKey[]> buffer(new TextKey[keys.size()]);
                // Of two texts exactly one empty: the blank rule of CompareRows places it; firstEmpty is
                // the result when it is the first.
                const bool ignoreBlanks = FSortSettings->IgnoreBlanks();
                Integer firstEmpty = FSortSettings->BlankPos() == blLast ? 1 : -1;
                if (keyRule->blanks == sdDescending)
                    firstEmpty = -firstEmpty;
                const auto withBlanks = [ignoreBlanks, firstEmpty](const TextKey& a, const TextKey& b,
                                                                   Integer result) {
                    if (ignoreBlanks && (a.length == 0) != (b.length == 0))
                        return a.length == 0 ? firstEmpty : -firstEmpty;
                    return result;
                };
                if (noCase)
                    order = sortBy(keys.data(), keys.size(), buffer.get(),
                                   [&](const TextKey& a, const TextKey& b) {
                                       return OrderOf(withBlanks(a, b, CompareTextKeys<true>(a, b)));
                                   });
                else
                    order = sortBy(keys.data(), keys.size(), buffer.get(),
                                   [&](const TextKey& a, const TextKey& b) {
                                       return OrderOf(withBlanks(a, b, CompareTextKeys<false>(a, b)));
                                   });
            } else {
                StableSort(items,
                           [&](const SortItem& a, const SortItem& b) { return compare(cache, a, b) < 0; });
                order.reserve(items.size());
                for (const SortItem& item : items)
                    order.push_back(item.row);
            }
        } catch (...) {
            FSortCache = outer;
            throw;
        }
        FSortCache = outer;
    }
    MoveRowsIntoOrder(Left, order);
}

namespace {

// The swaps MoveRowsIntoOrder makes for Order, one for every row but the last of each cycle, found by
// playing its moves on offsets alone: the reads do not wait on each other as a walk along the cycles'
// links would. offsets is scratch room for n entries.
Integer CountSortSwaps(Integer Left, const std::vector<Integer>& Order, std::vector<std::uint64_t>& offsets) {
    // Entry r holds in its low half where the row that stood at offset r is now, in its high half the
    // offset of the row that stands at r.
    const size_t n = Order.size();
    for (size_t r = 0; r < n; ++r)
        offsets[r] = std::uint64_t(r) << 32 | r;
    const auto where = [&](size_t r) { return static_cast<Integer>(offsets[r] & 0xFFFFFFFF); };
    const auto at = [&](size_t r) { return static_cast<Integer>(offsets[r] >> 32); };
    Integer swaps = 0;
    for (size_t k = 0; k < n; ++k) {
        const Integer from = where(static_cast<size_t>(Order[k] - Left));
        if (from == static_cast<Integer>(k))
            continue;
        ++swaps;
        // Offset k is settled: only the row that left it needs its new place.
        const Integer displaced = at(k);
        std::uint64_t& fromEntry = offsets[static_cast<size_t>(from)];
        fromEntry = std::uint64_t(std::uint32_t(displaced)) << 32 | (fromEntry & 0xFFFFFFFF);
        std::uint64_t& displacedEntry = offsets[static_cast<size_t>(displaced)];
        displacedEntry = (displacedEntry & ~std::uint64_t(0xFFFFFFFF)) | std::uint32_t(from);
    }
    return swaps;
}

} // namespace

void TAdvStringGrid::MoveRowsIntoOrder(Integer Left, const std::vector<Integer>& Order) {
    // One repaint for all the moves, also when a move raises.
    struct Moving {
        TAdvStringGrid& grid;
        bool outer;
        ~Moving() {
            grid.FSortMoving = outer;
            if (!outer)
                grid.Invalidate();
        }
    } moving{*this, FSortMoving};
    FSortMoving = true;
    const TLineChangeScope change(*this);
    if (SortPermuteRows(Left, Order))
        return;
    // where[r]: the present offset of the row that stood at offset r; at[k]: which row stands at k.
    const size_t n = Order.size();
    std::vector<Integer> where(n);
    std::vector<Integer> at(n);
    std::iota(where.begin(), where.end(), 0);
    std::iota(at.begin(), at.end(), 0);
    for (size_t k = 0; k < n; ++k) {
        const Integer wanted = Order[k] - Left;
        const Integer from = where[static_cast<size_t>(wanted)];
        if (from == static_cast<Integer>(k))
            continue;
        SortSwapRows(Left + static_cast<Integer>(k), Left + from);
        const Integer displaced = at[k];
        at[k] = wanted;
        at[static_cast<size_t>(from)] = displaced;
        where[static_cast<size_t>(wanted)] = static_cast<Integer>(k);
        where[static_cast<size_t>(displaced)] = from;
    }
}

namespace {

// Whether a permutation of rows Left .. Left + n - 1 can move the list's entries as ExchangeEntries
// would move them swap by swap: when the list reaches every one of the rows, or none.
bool EntriesFollowWhole(const TIntList& list, Integer Left, size_t n) {
    return !list.OnChange && (Int64(Left) + Int64(n) <= list.Count() || Left >= list.Count());
}

// scratch is room for n entries.
void PermuteEntries(TIntList& list, Integer Left, const std::vector<Integer>& Order,
                    std::vector<std::uint64_t>& scratch) {
    static_assert(sizeof(void*) <= sizeof(std::uint64_t));
    if (Left >= list.Count())
        return;
    void** items = list.List();
    const size_t n = Order.size();
    for (size_t k = 0; k < n; ++k)
        scratch[k] = reinterpret_cast<std::uintptr_t>(items[Order[k]]);
    for (size_t k = 0; k < n; ++k)
        items[static_cast<size_t>(Left) + k] =
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(scratch[k]));
}

} // namespace

bool TAdvStringGrid::SortPermuteRows(Integer Left, const std::vector<Integer>& Order) {
    const size_t n = Order.size();
    const Integer count = static_cast<Integer>(n);
    if (n == 0 || Left < 0 || Int64(Left) + count > RowCount())
        return false;
    if (typeid(*this) != typeid(TAdvStringGrid) || FSortSettings->SingleColumn() ||
        (FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort()))
        return false;
    // Heights that differ would be set row by row, each change told to RowHeightsChanged.
    const Integer height = RowHeights(Left);
    for (Integer row = Left + 1; row < Left + count; ++row)
        if (RowHeights(row) != height)
            return false;
    std::vector<TIntList*> lists{FSortRowXRef.get()};
    if (FUseEnabledRows)
        lists.push_back(FEnabledRows.get());
    if (ModifiedRowsKept())
        lists.push_back(FModifiedRows.get());
    for (const TIntList* list : lists)
        if (!EntriesFollowWhole(*list, Left, n))
            return false;

    // Everything that may fail to allocate comes before the first change.
    std::vector<std::uint64_t> scratch(n);
    const Integer swaps = CountSortSwaps(Left, Order, scratch);
    if (!PermuteRowStores(Left, Order.data(), count))
        return false;
    for (TIntList* list : lists)
        PermuteEntries(*list, Left, Order, scratch);
    if (SortRow >= Left && SortRow < Left + count)
        SortRow = Left + static_cast<Integer>(std::find(Order.begin(), Order.end(), SortRow) - Order.begin());
    Swaps += swaps;
    return true;
}

void TAdvStringGrid::FollowSortRow(Integer First, Integer Last) {
    FOldRowSel = -1;
    if (SortRow >= First && SortRow <= Last && SortRow != Row())
        SetRow(SortRow);
}

// ---- Sorts

void TAdvStringGrid::SortRowsIndexed(Integer Left, Integer Right) {
    const Integer entry = FSortIndexes->Items(0);
    const bool descending = entry < 0;
    // The first index orders as a plain sort of its column in its direction, whose ties go on to the
    // later indexes: a header click of a grid that sorts by indexes costs what a plain sort does.
    const Integer keyCol = entry & 0x7FFFFFFF;
    const TKeyRule first{descending ? -1 : 1, descending ? sdDescending : sdAscending, ktIndexes};
    SortRows(
        Left, Right, keyCol,
        [this, keyCol](TSortCache& cache, const SortItem& a, const SortItem& b) {
            return CompareIndexedWith(0, [&](Integer col, TSortDirection d) {
                return col == keyCol ? cache.Compare(col, a.row, b.row, d, &a, &b)
                                     : cache.CompareTie(col, a.row, b.row, d);
            });
        },
        &first);
}

void TAdvStringGrid::Sort(Integer Column, TSortDirection Direction) {
    FSortSettings->SetColumn(Column);
    FSortSettings->SetDirection(Direction);
    QSort();
}

void TAdvStringGrid::SortByColumn(Integer Col) {
    if (RowCount() < 2)
        return;
    FSortSettings->SetColumn(Col);
    QSort();
}

void TAdvStringGrid::InitSortXRef() {
    // A sort keeps lists row by row (this one first): rows past what they can hold are refused before
    // anything moves.
    CheckLineArray(RowCount());
    FSortRowXRef->Clear();
    for (Integer i = 0; i < RowCount(); ++i)
        FSortRowXRef->Add(i);
}

void TAdvStringGrid::QSort() {
    const Integer column = FSortSettings->Column();
    if (column < 0)
        return;
    if (RowCount() != FSortRowXRef->Count())
        InitSortXRef();
    FSortIndexes->Clear();
    SortDir = FSortSettings->Direction() == sdDescending ? -1 : 1;
    const Integer oldRow = Row();
    const bool moveRow = FNavigation->MoveRowOnSort();
    {
        TSortShape shape(*this, true);
        SortRow = oldRow;
        const Integer first = FixedRows();
        const Integer last = RowCount() - FFixedFooters - 1;
        const Integer direction = SortDir;
        const TKeyRule plain{direction, FSortSettings->Direction(), ktRight};
        SortRows(first, last, column, KeyComparison<SortItem>(column, direction), &plain);
        if (moveRow && !FMouseActions->DisjunctRowSelect())
            FollowSortRow(first, last);
        // The current row kept its place and got other data: the application hears of it.
        if (OnRowChanged && !moveRow)
            OnRowChanged(this, oldRow, Row());
    }
}

void TAdvStringGrid::QSortIndexed() {
    if (RowCount() != FSortRowXRef->Count())
        InitSortXRef();
    if (FSortIndexes->Count() == 0)
        throw EAdvGridError(AdvGridErrors::NoSortIndexes);
    TSortShape shape(*this, false);
    SortRow = Row();
    const Integer first = FixedRows();
    const Integer last = RowCount() - FFixedFooters - 1;
    SortRowsIndexed(first, last);
    if (FNavigation->MoveRowOnSort())
        FollowSortRow(first, last);
}

void TAdvStringGrid::QSortGroup() {
    QSortGroupCore(false);
}

void TAdvStringGrid::QSortGroupIndexed() {
    QSortGroupCore(true);
}

void TAdvStringGrid::QSortGroupCore(bool Indexed) {
    if (RowCount() != FSortRowXRef->Count())
        InitSortXRef();
    SortDir = FSortSettings->Direction() == sdDescending ? -1 : 1;
    const Integer oldRow = Row();
    TSortShape shape(*this, true);
    SortRow = oldRow;
    const Integer first = FixedRows();
    const Integer last = RowCount() - FFixedFooters - 1;
    // The row after the data rows is looked at too: a fixed footer row may carry a node.
    const Integer scanLast = std::min(last + 1, RowCount() - 1);
    Integer deepest = -1;
    for (Integer row = first; row <= scanLast; ++row)
        deepest = std::max(deepest, GetNodeLevel(row));
    if (deepest < 0)
        return;
    for (Integer row = first; row <= scanLast; ++row) {
        if (GetNodeLevel(row) != deepest || GetNodeState(row))
            continue;
        const Integer span = GetNodeSpan(row);
        if (span < 3)
            continue;
        // Children past the data rows are never moved: fixed footers stay where they are.
        const Integer childLast = std::min(row + span - 1, last);
        if (Indexed)
            QuickSortIndexed(row + 1, childLast);
        else
            QuickSort(FSortSettings->Column(), row + 1, childLast);
    }
    if (FNavigation->MoveRowOnSort())
        FollowSortRow(first, last);
}

void TAdvStringGrid::QUnSort() {
    // Rows inserted or removed since the cross-reference was set up leave it short or long; it then no
    // longer says where each row came from, and nothing moves.
    const Integer n = RowCount();
    if (FSortRowXRef->Count() != n)
        return;
    std::vector<Integer> order(static_cast<size_t>(n), -1);
    for (Integer pos = 0; pos < n; ++pos) {
        const Integer before = FSortRowXRef->Items(pos);
        if (before < 0 || before >= n || order[static_cast<size_t>(before)] != -1)
            return;
        order[static_cast<size_t>(before)] = pos;
    }
    TSortShape shape(*this, false);
    MoveRowsIntoOrder(0, order);
}

void TAdvStringGrid::QuickSort(Integer Col, Integer Left, Integer Right) {
    if (Col < 0)
        return;
    Left = std::max(Left, 0);
    Right = std::min(Right, RowCount() - 1);
    SortDir = FSortSettings->Direction() == sdDescending ? -1 : 1;
    const Integer direction = SortDir;
    const TKeyRule plain{direction, FSortSettings->Direction(), ktRight};
    SortRows(Left, Right, Col, KeyComparison<SortItem>(Col, direction), &plain);
}

void TAdvStringGrid::QuickSortIndexed(Integer Left, Integer Right) {
    Left = std::max(Left, 0);
    Right = std::min(Right, RowCount() - 1);
    if (FSortIndexes->Count() == 0)
        return;
    SortRowsIndexed(Left, Right);
}

bool TAdvStringGrid::SortLine(Integer Col, Integer ARow1, Integer ARow2) {
    const Integer last = StoredColCount() - 1;
    // Columns left of the first read as empty, alike in every row: the walk starts at the first.
    for (Integer col = std::max(Col, 0);; ++col) {
        const Integer result = CompareRows(col, ARow1, ARow2, FSortSettings->Direction());
        if (result == SortDir) {
            SortSwapRows(ARow1, ARow2);
            return true;
        }
        if (result != 0 || col >= last)
            return false;
    }
}
