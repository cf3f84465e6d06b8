// String basics: UTF-8/UTF-16 conversion without loss, Windows-1252 fallback, 1-based routines.
#include "platform/rtl/UString.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Characters of Windows-1252 bytes 0x80-0x9F; the five bytes the code page leaves undefined map to
// the C1 control of the same value, so that they still round-trip.
const Char kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Appends one code point as UTF-16: below 0x10000, a lone surrogate included, it is one unit;
// above that it becomes a surrogate pair. For U+1F600, 0xF600 splits into 0x3D and 0x200, which
// gives D83D DE00.
void AppendCodePoint(String& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<Char>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<Char>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<Char>(0xDC00 + (cp & 0x3FF)));
    }
}

} // namespace

// A byte outside 0x80-0x9F is the character of the same value, so 0xE9 gives U+00E9; only the 32
// bytes in between are read from the table.
Char Windows1252ToChar(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kWindows1252High[byte - 0x80];
    return byte;
}

// This is the inverse of Windows1252ToChar. Characters below 0x80 and from 0xA0 to 0xFF are their
// own byte, and the rest are searched for in the 32-entry table, so any other character the table
// does not hold gives -1.
int CharToWindows1252(Char c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == c)
            return 0x80 + i;
    return -1;
}

// The lead byte fixes the count of continuation bytes, its payload bits and the smallest value
// that form may carry. E2 82 AC builds 0x2, then 0x82, then 0x20AC, and the length returned is 3.
int DecodeUtf8Sequence(std::string_view bytes, char32_t& codePoint) {
    if (bytes.empty())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char b = p[0];
    if (b < 0x80) {
        codePoint = b;
        return 1;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
        // A continuation byte (10xxxxxx), or any byte from 0xF8 up, cannot start a sequence.
        return 0;
    }
    // Fewer than extra + 1 bytes are left, so the sequence is cut off.
    if (bytes.size() <= static_cast<size_t>(extra))
        return 0;
    for (int k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // The min test refuses overlong forms such as C0 80 for U+0000; the upper test refuses the
    // values that lead bytes 0xF5 to 0xF7 can build.
    if (cp < min || cp > 0x10FFFF)
        return 0;
    codePoint = cp;
    return extra + 1;
}

// The byte count is chosen by range: U+20AC is below 0x10000 and takes E2 82 AC, while U+1F600
// takes four bytes.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

String Utf8ToString(std::string_view utf8) {
    // The ASCII head, the whole text as a rule, is widened as it is checked, eight bytes at a time.
    const size_t n = utf8.size();
    // out gets the full byte count so the ASCII head can be written by index, one unit per byte.
    String out(n, u'\0');
    size_t i = 0;
    // ORing eight bytes tests them together. A block with any top bit set stops this loop, and the
    // byte loop below finishes the head one byte at a time.
    for (; i + 8 <= n; i += 8) {
        unsigned char any = 0;
        for (size_t k = 0; k < 8; ++k)
            any |= static_cast<unsigned char>(utf8[i + k]);
        if (any >= 0x80)
            break;
        for (size_t k = 0; k < 8; ++k)
            out[i + k] = static_cast<Char>(static_cast<unsigned char>(utf8[i + k]));
    }
    for (; i < n && static_cast<unsigned char>(utf8[i]) < 0x80; ++i)
        out[i] = static_cast<Char>(static_cast<unsigned char>(utf8[i]));
    // Pure ASCII returns here, with out already at its full length.
    if (i == n)
        return out;
    // The unused tail is dropped so that everything after the head is appended.
    out.resize(i);
    while (i < utf8.size()) {
        // Most text is ASCII: a run of it is widened in one step.
        size_t run = i;
        while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80)
            ++run;
        if (run > i) {
            const size_t base = out.size();
            out.resize(base + (run - i));
            std::copy(utf8.begin() + static_cast<std::ptrdiff_t>(i),
                      utf8.begin() + static_cast<std::ptrdiff_t>(run),
                      out.begin() + static_cast<std::ptrdiff_t>(base));
            i = run;
            if (i == utf8.size())
                break;
        }
        // A byte that DecodeUtf8Sequence refuses becomes its Windows-1252 character, and only that
        // byte is consumed, so a valid sequence after it still decodes; a lone 0xE9 becomes
        // U+00E9.
        char32_t cp = 0;
        const int length = DecodeUtf8Sequence(utf8.substr(i), cp);
        if (length == 0) {
            out.push_back(Windows1252ToChar(static_cast<unsigned char>(utf8[i])));
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += static_cast<size_t>(length);
    }
    return out;
}

// A unit from D800-DBFF directly followed by one from DC00-DFFF becomes one code point; any other
// unit, a lone surrogate included, is encoded by itself.
std::string StringToUtf8(StringView text) {
    std::string out;
    const size_t n = text.size();
    // The ASCII head, the whole text as a rule, is narrowed as it is checked, eight characters at a time.
    out.resize(n);
    size_t head = 0;
    // Each half of a block is four units in a word: checked at once, and narrowed by folding each
    // unit's low byte down next to the one before (the units lie in the word lowest first).
    static_assert(std::endian::native == std::endian::little);
    auto narrow = [](std::uint64_t units) {
        // For units 0x41, 0x42, 0x43, 0x44 the result is 0x44434241, which memcpy stores as the
        // bytes 41 42 43 44.
        units = (units | (units >> 8)) & 0x0000FFFF0000FFFFull;
        return static_cast<std::uint32_t>(units | (units >> 16));
    };
    for (; head + 8 <= n; head += 8) {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, text.data() + head, 8);
        // high holds units 4 to 7 of the block.
        std::memcpy(&high, text.data() + head + 4, 8);
        // The mask tests every 16-bit unit for bits above 0x7F, so a single non-ASCII unit in
        // either half stops the block loop.
        if ((low | high) & 0xFF80FF80FF80FF80ull)
            break;
        const std::uint32_t bytes[2] = {narrow(low), narrow(high)};
        std::memcpy(out.data() + head, bytes, 8);
    }
    for (; head < n && text[head] < 0x80; ++head)
        out[head] = static_cast<char>(text[head]);
    if (head == n)
        return out;
    out.resize(head);
    // Each remaining unit needs at most three bytes, and a pair takes four bytes for two units, so
    // n + 2(n - head) covers the whole output.
    out.reserve(n + (n - head) * 2);
    for (size_t i = head; i < n; ++i) {
        char32_t cp = text[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is skipped.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// The ANSI code page is UTF-8 here, so ANSI text gets the same decoding, with the same
// Windows-1252 fallback.
String AnsiToString(std::string_view ansi) {
    return Utf8ToString(ansi);
}

AnsiString StringToAnsi(StringView text) {
    return StringToUtf8(text);
}

// Pos(u"b", u"abcb", 3) searches from index 2, finds 3 and returns 4. An offset past the end
// returns 0 without searching.
Integer Pos(StringView sub, StringView s, Integer offset) {
    if (sub.empty() || offset < 1 || offset > Length(s))
        return 0;
    size_t at = s.find(sub, static_cast<size_t>(offset - 1));
    return at == StringView::npos ? 0 : static_cast<Integer>(at + 1);
}

// Copy(u"hello", 4, 10) has 2 characters available and gives "lo". An index of 0 or below is moved
// to 1 without shortening count.
String Copy(StringView s, Integer index, Integer count) {
    const Integer len = Length(s);
    if (index < 1)
        index = 1;
    if (count <= 0 || index > len)
        return String();
    const Integer available = len - index + 1;
    return String(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, available))));
}

