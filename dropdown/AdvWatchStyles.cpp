// The watch's twelve style presets and the colour table of the shared looks.
#include <algorithm>

#include "dropdown/AdvWatch.h"
#include "platform/rtl/Convert.h"

using namespace AdvWatch;

namespace {

// Sets the name and style on every call, but the size only when it is positive and the colour only
// when it is not clNone, so 0 and clNone keep what the font already has. The style argument
// defaults to the empty set, so a call without it clears bold. For example, StyleFont(font, u"X",
// 8) sets the name and size 8 and removes any bold; it leaves the colour alone.
void StyleFont(TFont* font, const String& name, Integer size = 0, TFontStyles style = TFontStyles{},
               TColor color = clNone) {
    font->SetName(name);
    if (size > 0)
        font->SetSize(size);
    font->SetStyle(style);
    if (color != clNone)
        font->SetColor(color);
}

// Hour pointer colour, shadow and width; the minute pointer takes the colour and the shadow.
void Hands(TWatchAppearance& a, TColor color, TColor shadow, Byte width) {
    // The minute pointer's width is not set here, so presets that want a thin minute hand call
    // SetMinutePointerSize after Hands.
    a.SetHourPointer(color);
    a.SetHourPointerShadow(shadow);
    a.SetHourPointerSize(width);
    a.SetMinutePointer(color);
    a.SetMinutePointerShadow(shadow);
}

// The double is truncated toward zero into an Int64 and then clamped to 0..255, so the Byte cast
// never wraps. For example, 300.7 becomes 300 and then 255, and -3 becomes 0.
Byte MarkLength(double length) {
    return static_cast<Byte>(std::clamp<Int64>(static_cast<Int64>(length), 0, 255));
}

} // namespace

