// The grid's HTML export: its cells as an HTML table with one CSS class per distinct cell look, cell
// images as JPEG files beside the page, the file form between header and footer files, and the copy of
// the page to the clipboard.
//
// The page is one string. A cell's look is gathered through GetVisualProperties, as painting gathers
// it; neighbouring cells mostly look alike, so a look equal to the previous cell's takes its class
// without building and looking up its declarations again.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Jpeg.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"
#include "platform/win32/shell.h"
#include "platform/win32/winuser.h"
#include "render/AsgHTMLE.h"
#include "widgets/AdvUtil.h"

namespace {

// Stands for "no colour" while a look is gathered: no colour the grid can hold has this value.
constexpr TColor NoColor = static_cast<TColor>(0x7FFFFFFF);
// The longest shown part of a link.
constexpr size_t MaxLinkText = 255;

// What makes two cells share a class.
struct CellLook {
    TColor background = NoColor;
    TColor color = NoColor;
    Integer size = 0;
    bool italic = false;
    bool bold = false;
    TAlignment hAlign = taLeftJustify;
    TVAlignment vAlign = vtaTop;
    String family;

    bool operator==(const CellLook&) const = default;
};

// Empty once trimmed: nothing but blanks and control characters.
bool IsBlank(StringView text) {
    return std::all_of(text.begin(), text.end(), [](Char c) { return c <= u' '; });
}

// Whether the page shows a saved text as it is, whatever the settings convert: printable ASCII without
// blanks, the characters markup and entities use, or the colon every link holds.
bool ShowsAsIs(StringView text) {
    if (text.empty())
        return false;
    for (const Char c : text)
        if (c <= u' ' || c >= 0x7F || c == u'&' || c == u'"' || c == u'<' || c == u'>' || c == u':')
            return false;
    return true;
}

bool HasColor(TColor color) {
    return color != NoColor && color != clNone;
}

String Declarations(const CellLook& look, bool saveColor) {
    std::vector<String> parts;
    if (saveColor && HasColor(look.background))
        parts.push_back(u"background-color: #" +
                        ColorToHexRGB(static_cast<Integer>(ColorToRGB(look.background))));
    if (saveColor && HasColor(look.color))
        parts.push_back(u"color: #" + ColorToHexRGB(static_cast<Integer>(ColorToRGB(look.color))));
    parts.push_back(u"font-size:" + IntToStr(look.size) + u"pt");
    if (look.italic)
        parts.push_back(u"font-style: italic");
    if (look.bold)
        parts.push_back(u"font-weight: bold");
    parts.push_back(u"font-family: " + look.family);
    if (look.hAlign == taRightJustify)
        parts.push_back(u"text-align: right");
    else if (look.hAlign == taCenter)
        parts.push_back(u"text-align: center");
    switch (look.vAlign) {
    case vtaTop:
        parts.push_back(u"vertical-align: top");
        break;
    case vtaCenter:
        parts.push_back(u"vertical-align: middle");
        break;
    case vtaBottom:
        parts.push_back(u"vertical-align: bottom");
        break;
    }
    String joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += u';';
        joined += parts[i];
    }
    return joined;
}

void AppendQuoted(String& out, const Char* name, Integer value) {
    out += name;
    out += u"=\"";
    out += IntToStr(value);
    out += u'"';
}

// The name an XML declaration gives the encoding of the bytes written.
String EncodingName(TEncoding* encoding) {
    switch (encoding->CodePage()) {
    case 1200:
        return u"utf-16";
    case 1201:
        return u"utf-16be";
    case 20127:
        return u"us-ascii";
    default:
        return u"utf-8";
    }
}

TEncoding* FileEncoding(TGridEncoding encoding, bool unicode) {
    if (!unicode)
        return TEncoding::ASCII();
    switch (encoding) {
    case encANSI:
        return TEncoding::Default();
    case encUnicode:
        return TEncoding::Unicode();
    case encUTF8:
        break;
    }
    return TEncoding::UTF8();
}

} // namespace

