// Fuzz target of the grid's spreadsheet number-format renderer. The input's first byte chooses the
// value's kind (a real, an integer, text or an empty value), the date system and the locale; the next
// eight bytes are the value, the rest the format string, which is also the text of a text value. The
// renderer must answer, never raise, crash or run away. Crash inputs are kept under
// tests/fuzz/crashes/numfmt.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "grid/files/asgxlsfmt.h"
#include "platform/rtl/UString.h"

namespace {

// A locale whose separators differ from the format string's own "." and ",".
TFormatSettings CommaDecimalSettings() {
    TFormatSettings settings = DefaultFormatSettings();
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    settings.DateSeparator = u'.';
    settings.ShortDateFormat = u"dd.MM.yyyy";
    return settings;
}

Variant ValueOfKind(int kind, const uint8_t* bytes, const String& text) {
    double real = 0;
    std::int32_t whole = 0;
    std::memcpy(&real, bytes, sizeof(real));
    std::memcpy(&whole, bytes, sizeof(whole));
    switch (kind) {
    case 0:
        return Variant(real);
    case 1:
        return Variant(static_cast<Integer>(whole));
    case 2:
        return Variant(text);
    default:
        return Variant();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FormatSettings = DefaultFormatSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9)
        return 0;
    static const TFormatSettings commaDecimal = CommaDecimalSettings();
    const String format = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 9), size - 9));
    const Variant value = ValueOfKind(data[0] & 3, data + 1, format);
    const bool dates1904 = (data[0] & 4) != 0;
    const TFormatSettings* settings = (data[0] & 8) != 0 ? &commaDecimal : nullptr;

    String result;
    bool hasDate = false;
    bool hasTime = false;
    TColor color = clNone;
    // The renderer raises nothing: a cell shows whatever format its program gives it.
    XlsFormatValueFull(value, format, dates1904, result, settings, hasDate, hasTime, color);
    XlsFormatValue(value, format, result);
    return 0;
}
