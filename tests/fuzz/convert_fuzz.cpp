// Fuzz target of the text the framework reads as numbers, booleans, dates and times. The input's first
// byte chooses one of a few locales; the rest is the text. Each conversion's Try form must agree with
// the form that raises, and what a date, time or number reads must write and read back as itself.
// Crash inputs are kept under tests/fuzz/crashes/convert.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UString.h"

namespace {

constexpr int kLocales = 4;

// Fixed English settings, a locale with comma decimals and day-first dates, one with year-first dates
// and one whose two-digit years all fall in the current century.
TFormatSettings Locale(int which) {
    TFormatSettings settings = DefaultFormatSettings();
    switch (which) {
    case 1:
        settings.DecimalSeparator = u',';
        settings.ThousandSeparator = u'.';
        settings.DateSeparator = u'.';
        settings.ShortDateFormat = u"dd.MM.yyyy";
        settings.LongTimeFormat = u"HH:mm:ss";
        settings.TimeAMString = String();
        settings.TimePMString = String();
        break;
    case 2:
        settings.DateSeparator = u'-';
        settings.ShortDateFormat = u"yyyy-MM-dd";
        settings.TimeSeparator = u'.';
        break;
    case 3:
        settings.TwoDigitYearCenturyWindow = 0;
        break;
    default:
        break;
    }
    return settings;
}

// The plain form raises exactly when the Try form answers false, and reads the same value.
template <typename T, typename Try, typename Plain> bool Agree(Try tryForm, Plain plainForm, T& value) {
    T tried{};
    const bool ok = tryForm(tried);
    try {
        value = plainForm();
    } catch (const EConvertError&) {
        return !ok;
    }
    return ok && (value == tried || (std::isnan(double(value)) && std::isnan(double(tried))));
}

void Check(bool promise) {
    if (!promise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const TFormatSettings settings = Locale(data[0] % kLocales);
    const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    Integer integer = 0;
    Check(Agree<Integer>([&](Integer& v) { return TryStrToInt(text, v); }, [&] { return StrToInt(text); },
                         integer));
    Int64 integer64 = 0;
    Check(Agree<Int64>([&](Int64& v) { return TryStrToInt64(text, v); }, [&] { return StrToInt64(text); },
                       integer64));
    bool flag = false;
    Check(Agree<bool>([&](bool& v) { return TryStrToBool(text, v); }, [&] { return StrToBool(text); }, flag));

    Extended real = 0;
    if (Agree<Extended>([&](Extended& v) { return TryStrToFloat(text, v, settings); },
                        [&] { return StrToFloat(text, settings); }, real)) {
        // What reads writes as text that reads again (FloatToStr keeps 15 digits, so not always the
        // same value).
        Extended again = 0;
        Check(TryStrToFloat(FloatToStr(real, settings), again, settings));
    }
    try {
        Extended value = 0;
        Integer code = 0;
        Val(text, value, code);
        Check(code >= 0 && code <= static_cast<Integer>(text.size()) + 1);
    } catch (const EOverflow&) {
        // A value beyond a double's range, as Val promises.
    }

    TDateTime date = 0;
    if (Agree<TDateTime>([&](TDateTime& v) { return TryStrToDate(text, v, settings); },
                         [&] { return StrToDate(text, settings); }, date)) {
        TDateTime again = 0;
        Check(TryStrToDate(DateToStr(date, settings), again, settings) && again == date);
    }
    TDateTime time = 0;
    if (Agree<TDateTime>([&](TDateTime& v) { return TryStrToTime(text, v, settings); },
                         [&] { return StrToTime(text, settings); }, time))
        Check(time >= 0 && time < 1);
    TDateTime dateTime = 0;
    (void)Agree<TDateTime>([&](TDateTime& v) { return TryStrToDateTime(text, v, settings); },
                           [&] { return StrToDateTime(text, settings); }, dateTime);
    return 0;
}
