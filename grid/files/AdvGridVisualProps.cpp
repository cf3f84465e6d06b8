// TAdvStringGrid's look (colours, fonts, selection, bands, grouping, background, control look) as a text
// file of "key=value" lines, so that an application can keep a user's colour scheme apart from the data.
#include <algorithm>
#include <memory>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Graphics.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/UString.h"
#include "platform/win32/richedit.h"

using namespace AdvGrid;

namespace {

// A look file holds about a hundred short lines; anything far larger is no look file, and is refused
// before it is read into memory.
constexpr Int64 kMaxVisualPropsFileSize = Int64(1) << 20;

constexpr TFontStyle kFontStyles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};

// The lines of a look file being written, in the order they are added.
class PropsWriter {
public:
    void Colour(const Char* key, TColor value) { Add(key, ColorToString(value)); }
    void Flag(const Char* key, bool value) { Add(key, value ? u"true" : u"false"); }
    void Number(const Char* key, Integer value) { Add(key, IntToStr(value)); }
    void Text(const Char* key, const String& value) { Add(key, value); }
    void Font(const String& prefix, const TFont* font) {
        Add(prefix + u".Color", ColorToString(font->Color()));
        Add(prefix + u".Style", StyleText(font->Style()));
        Add(prefix + u".Size", IntToStr(font->Size()));
        Add(prefix + u".Name", font->Name());
    }
    template <class E> void Ident(const Char* key, E value) {
        Add(key, GetEnumName(TypeInfoOf<E>(), Int64(value)));
    }
    // Replaces the file only once every line is written; a file that cannot be made raises the
    // framework's base exception, as the rest of the grid's look files do.
    void Save(const String& fileName) {
        try {
            TAtomicFileStream file(fileName);
            FLines.SaveToStream(file, TEncoding::Default());
            file.Commit();
        } catch (const EFCreateError&) {
            throw Exception(u"Cannot Create " + fileName);
        }
    }

private:
    static String StyleText(TFontStyles style) {
        String text;
        for (TFontStyle item : kFontStyles)
            if (style.Contains(item)) {
                if (!text.empty())
                    text += u',';
                text += GetEnumName(TypeInfoOf<TFontStyle>(), item);
            }
        return text;
    }
    void Add(const String& key, const String& value) { FLines.Add(key + u"=" + value); }

    TStringList FLines;
};

// The lines of a look file being read, looked up by key without regard to case.
class PropsReader {
public:
    explicit PropsReader(const String& fileName) {
        std::unique_ptr<TFileStream> file;
        try {
            file = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
        } catch (const EFOpenError&) {
            throw Exception(u"Cannot open file " + fileName);
        }
        if (file->Size() > kMaxVisualPropsFileSize)
            throw Exception(u"The file " + fileName + u" is too large for a visual properties file");
        FLines.LoadFromStream(*file, TEncoding::Default());
    }

    String Value(const Char* key) const { return FLines.Values(key); }
    TColor Colour(const Char* key) const {
        const String value = Value(key);
        return value.empty() ? clNone : StringToColor(value);
    }
    bool Flag(const Char* key) const { return UpperCase(Value(key)) == u"TRUE"; }
    // An empty or non-numeric value raises the framework's conversion error and ends the load there.
    Integer Number(const Char* key) const { return StrToInt(Value(key)); }
    TFontStyles Style(const String& key) const {
        const String value = FLines.Values(key);
        TFontStyles style;
        for (TFontStyle item : kFontStyles)
            if (Pos(GetEnumName(TypeInfoOf<TFontStyle>(), item), value) > 0)
                style += item;
        return style;
    }
    void Font(const String& prefix, TFont* font) const {
        font->SetColor(ColourOf(prefix + u".Color"));
        font->SetStyle(Style(prefix + u".Style"));
        font->SetSize(std::clamp<Integer>(StrToInt(FLines.Values(prefix + u".Size")), -LargestReadFontPoints,
                                          LargestReadFontPoints));
        font->SetName(FLines.Values(prefix + u".Name"));
    }
    // Sets value to the enumeration member the key names, compared without regard to case; a name no
    // member has leaves it as it was.
    template <class E> void Ident(const Char* key, E& value) const {
        const Integer member = GetEnumValue(TypeInfoOf<E>(), Value(key));
        if (member >= 0)
            value = static_cast<E>(member);
    }

private:
    TColor ColourOf(const String& key) const {
        const String value = FLines.Values(key);
        return value.empty() ? clNone : StringToColor(value);
    }