// One run of the export: the settings it reads, the looks gathered so far, the images written so far
// and the page's table lines.
struct TAdvStringGrid::HTMLExport {
    THTMLSettings* settings = nullptr;
    String imageFolder;       // the folder the "images" subfolder goes into, empty or ending in "/"
    Integer imageCount = 0;   // the files written so far: the next is numbered one more
    bool imagesReady = false; // the "images" subfolder exists
    bool headerRowWritten = false;
    Integer startCol = 0;

    std::unordered_map<String, Integer> classes; // declarations to class number
    std::vector<String> styleLines;
    CellLook lastLook;
    Integer lastClass = -1;
    // The opening of a cell's tag up to its class, for the class of the cell before: neighbours share it.
    String tagStart;
    Integer tagClass = -1;

    // The cell look's objects, made once for the whole page.
    std::unique_ptr<TFont> font = std::make_unique<TFont>();
    std::unique_ptr<TBrush> brush = std::make_unique<TBrush>();

    String table;

    // The cell's text as the page shows it: converted, with its link, "&nbsp;" for an empty one.
    String CellText(TAdvStringGrid& grid, Integer RCol, Integer ARow, bool Header) const;
    // The class of the cell's look, gathered as painting gathers it, and its word wrap.
    Integer CellClass(TAdvStringGrid& grid, Integer ACol, Integer ARow, bool Header, bool& WordWrap);

    Integer ClassOf(const CellLook& look) {
        if (lastClass >= 0 && look == lastLook)
            return lastClass;
        String declarations = Declarations(look, settings->SaveColor());
        auto found = classes.find(declarations);
        Integer number;
        if (found != classes.end()) {
            number = found->second;
        } else {
            number = static_cast<Integer>(styleLines.size());
            styleLines.push_back(u".c" + IntToStr(number) + u" {" + declarations + u"}\r\n");
            classes.emplace(std::move(declarations), number);
        }
        lastLook = look;
        lastClass = number;
        return number;
    }

    // Writes the graphic as the next numbered JPEG file and answers its img tag. A JPEG picture is
    // written as it is; any other graphic is drawn onto a bitmap of its size first.
    String SaveImage(TGraphic* graphic) {
        const String folder = imageFolder + u"images";
        if (!imagesReady) {
            if (!DirectoryExists(folder) && !ForceDirectories(folder))
                throw Exception(u"Cannot create " + folder);
            imagesReady = true;
        }
        ++imageCount;
        const String path = folder + u"/img" + IntToStr(imageCount) + u".jpg";
        if (auto* jpeg = dynamic_cast<TJPEGImage*>(graphic)) {
            jpeg->SaveToFile(path);
        } else {
            TBitmap bitmap;
            bitmap.SetPixelFormat(pf24bit);
            bitmap.SetSize(std::max(graphic->Width(), 1), std::max(graphic->Height(), 1));
            bitmap.Canvas()->Brush()->SetColor(clWhite);
            bitmap.Canvas()->FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
            bitmap.Canvas()->Draw(0, 0, graphic);
            TJPEGImage converted;
            converted.Assign(&bitmap);
            converted.SaveToFile(path);
        }
        return u"<img src= \"file://" + EncodeHTMLEntities(path, false) + u"\">";
    }

    String SaveListImage(TCustomImageList* images, Integer index) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(images->Width(), images->Height());
        bitmap.Canvas()->Brush()->SetColor(clWhite);
        bitmap.Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
        images->Draw(bitmap.Canvas(), 0, 0, index);
        return SaveImage(&bitmap);
    }
};

namespace {

// The text of a body cell as the page shows it, before links: entities, non-breaking spaces and line
// breaks as the settings ask.
String ConvertBodyText(const String& text, const THTMLSettings* settings) {
    String result = settings->ConvertSpecialChars() ? EncodeHTMLEntities(text, true) : text;
    if (settings->NonBreakingText())
        result = SpacesToNbsp(result);
    return CRToBreakTag(result);
}

// Puts an anchor around a text that is a web or mail address. The address goes into the href value
// quoted and escaped, whatever characters it holds; the shown text is the address without its scheme
// unless the full address is asked for.
bool MakeLink(const String& shown, const String& raw, bool full,
              const std::function<String(const String&)>& convert, String& html) {
    if (shown.find(u"</") != String::npos)
        return false;
    StringView prefix;
    size_t at = raw.find(u"://");
    if (at != String::npos && shown.find(u"://") != String::npos) {
        prefix = u"://";
    } else {
        at = raw.find(u"mailto:");
        if (at == String::npos || shown.find(u"mailto:") == String::npos)
            return false;
        prefix = u"mailto:";
    }
    String visible = full ? raw : raw.substr(at + prefix.size());
    if (visible.size() > MaxLinkText)
        visible.resize(MaxLinkText);
    html = u"<a href=\"" + EncodeHTMLEntities(raw, false) + u"\">" + convert(visible) + u"</a>";
    return true;
}

} // namespace

