// Fuzz target of the grid's filter conditions: the input's first byte chooses the case rule, its first
// line after that is the condition and the rest the cell text, matched by each level of the matcher.
// The matcher must answer, never crash or run away. Crash inputs are kept under
// tests/fuzz/crashes/filter.
#include <cstdlib>
#include <string_view>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UString.h"
#include "widgets/AdvUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FormatSettings = DefaultFormatSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool caseSensitive = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t newline = bytes.find('\n');
    const String condition = Utf8ToString(bytes.substr(0, newline));
    const String text =
        newline == std::string_view::npos ? String() : Utf8ToString(bytes.substr(newline + 1));

    (void)MatchFilterExpr(condition, text, caseSensitive);
    (void)MatchFilterTerm(condition, text, caseSensitive);
    (void)MatchFilterPattern(condition.c_str(), text.c_str());

    // The helpers the matcher splits a condition with answer positions (from 1) inside the condition.
    Integer position = 0;
    const Char delimiter = FindFirstDelimiter(u"&|;^", condition, position);
    if (delimiter == 0 ? position != -1 : position < 1 || position > static_cast<Integer>(condition.size()))
        std::abort();
    const Integer closing = ClosingParenPos(condition);
    if (closing < 0 || closing > static_cast<Integer>(condition.size()))
        std::abort();
    (void)RemoveSpacesOutsideQuotes(condition);
    (void)NormalizeNumberText(text.c_str());
    return 0;
}