// Each preset starts from the appearance's defaults; ShowAMPM and ShowNumbers follow the preset (the
// tower keeps ShowAMPM).
void TAdvWatch::SetStyle(TWatchStyle value) {
    // Choosing the current preset again does nothing, so changes made to the appearance since it
    // was chosen are kept.
    if (value == FStyle)
        return;
    FStyle = value;
    // The new look is built from a copy of a default-constructed appearance rather than the
    // current one, so nothing set by the previous preset or by hand leaks into the new one.
    // FAppearance is replaced as a whole at the end.
    TWatchAppearance defaults;
    TWatchAppearance a;
    a.Assign(&defaults);
    const TColor sh = clBtnShadow;
    const TColor wt = clWindowText;
    // The smaller client side scales the marks and the centre point of wsSuperNova and wsSports.
    // For example, a 200x150 watch gives 150.
    const Integer side = std::min(Width(), Height());
    // The AM/PM flag starts from the current setting, so a preset that never sets it (wsTower)
    // keeps it. Numbers default to shown, and some presets turn them off.
    bool showAMPM = FShowAMPM;
    bool showNumbers = true;
    switch (value) {
    case wsClassic:
        StyleFont(a.AMPMFont(), u"MS Sans Serif");
        StyleFont(a.HourFont(), u"Comic Sans MS", 10, TFontStyles{fsBold});
        a.SetHourMarkLength(8);
        Hands(a, 0, sh, 5);
        a.SetMinuteMarkLength(4);
        // The Classic preset is the only one that switches on animation and sets its factor. These
        // are fields of the watch itself, not of the appearance, and every other preset leaves
        // them as they were.
        FAnimation = true;
        FAnimationFactor = 10;
        showAMPM = true;
        break;
    case wsTower:
        StyleFont(a.AMPMFont(), u"MS Sans Serif");
        a.SetAMPMFrame(apRect);
        a.SetBorderWidth(1);
        a.SetBackgroundColor(0xB1F0FE);
        a.SetBackgroundColorTo(0x5BCCE8);
        a.SetBackgroundGradient(wgDiagonalForward);
        a.SetCenterPointColor(0x002BD5);
        a.SetCenterPointSize(6);
        // A size of 0 keeps the default hour font size; only the name, the bold style and the
        // colour change.
        StyleFont(a.HourFont(), u"Century", 0, TFontStyles{fsBold}, wt);
        Hands(a, 0, sh, 5);
        a.SetSecondPointer(0x002BD5);
        a.SetShape(wsRect);
        a.SetPointerStyle(psPointer);
        a.SetAMPMColor(0xB1F0FE);
        a.SetTickMarks(tmHours);
        showNumbers = false;
        break;
    case wsFluorescent:
        StyleFont(a.AMPMFont(), u"MS Sans Serif", 10, TFontStyles{}, wt);
        a.SetAMPMFrame(apRoundRect);
        a.SetBorderColor(0xFF3E3E);
        a.SetBackgroundColor(0);
        a.SetCenterPointColor(0xFF3E3E);
        a.SetCenterPointBorderColor(0);
        a.SetCenterPointOuterBorderColor(0);
        a.SetCenterPointSize(20);
        StyleFont(a.HourFont(), u"MS Sans Serif", 8, TFontStyles{}, wt);
        a.SetHourColor(0xFF3E3E);
        a.SetHourMarkLength(10);
        a.SetHourMarkWidth(2);
        a.SetHourMarkStyle(hmsQuartDblLine);
        Hands(a, 0xFF3E3E, sh, 2);
        a.SetMinuteColor(0xFF3E3E);
        a.SetMinutePointerSize(2);
        a.SetShape(wsRoundRect);
        a.SetTickMarks(tmHours);
        showAMPM = false;
        showNumbers = false;
        break;
    case wsEmerald:
        StyleFont(a.AMPMFont(), u"MS Sans Serif", 0, TFontStyles{}, 0xA00000);
        a.SetAMPMFrame(apRoundRect);
        a.SetBorderColor(0x3AE800);
        a.SetBackgroundColor(0x3AE800);
        a.SetBackgroundColorTo(0);
        a.SetBackgroundGradient(wgDiagonalForward);
        a.SetCenterPointColor(0x38E100);
        a.SetCenterPointBorderColor(0x40FF00);
        a.SetCenterPointOuterBorderColor(0);
        a.SetCenterPointSize(16);
        Hands(a, 0x40FF00, sh, 5);
        a.SetShape(wsRect);
        a.SetPointerStyle(psPointer);
        a.SetAMPMColor(clNone);
        // Only the hour font's colour is changed here, so its name, size and style stay at the
        // defaults.
        a.HourFont()->SetColor(0x3AE800);
        a.SetHourColor(0x3AE800);
        a.SetHourMarkStyle(hmsQuartDblLine);
        a.SetSecondPointer(0x00FFFF);
        a.SetTickMarks(tmHours);
        showAMPM = false;
        showNumbers = false;
        break;
    case wsBlueStar:
        StyleFont(a.AMPMFont(), u"MS Sans Serif", 10, TFontStyles{}, 0xA00000);
        a.SetAMPMBorderColor(clNone);
        a.SetAMPMFrame(apRoundRect);
        a.SetBorderColor(0xFFD5D5);
        a.SetBackgroundColor(0xFFD5D5);
        a.SetBackgroundColorTo(0xA00000);
        a.SetBackgroundGradient(wgRadial);
        StyleFont(a.HourFont(), u"MS Sans Serif", 8, TFontStyles{}, 0xFFD5D5);
        Hands(a, 0xA00000, sh, 5);
        a.SetShape(wsRoundRect);
        a.SetPointerStyle(psPointer);
        a.SetAMPMColor(clNone);
        showAMPM = true;
        break;
    case wsFuchsia:
        StyleFont(a.AMPMFont(), u"MS Sans Serif", 10, TFontStyles{}, wt);
        a.SetAMPMFrame(apRoundRect);
        a.SetBorderColor(0xFFD0FF);
        a.SetBackgroundColor(0);
        a.SetCenterPointBorderColor(0xDD68DD);
        a.SetCenterPointOuterBorderColor(0);
        a.SetCenterPointSize(20);
        StyleFont(a.HourFont(), u"MS Sans Serif", 8, TFontStyles{}, wt);
        a.SetHourColor(0xFFD0FF);
        a.SetHourMarkLength(10);
        a.SetHourMarkWidth(2);
        a.SetHourMarkStyle(hmsQuartDblLine);
        Hands(a, 0xFFD0FF, sh, 2);
        a.SetMinutePointerSize(2);
        a.SetShape(wsRect);
        a.SetSecondPointer(0xDD68DD);
        a.SetTickMarks(tmQuartHours);
        showAMPM = false;
        showNumbers = false;
        break;
    case wsBlack:
        StyleFont(a.AMPMFont(), u"MS Sans Serif");
        a.SetBackgroundColor(0x202020);
        a.SetBorderColor(0);
        a.SetCenterPointColor(0xFFFFFF);
        a.SetCenterPointBorderColor(0xFFFFFF);
        a.SetCenterPointOuterBorderColor(0xFFFFFF);
        a.SetHourColor(0x585858);
        a.SetMinuteColor(0x585858);
        StyleFont(a.HourFont(), u"Century Gothic", 11, TFontStyles{}, 0xFFFFFF);
        Hands(a, 0xFFFFFF, sh, 5);
        a.SetMinuteMarkLength(4);
        showAMPM = false;
        break;
    case wsBlackWhite:
        // This preset never calls StyleFont on the AM/PM font, so that font keeps its default
        // name.
        a.SetBackgroundColor(0xFFFFFF);
        a.SetBorderColor(0);
        a.SetBorderWidth(8);
        a.SetCenterPointColor(0);
        a.SetCenterPointBorderColor(0);
        a.SetCenterPointOuterBorderColor(0);
        a.SetCenterPointSize(8);
        a.SetHourColor(0x585858);
        StyleFont(a.HourFont(), u"Century Gothic", 14, TFontStyles{fsBold}, 0);
        Hands(a, 0, sh, 5);
        a.SetMinuteMarkLength(4);
        a.SetSecondPointer(0x000080);
        a.SetPointerStyle(psPointer);
        a.SetTickMarks(tmQuartHours);
        showAMPM = false;
        break;
    case wsGray:
        StyleFont(a.AMPMFont(), u"MS Sans Serif", 10);
        a.SetBackgroundColor(0xD1D1D1);
        a.SetBackgroundColorTo(0x6C6C6C);
        a.SetBackgroundGradient(wgRadial);
        a.SetBorderColor(0x454545);
        a.SetCenterPointColor(0);
        a.SetCenterPointBorderColor(0x454545);
        a.SetCenterPointOuterBorderColor(clNone);
        a.SetHourColor(0);
        // StyleFont is called without a style here, so the hour font loses any bold it had by
        // default.
        StyleFont(a.HourFont(), u"Comic Sans MS", 8);
        // A clNone shadow is passed on to both pointers, and the width of 1 covers only the hour
        // pointer; the next line thins the minute pointer.
        Hands(a, 0x4E4E4E, clNone, 1);
        a.SetMinutePointerSize(1);
        a.SetMinuteColor(0x808080);
        a.SetSecondPointer(0x0000FF);
        showAMPM = true;
        break;
    // The pointers are set one by one instead of through Hands, so the hour pointer's width stays
    // at its default.
    case wsSuperNova:
        a.SetBackgroundColorTo(0xD1D3D3);
        a.SetBorderStyle(wbNone);
        a.SetCenterPointOuterBorderColor(0);
        a.SetCenterPointSize(10);
        // The hour mark length scales with the watch. With side 150, 150 / 4.5 = 33.3, which Round
        // makes 33; MarkLength caps any result at 255.
        a.SetHourMarkLength(MarkLength(static_cast<double>(Round(side / 4.5))));
        a.SetHourPointer(0);
        a.SetHourPointerShadow(sh);
        a.SetMinuteColor(0x808080);
        // side / 3 is integer division before the double conversion. 150 gives 50, while 800 gives
        // 266, which MarkLength caps at 255.
        a.SetMinuteMarkLength(MarkLength(side / 3));
        a.SetMinutePointer(0);
        showAMPM = false;
        showNumbers = false;
        break;
    case wsSports:
        a.SetBackgroundColor(0);
        a.SetBorderColor(0);
        a.SetBorderWidth(1);
        a.SetCenterPointColor(0x191919);
        a.SetCenterPointBorderColor(0xFF0000);
        a.SetCenterPointOuterBorderColor(0);
        // The centre point grows with the watch: side 150 gives 150 / 3.6 = 41.7, which rounds to
        // 42.
        a.SetCenterPointSize(MarkLength(static_cast<double>(Round(side / 3.6))));
        a.SetHourColor(0xABB0B1);
        StyleFont(a.HourFont(), u"Times New Roman", 9, TFontStyles{}, 0x797979);
        // The hour and minute pointers get different colours, which Hands cannot do, so each
        // pointer property is set separately.
        a.SetHourPointer(0x0000FF);
        a.SetMinutePointer(0x00FFFF);
        a.SetHourPointerSize(2);
        a.SetMinutePointerSize(2);
        a.SetHourPointerShadow(clNone);
        a.SetMinutePointerShadow(clNone);
        a.SetMinuteColor(0x808080);
        a.SetMinuteMarkLength(1);
        a.SetSecondPointer(0x188BFE);
        a.SetTickMarks(tmQuartHours);
        showAMPM = false;
        break;
    case wsSmooth:
        a.SetBackgroundColor(0xFFFFFF);
        a.SetBackgroundColorTo(0xABB0B1);
        a.SetBorderColor(0x585858);
        a.SetBorderWidth(1);
        a.SetCenterPointColor(0xFFFFFF);
        a.SetCenterPointBorderColor(0);
        a.SetCenterPointOuterBorderColor(0x4A4A4A);
        a.SetCenterPointSize(6);
        a.SetHourColor(0xABB0B1);
        StyleFont(a.HourFont(), u"Times New Roman", 9, TFontStyles{}, 0x797979);
        Hands(a, 0x4A4A4A, 0xB2B2B2, 2);
        a.SetMinutePointerSize(2);
        a.SetMinuteColor(0x808080);
        a.SetMinuteMarkLength(1);
        a.SetSecondPointer(0x4A4A4A);
        a.SetTickMarks(tmQuartHours);
        showAMPM = false;
        break;
    }
    // The finished appearance is copied into the watch's own in one Assign. If a value matches no
    // case, this still installs the plain defaults.
    FAppearance->Assign(&a);
    // The two flags are applied through their setters only after the new appearance is in place.
    SetShowAMPM(showAMPM);
    SetShowNumbers(showNumbers);
}