String TAdvStringGrid::HTMLExport::CellText(TAdvStringGrid& grid, Integer RCol, Integer ARow,
                                            bool Header) const {
    String owned;
    const StringView saved = grid.SaveCellView(RCol, ARow, owned);
    if (ShowsAsIs(saved))
        return String(saved);
    const String text(saved);
    const THTMLSettings* html = settings;
    const auto convert = [html, Header](const String& part) {
        return Header ? CRToBreakTag(part) : ConvertBodyText(part, html);
    };
    const String converted = convert(text);
    String content;
    if (!(grid.URLShow() && MakeLink(converted, text, grid.URLFull(), convert, content)))
        content = converted;
    // The header row keeps a text of blanks; a body cell of blanks would collapse.
    if (Header ? content.empty() : IsBlank(content))
        content = u"&nbsp;";
    return content;
}

Integer TAdvStringGrid::HTMLExport::CellClass(TAdvStringGrid& grid, Integer ACol, Integer ARow, bool Header,
                                              bool& WordWrap) {
    TGridDrawState state;
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment hAlign = taLeftJustify;
    TVAlignment vAlign = vtaTop;
    TCellGradientDirection direction = GradientVertical;
    font->SetColor(clBlack);
    font->SetStyle({});
    brush->SetColor(NoColor);
    grid.GetVisualProperties(ACol, ARow, state, false, false, true, brush.get(), colorTo, mirror, mirrorTo,
                             font.get(), hAlign, vAlign, WordWrap, direction);
    CellLook look;
    // The page marks the header row and the fixed cells with the fixed colour alone.
    look.background = Header || grid.IsFixed(ACol, ARow) ? grid.FixedColor() : brush->Color();
    look.color = font->Color();
    look.size = font->Size();
    look.italic = font->Style().Contains(fsItalic);
    look.bold = font->Style().Contains(fsBold);
    look.hAlign = hAlign;
    look.vAlign = vAlign;
    look.family = font->Name();
    return ClassOf(look);
}

// ---- The page

namespace {

String TableStartTag(const THTMLSettings* settings) {
    String tag = u"<table ";
    AppendQuoted(tag, u"border", settings->BorderSize());
    tag += u' ';
    AppendQuoted(tag, u"cellspacing", settings->CellSpacing());
    tag += u' ';
    AppendQuoted(tag, u"cellpadding", settings->CellPadding());
    tag += u' ';
    if (!settings->Summary().empty())
        tag += u"summary=\"" + settings->Summary() + u"\" ";
    if (!settings->TableStyle().empty())
        tag += u' ' + settings->TableStyle() + u' ';
    tag += u" width=\"" + IntToStr(settings->Width()) + u"%\">\r\n";
    return tag;
}

// Everything before the table: the XHTML declarations, the header texts and the style block.
String PageStart(const THTMLSettings* settings, const String& encodingName,
                 const std::vector<String>& styleLines) {
    String start;
    if (settings->XHTML()) {
        start += u"<?xml version=\"1.0\" encoding=\"" + encodingName + u"\"?>\r\n";
        start += u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n";
        start += u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n";
        start += u"<HTML xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n";
    }
    start += settings->HeaderText();
    start += settings->PrefixTag();
    start += u"<style>\r\n";
    for (const String& line : styleLines)
        start += line;
    start += u"</style>\r\n";
    return start;
}

} // namespace

String TAdvStringGrid::SaveToHTMLString(const String& ImageFolder) {
    return BuildHTMLPage(ImageFolder, u"utf-8");
}