    TStringList FLines;
};

void ApplySelectionColours(TAdvStringGrid& grid, const PropsReader& in) {
    grid.SetSelectionColor(in.Colour(u"SelectionColor"));
    grid.SetSelectionColorTo(in.Colour(u"SelectionColorTo"));
    grid.SetSelectionMirrorColor(in.Colour(u"SelectionMirrorColor"));
    grid.SetSelectionMirrorColorTo(in.Colour(u"SelectionMirrorColorTo"));
    grid.SetSelectionTextColor(in.Colour(u"SelectionTextColor"));
}

// The keys from "Color" to "ControlLook.ProgressXP", through the setters that repaint, except the
// values nothing paints from at once, which are stored.
void ApplyLookKeys(TAdvStringGrid& grid, const PropsReader& in) {
    grid.SetColor(in.Colour(u"Color"));
    grid.SetHintColor(in.Colour(u"HintColor"));
    ApplySelectionColours(grid, in);
    grid.SetURLColor(in.Colour(u"URLColor"));
    grid.SetURLShow(in.Flag(u"URLShow"));
    grid.SetURLShowInText(in.Flag(u"URLShowInText"));
    grid.SetScrollColor(in.Colour(u"ScrollColor"));
    grid.SetActiveRowColor(in.Colour(u"ActiveRowColor"));
    grid.SetActiveRowShow(in.Flag(u"ActiveRowShow"));
    grid.SetActiveCellShow(in.Flag(u"ActiveCellShow"));
    in.Font(u"Font", grid.Font());
    grid.SetActiveCellColor(in.Colour(u"ActiveCellColor"));
    grid.SetActiveCellColorTo(in.Colour(u"ActiveCellColorTo"));
    in.Font(u"ActiveCellFont", grid.ActiveCellFont());
    in.Font(u"FixedFont", grid.FixedFont());
    grid.Balloon()->SetBackgroundColor(in.Colour(u"Balloon.BackgroundColor"));
    grid.Balloon()->SetTextColor(in.Colour(u"Balloon.TextColor"));
    // Transparency is a byte: an alpha outside 0 .. 255 wraps, as the setter's caller would.
    grid.Balloon()->SetTransparency(Byte(in.Number(u"Balloon.Transparency")));
    grid.Bands()->SetPrimaryColor(in.Colour(u"Bands.PrimaryColor"));
    grid.Bands()->SetSecondaryColor(in.Colour(u"Bands.SecondaryColor"));
    grid.Bands()->SetActive(in.Flag(u"Bands.Active"));
    grid.SortSettings()->SetIndexColor(in.Colour(u"SortSettings.IndexColor"));
    grid.FloatingFooter()->SetColor(in.Colour(u"FloatingFooter.Color"));
    TControlLook* look = grid.ControlLook();
    look->SetCheckSize(in.Number(u"ControlLook.CheckSize"));
    look->SetColor(in.Colour(u"ControlLook.Color"));
    look->SetCommentColor(in.Colour(u"ControlLook.CommentColor"));
    AdvGrid::TControlStyle style = look->ControlStyle();
    in.Ident(u"ControlLook.ControlStyle", style);
    look->SetControlStyle(style);
    look->SetFixedGradientFrom(in.Colour(u"ControlLook.FixedGradientFrom"));
    look->SetFixedGradientTo(in.Colour(u"ControlLook.FixedGradientTo"));
    look->SetRadioSize(in.Number(u"ControlLook.RadioSize"));
    look->SetFlatButton(in.Flag(u"ControlLook.FlatButton"));
    look->SetProgressBorderColor(in.Colour(u"ControlLook.ProgressBorderColor"));
    look->SetProgressXP(in.Flag(u"ControlLook.ProgressXP"));
    grid.Invalidate();
}

// "Look" applies its preset, which resets many colours; the keys after it are applied over the preset.
void ApplyLookPreset(TAdvStringGrid& grid, const PropsReader& in) {
    TGridLook look = glCustom;
    in.Ident(u"Look", look);
    if (look != glCustom)
        grid.SetLook(look);
}