// ---- Look colours ----

namespace {

// One look's colours. The hands colour drives the hour and minute marks and pointers, and for most
// looks the second pointer as well. The shadow colour goes to both pointer shadows.
struct TWatchLookRow {
    TQELStyle look;
    TColor ampmBorder, ampm, background, backgroundTo, border, centerBorder, center, hands, shadows;
};

// Rows are found by a linear search on look, so their order does not matter; if a look were listed
// twice, only its first row would be used.
constexpr TWatchLookRow kLookRows[] = {
    {tsOffice2003Blue, 0x962D00, 0xD68759, 0xFFD2AF, 0xFFD2AF, 0xD68759, 0xD68759, 0xD68759, 0xD68759,
     0xFFFFFF},
    {tsOffice2003Silver, 0x962D00, 0xBDA4A5, 0xE6D8D8, 0xE6D8D8, 0xBDA4A5, 0xBDA4A5, 0xBDA4A5, 0xBDA4A5,
     0xFFFFFF},
    {tsOffice2003Olive, 0x962D00, 0x82C0AF, 0xB9EAE1, 0xB9EAE1, 0x82C0AF, 0x82C0AF, 0x82C0AF, 0x82C0AF,
     0xFFFFFF},
    {tsOffice2003Classic, 0x962D00, 0x808080, 0xF2F2F2, 0xF2F2F2, 0x808080, 0x808080, 0x808080, 0x808080,
     0xFFFFFF},
    {tsOffice2007Luna, 0xF0DED0, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0x723708,
     0xFFFFFF},
    {tsOffice2007Obsidian, 0xF2F1F0, 0x5C534C, 0x5C534C, 0x5C534C, 0xF2F1F0, 0xFFEFE3, 0xFFEFE3, 0xF2F1F0,
     0xFFFFFF},
    {tsWindowsXP, 0x000000, clBtnFace, clBtnFace, clBtnFace, 0x000000, 0x000000, 0x000000, 0x000000,
     0xFFFFFF},
    {tsWhidbey, 0x7E9898, 0xF5F9FA, 0xF5F9FA, 0xF5F9FA, 0x7E9898, 0x7E9898, 0x7E9898, 0x7E9898, 0xFFFFFF},
    {tsOffice2007Silver, 0xE8E0DB, 0xF8F4F1, 0xF8F4F1, 0xF8F4F1, 0xE8E0DB, 0xE8E0DB, 0x74706F, 0x74706F,
     0xFFFFFF},
    {tsWindowsVista, 0xFEDF9A, 0xFFFDF9, 0xFFFDF9, 0xFFFAF0, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A,
     0xFFFFFF},
    {tsWindows7, 0xFBD6B8, 0xFDFBFA, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8, 0xFFFFFF},
    {tsTerminal, 0x808080, clBtnFace, clBtnFace, clBtnFace, 0x808080, 0x808080, 0x808080, 0x808080, 0xFFFFFF},
    {tsOffice2010Blue, 0xC7B29F, 0xF0DAC7, 0xFDF6EF, 0xFDF6EF, 0xC7B29F, 0xC7B29F, 0xC7B29F, 0xC7B29F,
     0xFFFFFF},
    {tsOffice2010Silver, 0xD2CDC8, 0xEDE5E0, 0xFFFFFF, 0xFFFFFF, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8,
     0xC0C0C0},
    {tsOffice2010Black, 0x6D6D6D, 0x919191, 0xBFBFBF, 0xBFBFBF, 0x6D6D6D, 0x6D6D6D, 0x6D6D6D, 0x6D6D6D,
     0xFFFFFF},
};

} // namespace