String TAdvStringGrid::BuildHTMLPage(const String& ImageFolder, const String& EncodingName) {
    HTMLExport run;
    run.settings = HTMLSettings();
    run.imageFolder = ImageFolder;
    if (!run.imageFolder.empty() && run.imageFolder.back() != u'/')
        run.imageFolder += u'/';
    const bool fixedRowsSaved = FSaveFixedCells || FSaveFixedRows;
    run.startCol = FSaveFixedCells || FSaveFixedCols ? 0 : FixedCols();
    Integer startRow = fixedRowsSaved ? 0 : FixedRows();

    const THTMLSettings* settings = run.settings;
    String& table = run.table;
    table += TableStartTag(settings);

    if (FixedRows() > 0 && fixedRowsSaved && RowCount() > 0) {
        WriteHTMLRow(run, 0, true);
        run.headerRowWritten = true;
        startRow = 1;
    }
    ExportNotification(esExportStart, startRow);
    for (Integer r = startRow; r < RowCount(); ++r) {
        ExportNotification(esExportNewRow, r);
        WriteHTMLRow(run, r, false);
    }
    ExportNotification(esExportDone, -1);
    table += u"</table>\r\n";
    if (!settings->SuffixTag().empty())
        table += settings->SuffixTag() + u"\r\n";
    if (!settings->FooterText().empty())
        table += settings->FooterText() + u"\r\n";
    if (settings->XHTML())
        table += u"</HTML>\r\n";

    // The style block goes before the table but is known only after it.
    String page = PageStart(settings, EncodingName, run.styleLines);
    page.reserve(page.size() + table.size());
    page += table;
    return page;
}

void TAdvStringGrid::WriteHTMLRow(HTMLExport& Export, Integer ARow, bool Header) {
    Export.table += u"<tr>\r\n";
    for (Integer c = Export.startCol; c < ColCount(); ++c)
        WriteHTMLCell(Export, c, ARow, Header);
    Export.table += u"</tr>\r\n";
}

void TAdvStringGrid::WriteHTMLCell(HTMLExport& Export, Integer ACol, Integer ARow, bool Header) {
    const Integer R = RealColIndex(ACol);
    Integer baseCol = R;
    Integer baseRow = ARow;
    if (!ResolveBaseCell(R, ARow, baseCol, baseRow))
        return;
    String content = Export.CellText(*this, R, ARow, Header);
    const bool upperEndTag =
        !Header && Export.settings->ExportImages() && HTMLCellContent(Export, R, ARow, content);
    bool wordWrap = FWordWrapEx;
    const Integer number = Export.CellClass(*this, ACol, ARow, Header, wordWrap);

    String& out = Export.table;
    if (number != Export.tagClass) {
        Export.tagStart = u"<td class=\"c" + IntToStr(number) + u'"';
        Export.tagClass = number;
    }
    out += Export.tagStart;
    const TPoint span = CellSpan(R, ARow);
    if (span.X > 0) {
        out += u' ';
        AppendQuoted(out, u"colspan", span.X + 1);
    }
    if (span.Y > 0) {
        out += u' ';
        AppendQuoted(out, u"rowspan", span.Y + 1);
    }
    if (!wordWrap)
        out += StringView(u" nowrap=\"nowrap\"");
    // The widths go on the header row when there is one, else on every body row.
    const Integer widthIndex = Header ? ACol : ACol - Export.startCol;
    const TIntList* widths = Export.settings->ColWidths();
    if ((Header || !Export.headerRowWritten) && widthIndex >= 0 && widthIndex < widths->Count())
        out += u" width=" + IntToStr(widths->Items(widthIndex));
    out += u'>';
    out += content;
    out += upperEndTag ? StringView(u"</TD>\r\n") : StringView(u"</td>\r\n");
}

