// Tests of the grid's number and date utilities under the English locale and under a locale with ','
// as decimal separator and a day-first short date.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UString.h"
#include "widgets/AdvUtil.h"

namespace {

// A day-first locale with ',' for decimals and '.' for thousands and dates.
void UseGermanStyleSettings() {
    // UseGermanStyleSettings writes the process-wide FormatSettings, and the change lasts for the
    // rest of the test. Later tests expect the English defaults (month first, '.' decimals), so
    // each test relies on the settings being back at those defaults when it starts.
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = u"dd.MM.yyyy";
}

// The accessors read the live settings on every call, not a copy taken earlier. The second group
// of checks therefore sees each assignment made just before it, including the time separator,
// which UseGermanStyleSettings leaves alone.
TEST(AdvUtilConvertTest, LocaleAccessorsFollowTheCurrentSettings) {
    EXPECT_EQ(GetDecimalSeparator(), u'.');
    EXPECT_EQ(GetThousandSeparator(), u',');
    EXPECT_EQ(GetDateSeparator(), u'/');
    EXPECT_EQ(GetTimeSeparator(), u':');
    EXPECT_EQ(GetShortDateFormat(), u"M/d/yyyy");
    UseGermanStyleSettings();
    FormatSettings.TimeSeparator = u'.';
    EXPECT_EQ(GetDecimalSeparator(), u',');
    EXPECT_EQ(GetThousandSeparator(), u'.');
    EXPECT_EQ(GetDateSeparator(), u'.');
    EXPECT_EQ(GetTimeSeparator(), u'.');
    EXPECT_EQ(GetShortDateFormat(), u"dd.MM.yyyy");
}

struct KindCase {
    const Char* text;
    Integer kind;
};

// The text is streamed as UTF-8 into the failure message, so a failing entry can be found among
// the many in one call.
void ExpectNumberKinds(const std::vector<KindCase>& cases) {
    for (const KindCase& c : cases)
        EXPECT_EQ(NumberTextKind(c.text), c.kind) << StringToUtf8(c.text);
}

// Any number characters count as digits; a single thousand separator has no spacing rule; a thousand
// separator rules the exponent form out.
TEST(AdvUtilConvertTest, NumberTextKindEnglish) {
    // Worked cases: a lone "-" still counts as an integer. The superscript-two and Arabic-Indic
    // digit pair counts as digits. "1,23" is decimal because its only thousand separator has no
    // spacing rule, but "1,23,4" is rejected. "1,5e3" is rejected because a thousand separator
    // rules out the exponent form, and "+5" because a leading plus is never taken.
    ExpectNumberKinds({
        {u"123", NumberKindInteger},     {u"-123", NumberKindInteger},
        {u"-", NumberKindInteger},       {u"\u00b2\u0663", NumberKindInteger},
        {u"12-3", NumberKindNone},       {u"--1", NumberKindNone},
        {u"1,234.5", NumberKindDecimal}, {u"1,234,567", NumberKindDecimal},
        {u"1,23", NumberKindDecimal},    {u"1,23,4", NumberKindNone},
        {u".5", NumberKindDecimal},      {u"1.5.5", NumberKindNone},
        {u"-0.25", NumberKindDecimal},   {u"7.", NumberKindDecimal},
        {u"1e5", NumberKindExponent},    {u"-1.5e-3", NumberKindExponent},
        {u"1.5E+3", NumberKindExponent}, {u"1,5e3", NumberKindNone},
        {u"1e5e5", NumberKindNone},      {u"-1e-5-", NumberKindNone},
        {u"e5", NumberKindNone},         {u"1e", NumberKindNone},
        {u"1e+", NumberKindNone},        {u"+5", NumberKindNone},
        {u"12a", NumberKindNone},        {u"", NumberKindNone},
    });
}

// With ',' as decimal and '.' as thousands, the roles swap. "1,5e3" becomes a valid exponent here,
// while "1.5e3" is rejected, mirroring the English "1,5e3".
TEST(AdvUtilConvertTest, NumberTextKindWithCommaDecimals) {
    UseGermanStyleSettings();
    ExpectNumberKinds({
        {u"1.234,5", NumberKindDecimal},
        {u"1,5", NumberKindDecimal},
        {u"1,5,5", NumberKindNone},
        {u"1.23.4", NumberKindNone},
        {u"1,5e3", NumberKindExponent},
        {u"1.5e3", NumberKindNone},
    });
}

// The plain reading must give the very double of the general conversion, bit for bit, and take only
// texts that NumberTextKind calls integer or decimal; everything else is left to the general path.
TEST(AdvUtilConvertTest, ReadPlainDecimalMatchesVal) {
    struct Case {
        const Char* text;
        bool plain;
    };
    // The accepted texts stay within 15 significant digits, not counting leading zeros, and 22
    // fractional digits. "0.0000000000000000000001" (22 places) is plain, while 23 places are not.
    // The 16-digit "9007199254740993" and "1.0000000000000001" fall to the general path.
    const std::vector<Case> cases = {
        {u"0", true},
        {u"-0", true},
        {u"0.0", true},
        {u"-0.000", true},
        {u"7", true},
        {u"-123", true},
        {u"1250000.125", true},
        {u"0.1", true},
        {u"0.3", true},
        {u"-2.675", true},
        {u"1.0000000000005", true},
        {u"999999999999999", true},  // 15 digits
        {u"99999999999999.9", true}, // 15 digits with a point
        {u"-0.857142857142857", true},
        {u"000000000000000000000000000012.5", true}, // leading zeros do not count
        {u"0.0000000000000000000001", true},         // the largest power a plain text divides by
        {u"0.00000000000000000000001", false},
        {u"9007199254740993", false}, // 16 digits: beyond what a double holds exactly
        {u"1234567890123456789012345", false},
        {u"1.0000000000000001", false},
        {u"1e5", false},
        {u"-1.5E-3", false},
        {u"+5", false},
        {u"--5", false},
        {u"5-", false},
        {u" 5", false},
        {u"5 ", false},
        {u"", false},
        {u"-", false},
        {u".5", false},
        {u"7.", false},
        {u"-.5", false},
        {u"1.5.5", false},
        {u"1,234.5", false},
        {u"1,5", false},
        {u"12a", false},
        {u"abc", false},
        {u"\u0663", false}, // a digit of another script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        // -1 is a marker: when ReadPlainDecimal rejects a text, the output must keep this value,
        // which is checked right after.
        double plain = -1;
        ASSERT_EQ(ReadPlainDecimal(c.text, plain), c.plain);
        if (!c.plain) {
            EXPECT_EQ(plain, -1);
            continue;
        }
        Extended general = 0;
        Integer code = -1;
        Val(c.text, general, code);
        // Val reports success by setting the error code to 0, which is why the code starts at -1.
        EXPECT_EQ(code, 0);
        // The comparison is on raw bits, because a double == would treat -0.0 and 0.0 as equal.
        // Texts such as "-0" and "-0.000" must therefore yield the same negative zero that Val
        // gives.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(plain), std::bit_cast<std::uint64_t>(general));
        const Integer kind = NumberTextKind(c.text);
        EXPECT_TRUE(kind == NumberKindInteger || kind == NumberKindDecimal);
    }
    // Written values: quarters and eighths, and thirds and sevenths rounded to 15 digits (those that
    // come out in exponent form are not plain).
    for (int i = -20000; i < 20000; ++i) {
        // From i = -20000 to 19999, this gives 120000 values. The quarters and eighths are exact
        // binary fractions, while i/7 and i/3 + 1e6 come back from FloatToStr rounded to 15
        // digits.
        for (const double value : {i * 1.25 + 0.125, i / 7.0, i / 3.0 + 1e6}) {
            const String text = FloatToStr(value);
            SCOPED_TRACE(StringToUtf8(text));
            double plain = 0;
            if (!ReadPlainDecimal(text, plain)) {
                // A FloatToStr text may only be declined by the plain reader when it uses the
                // exponent form.
                ASSERT_NE(text.find(u'E'), String::npos);
                continue;
            }
            Extended general = 0;
            Integer code = 0;
            Val(text, general, code);
            // ASSERT stops the loops at the first mismatch, rather than reporting up to 120000
            // failures.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(plain), std::bit_cast<std::uint64_t>(general));
        }
    }
}

// Per the cases, CleanNumberText drops blanks, currency signs, thousand separators, a leading '+'
// and anything after the number. It turns surrounding parentheses into a leading '-' and always
// writes '.' as the decimal point. For example, "(1,234)" gives "-1234", and with comma decimals
// "-0,5" gives "-0.5".
TEST(AdvUtilConvertTest, CleanNumberText) {
    struct Case {
        const Char* text;
        const Char* clean;
    };
    const std::vector<Case> english = {
        {u"", u""},
        {u"   ", u""},
        {u"$1,234.50", u"1234.50"},
        {u" -$12.5 ", u"-12.5"},
        {u"(1,234)", u"-1234"},
        {u"+3e2x", u"3e2"},
        {u"12 kg", u"12"},
        {u"1.5e-3", u"1.5e-3"},
    };
    for (const Case& c : english)
        EXPECT_EQ(CleanNumberText(c.text), c.clean) << StringToUtf8(c.text);

    UseGermanStyleSettings();
    const std::vector<Case> german = {
        {u"\u20ac 1.234,50", u"1234.50"},
        {u"(1.234)", u"-1234"},
        {u"-0,5", u"-0.5"},
    };
    for (const Case& c : german)
        EXPECT_EQ(CleanNumberText(c.text), c.clean) << StringToUtf8(c.text);
}

struct DateCase {
    const Char* text;
    bool ok;
    TDateTime value;
};

void ExpectDates(const std::vector<DateCase>& cases) {
    for (const DateCase& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        // -12345 is a marker: a failed parse must leave the output untouched.
        TDateTime value = -12345;
        EXPECT_EQ(ParseDateTimeText(c.text, value), c.ok);
        // EXPECT_DOUBLE_EQ tolerates the last-bit rounding of a date plus a time fraction.
        if (c.ok)
            EXPECT_DOUBLE_EQ(value, c.value);
        else
            EXPECT_EQ(value, -12345); // left alone
    }
}

TEST(AdvUtilConvertTest, ParseDateTimeTextDayFirst) {
    // Only the day-first order is taken from this format; the separator stays the default '/'. A
    // time needs at least hours and minutes, with hours 0 to 23 and minutes 0 to 59, so "23"
    // alone, "24:00" and four time parts fail. "1/2/3" keeps year 3 as written.
    FormatSettings.ShortDateFormat = u"dd/mm/yyyy";
    ExpectDates({
        {u"31/12/2020 23:59:59", true, EncodeDate(2020, 12, 31) + EncodeTime(23, 59, 59, 0)},
        {u"31/12/2020 23:59", true, EncodeDate(2020, 12, 31) + EncodeTime(23, 59, 0, 0)},
        {u"31/12/2020", true, EncodeDate(2020, 12, 31)},
        {u" 1/ 2/2020  ", true, EncodeDate(2020, 2, 1)},
        {u"1/2/3", true, EncodeDate(3, 2, 1)}, // the year as written
        {u"31/12/2020 23", false, 0},
        {u"31/12/2020 24:00", false, 0},
        {u"31/12/2020 23:60", false, 0},
        {u"31/12/2020 1:2:3:4", false, 0},
        {u"32/01/2020", false, 0},
        {u"01/13/2020", false, 0},
        {u"29/02/2021", false, 0},
        {u"29/02/2020", true, EncodeDate(2020, 2, 29)},
        {u"0/1/2020", false, 0},
        {u"1/1/0", false, 0},
        {u"1/1/99999", false, 0},
        {u"1/1", false, 0},
        {u"a/1/2020", false, 0},
        {u"1/1/2020x", false, 0},
        {u"", false, 0},
    });
}

// The default format is month first, so "31/12/2020" fails on month 31.
TEST(AdvUtilConvertTest, ParseDateTimeTextFollowsTheLocale) {
    // The English default: month first.
    ExpectDates({
        {u"12/31/2020", true, EncodeDate(2020, 12, 31)},
        {u"31/12/2020", false, 0},
    });
    UseGermanStyleSettings();
    // Once '.' is the date separator, "12/31/2020" no longer parses, even though it is valid month
    // first.
    ExpectDates({
        {u"31.12.2020 08:15", true, EncodeDate(2020, 12, 31) + EncodeTime(8, 15, 0, 0)},
        {u"12/31/2020", false, 0},
    });
    // A year-first format is followed too.
    FormatSettings.ShortDateFormat = u"yyyy.MM.dd";
    ExpectDates({{u"2020.12.31", true, EncodeDate(2020, 12, 31)}});
}

// Per the cases, a date-like text needs three non-empty fields joined by the current date
// separator. "12/2020" has only two, and "1.2.3" only passes once '.' is the date separator.
TEST(AdvUtilConvertTest, LooksLikeDate) {
    EXPECT_TRUE(LooksLikeDate(u"1/2/3"));
    EXPECT_TRUE(LooksLikeDate(u"12/31/2020"));
    EXPECT_FALSE(LooksLikeDate(u"/1/2"));
    EXPECT_FALSE(LooksLikeDate(u"1//2"));
    EXPECT_FALSE(LooksLikeDate(u"12/2020"));
    EXPECT_FALSE(LooksLikeDate(u"1.2.3"));
    UseGermanStyleSettings();
    EXPECT_TRUE(LooksLikeDate(u"1.2.3"));
    EXPECT_FALSE(LooksLikeDate(u"1/2/3"));
}

TEST(AdvUtilConvertTest, TwoDigitYearDates) {
    struct Case {
        const Char* text;
        TDateTime mdy;
        TDateTime dmy;
    };
    // Malformed text returns 0 instead of throwing. The cases pin the century window: 0 becomes
    // 2000, 25 becomes 2025, 26 becomes 1926 and 99 becomes 1999, while four-digit years are kept.
    // '/', '.' and '-' are all accepted, but both separators must match.
    const std::vector<Case> cases = {
        {u"12/11/99", EncodeDate(1999, 12, 11), EncodeDate(1999, 11, 12)},
        {u"1.2.25", EncodeDate(2025, 1, 2), EncodeDate(2025, 2, 1)},
        {u"1-2-26", EncodeDate(1926, 1, 2), EncodeDate(1926, 2, 1)},
        {u"1/2/0", EncodeDate(2000, 1, 2), EncodeDate(2000, 2, 1)},
        // A year written in full is kept.
        {u"01/02/2024", EncodeDate(2024, 1, 2), EncodeDate(2024, 2, 1)},
        {u"3/4/1925", EncodeDate(1925, 3, 4), EncodeDate(1925, 4, 3)},
        {u"1/2-3", 0, 0}, // the second separator must be the first one's character
        {u"1/2", 0, 0},
        {u"12", 0, 0},
        {u"a/2/3", 0, 0},
        {u"1/2/", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        EXPECT_EQ(ParseDateMDY(c.text), c.mdy);
        EXPECT_EQ(ParseDateDMY(c.text), c.dmy);
    }
    EXPECT_EQ(ParseDateMDY(u"12/31/99"), EncodeDate(1999, 12, 31));
    // A date the calendar lacks is the framework's conversion error, for the caller to handle.
    EXPECT_THROW(ParseDateMDY(u"2/30/21"), EConvertError);
    EXPECT_THROW(ParseDateDMY(u"1/13/21"), EConvertError);
    EXPECT_THROW(ParseDateDMY(u"1/1/-200000"), EConvertError);
}

TEST(AdvUtilConvertTest, IncDateParts) {
    // Per these cases, when exactly one of the year, month or day counts is non-zero, the date
    // moves by that part and the fourth argument (99 here) is ignored. 31 January plus 3 days is 3
    // February.
    const TDateTime date = EncodeDate(2024, 1, 31);
    EXPECT_EQ(IncDateParts(0, 0, 3, 99, date), EncodeDate(2024, 2, 3));
    EXPECT_EQ(IncDateParts(0, 0, -31, 99, date), EncodeDate(2023, 12, 31));
    EXPECT_EQ(IncDateParts(2, 0, 0, 99, date), EncodeDate(2026, 1, 31));
    EXPECT_EQ(IncDateParts(-1, 0, 0, 99, EncodeDate(2024, 5, 6)), EncodeDate(2023, 5, 6));
    // Months wrap into the neighbouring year: 31 January minus one month is 31 December of 2023.
    // 15 March plus 11 months is 15 February 2025.
    EXPECT_EQ(IncDateParts(0, -1, 0, 99, date), EncodeDate(2023, 12, 31));
    EXPECT_EQ(IncDateParts(0, 11, 0, 99, EncodeDate(2024, 3, 15)), EncodeDate(2025, 2, 15));
    EXPECT_EQ(IncDateParts(0, 1, 0, 99, EncodeDate(2024, 12, 1)), EncodeDate(2025, 1, 1));
    // Any other combination moves by the plain delta.
    EXPECT_EQ(IncDateParts(1, 1, 0, 1.5, date), date + 1.5);
    EXPECT_EQ(IncDateParts(0, 0, 0, -2, date), date - 2);
    // The time of day stays when years or months move the date.
    EXPECT_DOUBLE_EQ(IncDateParts(0, 2, 0, 0, EncodeDate(2024, 1, 15) + 0.25),
                     EncodeDate(2024, 3, 15) + 0.25);
    // Before 30 December 1899 a TDateTime is negative, and its fraction still counts forward from
    // midnight. So 18:00 on 1 December 1899 is the day minus 0.75. Moving it a year into 1900
    // gives the day plus 0.75, the same time.
    EXPECT_DOUBLE_EQ(IncDateParts(1, 0, 0, 0, EncodeDate(1899, 12, 1) - 0.75),
                     EncodeDate(1900, 12, 1) + 0.75);
    EXPECT_DOUBLE_EQ(IncDateParts(-1, 0, 0, 0, EncodeDate(1900, 12, 1) + 0.75),
                     EncodeDate(1899, 12, 1) - 0.75);

    // There is no clamping to the month's end: 31 January plus one month would be 31 February,
    // which throws. The same goes for 29 February 2024 plus a year, 25 months ahead, two months
    // back to 31 November, and year -976.
    EXPECT_THROW(IncDateParts(0, 1, 0, 0, date), EConvertError); // 31 February
    EXPECT_THROW(IncDateParts(1, 0, 0, 0, EncodeDate(2024, 2, 29)), EConvertError);
    EXPECT_THROW(IncDateParts(0, 25, 0, 0, date), EConvertError); // more than one wrap
    EXPECT_THROW(IncDateParts(0, -2, 0, 0, date), EConvertError);
    EXPECT_THROW(IncDateParts(-3000, 0, 0, 0, date), EConvertError);
}

} // namespace