// Looks without a row (tsCustom, the Windows 8 and Office 2013 looks) only blacken the centre point's
// outer border and the two fonts.
void ApplyWatchLook(TWatchAppearance* appearance, TQELStyle look) {
    TWatchAppearance& a = *appearance;
    // These three resets run before the lookup, so every look gets them, including looks that have
    // no row.
    a.SetCenterPointOuterBorderColor(0);
    a.HourFont()->SetColor(0);
    a.AMPMFont()->SetColor(0);
    const auto row = std::find_if(std::begin(kLookRows), std::end(kLookRows),
                                  [look](const TWatchLookRow& r) { return r.look == look; });
    // For an unlisted look, every other colour keeps whatever the appearance already had.
    if (row == std::end(kLookRows))
        return;
    a.SetAMPMBorderColor(row->ampmBorder);
    a.SetAMPMColor(row->ampm);
    a.SetBackgroundColor(row->background);
    a.SetBackgroundColorTo(row->backgroundTo);
    a.SetBorderColor(row->border);
    a.SetCenterPointBorderColor(row->centerBorder);
    a.SetCenterPointColor(row->center);
    a.SetHourColor(row->hands);
    a.SetMinuteColor(row->hands);
    a.SetHourPointer(row->hands);
    a.SetMinutePointer(row->hands);
    // Only the three office2003 looks give the second pointer a fixed colour; tsOffice2003Classic
    // is not among them and takes its hands colour like the other rows.
    const bool office2003 =
        look == tsOffice2003Blue || look == tsOffice2003Silver || look == tsOffice2003Olive;
    a.SetSecondPointer(office2003 ? TColor(0xFFFFFF) : row->hands);
    a.SetHourPointerShadow(row->shadows);
    a.SetMinutePointerShadow(row->shadows);
    // This runs after the fonts were blackened at the top, so for this look the light font colour
    // wins.
    if (look == tsOffice2007Obsidian) {
        a.AMPMFont()->SetColor(0xF2F1F0);
        a.HourFont()->SetColor(0xF2F1F0);
    }
}

// The look changes the current appearance in place instead of starting from defaults as SetStyle
// does, and it leaves FStyle alone, so a later SetStyle call still sees its own last preset.
void TAdvWatch::SetComponentStyle(TQELStyle AStyle) {
    ApplyWatchLook(FAppearance.get(), AStyle);
}