bool TAdvStringGrid::HTMLCellContent(HTMLExport& Export, Integer RCol, Integer ARow, String& Content) {
    TCellGraphic* graphic = GetCellGraphic(RCol, ARow);
    if (graphic == nullptr)
        return false;
    switch (graphic->CellType()) {
    case ctBitmap:
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic->CellBitmap()); bitmap && !bitmap->Empty())
            Content += Export.SaveImage(bitmap);
        return false;
    case ctPicture:
        if (auto* picture = dynamic_cast<TPicture*>(graphic->CellBitmap());
            picture && picture->Graphic() && !picture->Graphic()->Empty())
            Content += Export.SaveImage(picture->Graphic());
        return false;
    case ctInterface: {
        IGridCellObject* object = nullptr;
        if (!Supports(graphic->CellBitmap(), IID_IGridCellObject, object))
            return false;
        const Integer w = object->GetWidth();
        const Integer h = object->GetHeight();
        if (w <= 0 || h <= 0)
            return false;
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(w, h);
        bitmap.Canvas()->Brush()->SetColor(clWhite);
        bitmap.Canvas()->FillRect(TRect(0, 0, w, h));
        object->Draw(bitmap.Canvas(), TRect(0, 0, w, h), RCol, ARow, false, false);
        Content += Export.SaveImage(&bitmap);
        return false;
    }
    case ctImageList: {
        TCustomImageList* images = GetCellImageList(RCol, ARow);
        const Integer index = graphic->CellIndex();
        if (images == nullptr || index < 0 || index >= images->Count())
            return true;
        Content = Export.SaveListImage(images, index) + Content;
        return false;
    }
    case ctDataImage: {
        TCustomImageList* images = GetCellImageList(RCol, ARow);
        Integer index = 0;
        if (images == nullptr || !TryStrToInt(Trim(GridCells(RCol, ARow)), index) || index < 0 ||
            index >= images->Count())
            return false;
        Content = Export.SaveListImage(images, index);
        return false;
    }
    case ctImages: {
        TCustomImageList* images = GetCellImageList(RCol, ARow);
        auto* list = dynamic_cast<TIntList*>(graphic->CellBitmap());
        if (images == nullptr || list == nullptr)
            return false;
        String tags;
        for (Integer i = 0; i < list->Count(); ++i)
            if (const Integer index = list->Items(i); index >= 0 && index < images->Count())
                tags += Export.SaveListImage(images, index);
        Content = tags + Content;
        return false;
    }
    case ctNode:
        Content = u"+" + Content;
        return false;
    default:
        return false;
    }
}

// ---- The file form

void TAdvStringGrid::SaveToHTML(const String& FileName, bool Show, bool Unicode) {
    SaveHTMLFile(FileName, Show, Unicode, false);
}

void TAdvStringGrid::AppendToHTML(const String& FileName, bool Show, bool Unicode) {
    SaveHTMLFile(FileName, Show, Unicode, true);
}

void TAdvStringGrid::SaveHTMLFile(const String& FileName, bool Show, bool Unicode, bool Append) {
    THTMLSettings* settings = HTMLSettings();
    TStringList lines;
    if (Append && FileExists(FileName)) {
        try {
            lines.LoadFromFile(FileName);
        } catch (const Exception&) {
            // A file that cannot be read is written anew, as though there were nothing to append to.
            lines.Clear();
        }
    }
    if (!settings->HeaderFile().empty()) {
        TStringList header;
        header.LoadFromFile(settings->HeaderFile());
        lines.AddStrings(header);
    }
    std::unique_ptr<TStringList> footer;
    if (!settings->FooterFile().empty()) {
        footer = std::make_unique<TStringList>();
        footer->LoadFromFile(settings->FooterFile());
    }

    TEncoding* encoding = FileEncoding(FEncoding, Unicode);
    String folder = StringReplace(ExtractFilePath(FileName), u"\\", u"/", rfReplaceAll);
    lines.Add(BuildHTMLPage(folder, EncodingName(encoding)));
    if (footer)
        lines.AddStrings(*footer);

    TAtomicFileStream file(FileName);
    lines.SaveToStream(file, encoding);
    file.Commit();

    if (Show || settings->AutoPreview())
        ShellExecuteW(nullptr, u"open", FileName.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- The clipboard

void TAdvStringGrid::CopyToClipBoardAsHTML() {
    String document = SaveToHTMLString();
    MakeClipboardHTML(document);
    const std::string bytes = StringToUtf8(document);
    const UINT htmlFormat = RegisterClipboardFormatW(u"HTML Format");
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    try {
        clipboard->SetBuffer(static_cast<Word>(htmlFormat), bytes.data(), static_cast<Integer>(bytes.size()));
        clipboard->SetAsText(document);
    } catch (...) {
        clipboard->Close();
        throw;
    }
    clipboard->Close();
}