void ApplyLaterKeys(TAdvStringGrid& grid, const PropsReader& in) {
    grid.SearchFooter()->SetColor(in.Colour(u"SearchFooter.Color"));
    grid.SearchFooter()->SetColorTo(in.Colour(u"SearchFooter.ColorTo"));
    grid.SetGridLineColor(in.Colour(u"GridLineColor"));
    grid.SetGridFixedLineColor(in.Colour(u"GridFixedLineColor"));

    TGrouping* grouping = grid.Grouping();
    grouping->SetHeaderColor(in.Colour(u"Grouping.HeaderColor"));
    grouping->SetHeaderColorTo(in.Colour(u"Grouping.HeaderColorTo"));
    grouping->SetHeaderTextColor(in.Colour(u"Grouping.HeaderTextColor"));
    grouping->SetHeaderUnderline(in.Flag(u"Grouping.HeaderUnderline"));
    grouping->SetHeaderLineColor(in.Colour(u"Grouping.HeaderLineColor"));
    grouping->SetHeaderLineWidth(in.Number(u"Grouping.HeaderLineWidth"));
    grouping->SetSummaryColor(in.Colour(u"Grouping.SummaryColor"));
    grouping->SetSummaryColorTo(in.Colour(u"Grouping.SummaryColorTo"));
    grouping->SetSummaryTextColor(in.Colour(u"Grouping.SummaryTextColor"));
    grouping->SetSummaryLine(in.Flag(u"Grouping.SummaryLine"));
    grouping->SetSummaryLineColor(in.Colour(u"Grouping.SummaryLineColor"));
    grouping->SetSummaryLineWidth(in.Number(u"Grouping.SummaryLineWidth"));

    TBackGround* background = grid.BackGround();
    background->SetTop(in.Number(u"BackGround.Top"));
    background->SetLeft(in.Number(u"BackGround.Left"));
    TBackGroundDisplay display = background->Display();
    in.Ident(u"BackGround.Display", display);
    background->SetDisplay(display);
    TBackGroundCells cells = background->Cells();
    in.Ident(u"BackGround.Cells", cells);
    background->SetCells(cells);
    background->SetColor(in.Colour(u"BackGround.Color"));
    background->SetColorTo(in.Colour(u"BackGround.ColorTo"));

    // A file without the styled look's gradient keeps the control look's gradients and the selection
    // style as they are.
    if (in.Value(u"QELGradFrom").empty())
        return;
    grid.SetQELGradientFrom(in.Colour(u"QELGradFrom"));
    grid.SetQELGradientTo(in.Colour(u"QELGradTo"));
    grid.SetQELGradientMirrorFrom(in.Colour(u"QELGradMirrorFrom"));
    grid.SetQELGradientMirrorTo(in.Colour(u"QELGradMirrorTo"));
    // The control look takes the styled look's gradient, except for the two colours the file carries in
    // keys of their own: those keep the file's values, so that a saved look loads back as it was.
    TControlLook* look = grid.ControlLook();
    if (in.Value(u"ControlLook.FixedGradientFrom").empty())
        look->SetFixedGradientFrom(grid.QELGradientFrom());
    if (in.Value(u"ControlLook.FixedGradientTo").empty())
        look->SetFixedGradientTo(grid.QELGradientTo());
    look->SetFixedGradientMirrorFrom(grid.QELGradientMirrorFrom());
    look->SetFixedGradientMirrorTo(grid.QELGradientMirrorTo());
    // An ordinal that names no selection style leaves the style as it was, as unknown names do.
    const Integer selectionStyle = in.Number(u"SelectionStyle");
    if (!GetEnumName(TypeInfoOf<TGridSelectionStyle>(), selectionStyle).empty())
        grid.SetSelectionStyle(static_cast<TGridSelectionStyle>(selectionStyle));
}

} // namespace