// Length(s) as the count is never less than what remains after index, so the whole tail is taken.
String Copy(StringView s, Integer index) {
    return Copy(s, index, Length(s));
}

// Unlike Copy, an index outside 1..Length is not clipped and the call does nothing; count is cut
// to the characters that are left.
void Delete(String& s, Integer index, Integer count) {
    const Integer len = Length(s);
    if (index < 1 || index > len || count <= 0)
        return;
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, len - index + 1)));
}

void Insert(StringView sub, String& s, Integer index) {
    if (sub.empty())
        return;
    // An index past the end appends, and an index below 1 inserts at the front.
    index = std::clamp(index, 1, Length(s) + 1);
    s.insert(static_cast<size_t>(index - 1), sub);
}

String StringOfChar(Char c, Integer count) {
    return count > 0 ? String(static_cast<size_t>(count), c) : String();
}

// A negative length empties the string; growing pads it with zero characters.
void SetLength(String& s, Integer length) {
    s.resize(length > 0 ? static_cast<size_t>(length) : 0);
}

// Only A-Z shift by 32, mirroring UpCase; every other character stays as it is.
String LowerASCII(StringView s) {
    String out(s);
    for (Char& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<Char>(c + 32);
    return out;
}

// A null pointer gives an empty string; any bytes pass through the UTF-8 decoding with its
// fallback.
String ToString(const char* ascii) {
    return Utf8ToString(ascii ? std::string_view(ascii) : std::string_view());
}