void TAdvStringGrid::SaveVisualProps(const String& FileName) {
    PropsWriter out;
    out.Colour(u"Color", Color());
    out.Colour(u"HintColor", HintColor());
    out.Colour(u"SelectionColor", SelectionColor());
    out.Colour(u"SelectionColorTo", SelectionColorTo());
    out.Colour(u"SelectionMirrorColor", SelectionMirrorColor());
    out.Colour(u"SelectionMirrorColorTo", SelectionMirrorColorTo());
    out.Colour(u"SelectionTextColor", SelectionTextColor());
    out.Colour(u"URLColor", URLColor());
    out.Flag(u"URLShow", URLShow());
    out.Flag(u"URLShowInText", URLShowInText());
    out.Colour(u"ScrollColor", ScrollColor());
    out.Colour(u"ActiveRowColor", ActiveRowColor());
    out.Flag(u"ActiveRowShow", ActiveRowShow());
    out.Flag(u"ActiveCellShow", ActiveCellShow());
    out.Font(u"Font", Font());
    out.Colour(u"ActiveCellColor", ActiveCellColor());
    out.Colour(u"ActiveCellColorTo", ActiveCellColorTo());
    out.Font(u"ActiveCellFont", ActiveCellFont());
    out.Font(u"FixedFont", FixedFont());
    out.Colour(u"Balloon.BackgroundColor", Balloon()->BackgroundColor());
    out.Colour(u"Balloon.TextColor", Balloon()->TextColor());
    out.Number(u"Balloon.Transparency", Balloon()->Transparency());
    out.Colour(u"Bands.PrimaryColor", Bands()->PrimaryColor());
    out.Colour(u"Bands.SecondaryColor", Bands()->SecondaryColor());
    out.Flag(u"Bands.Active", Bands()->Active());
    out.Colour(u"SortSettings.IndexColor", SortSettings()->IndexColor());
    out.Colour(u"FloatingFooter.Color", FloatingFooter()->Color());
    TControlLook* look = ControlLook();
    out.Number(u"ControlLook.CheckSize", look->CheckSize());
    out.Colour(u"ControlLook.Color", look->Color());
    out.Colour(u"ControlLook.CommentColor", look->CommentColor());
    out.Ident(u"ControlLook.ControlStyle", look->ControlStyle());
    out.Colour(u"ControlLook.FixedGradientFrom", look->FixedGradientFrom());
    out.Colour(u"ControlLook.FixedGradientTo", look->FixedGradientTo());
    out.Number(u"ControlLook.RadioSize", look->RadioSize());
    out.Flag(u"ControlLook.FlatButton", look->FlatButton());
    out.Colour(u"ControlLook.ProgressBorderColor", look->ProgressBorderColor());
    out.Flag(u"ControlLook.ProgressXP", look->ProgressXP());
    // The custom look has no identifier: its key stays, empty, so that loading it applies no preset.
    String lookName;
    LookToIdent(Look(), lookName);
    out.Text(u"Look", lookName);
    out.Colour(u"SearchFooter.Color", SearchFooter()->Color());
    out.Colour(u"SearchFooter.ColorTo", SearchFooter()->ColorTo());
    TGrouping* grouping = Grouping();
    out.Colour(u"Grouping.HeaderColor", grouping->HeaderColor());
    out.Colour(u"Grouping.HeaderColorTo", grouping->HeaderColorTo());
    out.Colour(u"Grouping.HeaderTextColor", grouping->HeaderTextColor());
    out.Flag(u"Grouping.HeaderUnderline", grouping->HeaderUnderline());
    out.Colour(u"Grouping.HeaderLineColor", grouping->HeaderLineColor());
    out.Number(u"Grouping.HeaderLineWidth", grouping->HeaderLineWidth());
    out.Colour(u"Grouping.SummaryColor", grouping->SummaryColor());
    out.Colour(u"Grouping.SummaryColorTo", grouping->SummaryColorTo());
    out.Colour(u"Grouping.SummaryTextColor", grouping->SummaryTextColor());
    out.Flag(u"Grouping.SummaryLine", grouping->SummaryLine());
    out.Colour(u"Grouping.SummaryLineColor", grouping->SummaryLineColor());
    out.Number(u"Grouping.SummaryLineWidth", grouping->SummaryLineWidth());
    out.Colour(u"GridLineColor", GridLineColor());
    out.Colour(u"GridFixedLineColor", GridFixedLineColor());
    TBackGround* background = BackGround();
    out.Number(u"BackGround.Top", background->Top());
    out.Number(u"BackGround.Left", background->Left());
    out.Ident(u"BackGround.Display", background->Display());
    out.Ident(u"BackGround.Cells", background->Cells());
    out.Colour(u"BackGround.Color", background->Color());
    out.Colour(u"BackGround.ColorTo", background->ColorTo());
    out.Colour(u"QELGradFrom", QELGradientFrom());
    out.Colour(u"QELGradTo", QELGradientTo());
    out.Colour(u"QELGradMirrorFrom", QELGradientMirrorFrom());
    out.Colour(u"QELGradMirrorTo", QELGradientMirrorTo());
    out.Number(u"SelectionStyle", Integer(SelectionStyle()));
    out.Save(FileName);
}

void TAdvStringGrid::LoadVisualProps(const String& FileName) {
    const PropsReader in(FileName);
    ApplyLookKeys(*this, in);
    ApplyLookPreset(*this, in);
    ApplyLaterKeys(*this, in);
    // The file's selection colours win over those the look preset set.
    ApplySelectionColours(*this, in);
    // The grid now shows a look of its own, not a preset: stored without applying one.
    FLook = glCustom;
}
