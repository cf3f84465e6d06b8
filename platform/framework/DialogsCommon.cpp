// The common dialogs: files, folders, colours, fonts and printers, asked through the dialog service.
#include "platform/framework/Dialogs.h"

#include <algorithm>

#include "platform/framework/Printers.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/dialogs.h"

// Registers each dialog class's published properties and events with their stored defaults, then
// gives each dialog an Execute that fills a request from those properties, passes it to the
// matching call of the dialog service, and copies the answer back only when the user accepts. Each
// Execute runs inside TCommonDialog::Run, so OnShow fires before the dialog and OnClose after it,
// whatever the outcome. The file dialogs and the print dialogs check the answer themselves and
// show the dialog again until the choice passes or the user cancels. Folder selection is a free
// function that uses the same service without the events.
DEFINE_CLASS(TCommonDialog, EVENT(OnClose), EVENT(OnShow))
DEFINE_CLASS(TOpenDialog, PROPERTY(DefaultExt), PROPERTY(FileName), PROPERTY(Filter),
             PROPERTY(FilterIndex).Default(1), PROPERTY(InitialDir),
             PROPERTY(Options).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing}), PROPERTY(Title))
DEFINE_CLASS(TSaveDialog)
DEFINE_CLASS(TColorDialog, PROPERTY(Color).Type(TypeInfoColor()).Default(clBlack), PROPERTY(CustomColors),
             PROPERTY(Options).Default(TColorDialogOptions{}))
DEFINE_CLASS(TFontDialog, PROPERTY(Font))
DEFINE_CLASS(TPrintDialog, PROPERTY(Collate).Default(false), PROPERTY(Copies).Default(0),
             PROPERTY(FromPage).Default(0), PROPERTY(MaxPage).Default(0), PROPERTY(MinPage).Default(0),
             PROPERTY(PrintRange).Default(prAllPages), PROPERTY(ToPage).Default(0))
DEFINE_CLASS(TPrinterSetupDialog)

namespace {

// The pairs of "description|patterns|description|patterns"; a description without patterns gets none.
std::vector<win32::FileFilter> ParseFilter(const String& filter) {
    // Splits on every bar and pairs the pieces. "Text|*.txt|All|*.*" gives two filters,
    // "Text|*.txt|All" gives a third with empty patterns, and an empty filter gives none because
    // the loop never runs.
    std::vector<win32::FileFilter> filters;
    std::vector<String> parts;
    size_t start = 0;
    while (start <= filter.size() && !filter.empty()) {
        size_t bar = filter.find(u'|', start);
        // The last piece runs to the end of the text, so a trailing bar ("A|") yields an empty
        // final piece.
        parts.push_back(filter.substr(start, bar == String::npos ? String::npos : bar - start));
        if (bar == String::npos)
            break;
        start = bar + 1;
    }
    for (size_t i = 0; i < parts.size(); i += 2)
        filters.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : String()});
    return filters;
}

HWND DialogOwner() {
    // Dialogs are owned by the window that is active on the calling thread, which may be null when
    // none is active.
    return GetActiveWindow();
}

// The hex text of a colour list entry ("FFFFFF"); white when it cannot be read.
COLORREF CustomColor(const String& value) {
    Integer color = 0;
    // The "$" prefix makes the text parse as hex, so "FF0000" gives 0xFF0000. Any bits above 24
    // are masked off below.
    if (value.empty() || !TryStrToInt(u"$" + value, color))
        return 0xFFFFFF;
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}

} // namespace

// ---- TCommonDialog ----

TCommonDialog::TCommonDialog(TComponent* owner) : TComponent(owner) {}

bool TCommonDialog::Run(const std::function<bool()>& show) {
    if (OnShow)
        OnShow(this);
    // OnClose fires whether the dialog was accepted or cancelled, and the caller gets the dialog's
    // own answer.
    bool accepted = show();
    if (OnClose)
        OnClose(this);
    return accepted;
}

// ---- TOpenDialog and TSaveDialog ----

namespace {

// The extension a name without one gets. Forms give DefaultExt as "xls", ".xls" or as the filter's
// pattern "*.xls"; each means "xls", never a name ending in ".*.xls".
String AppendedExtension(const String& defaultExt) {
    // Skips every leading star and dot, so "*.xls", ".xls" and "xls" all give "xls". "*.*" or "."
    // leaves nothing, so no extension is appended.
    size_t start = defaultExt.find_first_not_of(u"*.");
    return start == String::npos ? String() : defaultExt.substr(start);
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Accept(std::vector<String>& files) {
    // A single caption is used for every warning box below, so each one is titled with the
    // dialog's Title when set.
    String caption =
        !FTitle.empty() ? FTitle : String(IsSave() ? Consts::SSaveDialogTitle : Consts::SOpenDialogTitle);
    for (String& file : files) {
        String ext = AppendedExtension(FDefaultExt);
        // The extension is appended before the directory is prefixed, and only when the name part
        // has none. With DefaultExt "*.txt", "notes" becomes "notes.txt" but "notes.md" stays as
        // it is.
        if (!ext.empty() && ExtractFileExt(ExtractFileName(file)).empty())
            file += u"." + ext;
        // Only names not starting with "/" count as relative and get InitialDir put in front.
        if (!FInitialDir.empty() && !file.empty() && file[0] != u'/')
            file = IncludeTrailingPathDelimiter(FInitialDir) + file;
        String dir = ExtractFileDir(file);
        // Either existence option requires the directory to exist. A bare name with no directory
        // part skips this check.
        if ((FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist)) && !dir.empty() &&
            !DirectoryExists(dir)) {
            MessageBoxW(DialogOwner(), Format(Consts::SPathNotFound, {file}).c_str(), caption.c_str(),
                        MB_OK | MB_ICONWARNING);
            // The first failing name stops the check, after one warning, and the whole selection
            // is rejected.
            return false;
        }
        if (FOptions.Contains(ofFileMustExist) && !FileExists(file)) {
            MessageBoxW(DialogOwner(), Format(Consts::SFileNotFound, {file}).c_str(), caption.c_str(),
                        MB_OK | MB_ICONWARNING);
            return false;
        }
        // The replace question defaults to No (MB_DEFBUTTON2), so any answer other than Yes
        // rejects the selection.
        if (IsSave() && FOptions.Contains(ofOverwritePrompt) && FileExists(file) &&
            MessageBoxW(DialogOwner(), Format(Consts::SFileExistsReplace, {file}).c_str(),
                        Consts::SConfirmSaveAs, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return false;
    }
    return true;
}

bool TOpenDialog::Execute() {
    return Run([this] {
        win32::FileRequest request;
        request.kind = IsSave() ? win32::FileRequest::Kind::Save : win32::FileRequest::Kind::Open;
        request.owner = DialogOwner();
        request.title = FTitle;
        request.initialDir = FInitialDir;
        request.defaultExt = AppendedExtension(FDefaultExt);
        request.filters = ParseFilter(FFilter);
        request.multiSelect = FOptions.Contains(ofAllowMultiSelect);
        request.fileMustExist = FOptions.Contains(ofFileMustExist);
        request.pathMustExist = FOptions.Contains(ofPathMustExist);
        request.overwritePrompt = IsSave() && FOptions.Contains(ofOverwritePrompt);
        // The dialog stays until the user cancels or chooses names that keep the options' rules.
        for (;;) {
            // FilterIndex is 1-based and clamped to the parsed filters. With 3 filters, 0 gives
            // index 0 and 5 gives index 2. With no filters the index is 0.
            request.filterIndex =
                request.filters.empty()
                    ? 0
                    : static_cast<size_t>(
                          std::clamp<Integer>(FFilterIndex, 1, static_cast<Integer>(request.filters.size())) -
                          1);
            // Each round starts again from FFileName, which the rejection path below has changed,
            // so the dialog reopens with the last name chosen.
            request.files = FFileName.empty() ? std::vector<String>{} : std::vector<String>{FFileName};
            if (!win32::GetDialogService().FileDialog(request))
                return false;
            std::vector<String> files = request.files;
            // Even if the service returns several names for a single-select request, only the
            // first is kept.
            if (!request.multiSelect && files.size() > 1)
                files.resize(1);
            if (files.empty())
                return false;
            if (!request.filters.empty())
                FFilterIndex = static_cast<Integer>(request.filterIndex) + 1;
            if (Accept(files)) {
                FFiles->Clear();
                for (const String& file : files)
                    FFiles->Add(file);
                FFileName = files.front();
                return true;
            }
            // On rejection only the name part is kept for the next round; the directory comes from
            // InitialDir again.
            FFileName = ExtractFileName(files.front());
        }
    });
}

// ---- TColorDialog ----

TColorDialog::TColorDialog(TComponent* owner)
    : TCommonDialog(owner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
    return Run([this] {
        win32::ColorRequest request;
        request.owner = DialogOwner();
        request.color = ColorToRGB(FColor);
        request.fullOpen = FOptions.Contains(cdFullOpen);
        // The sixteen custom colours are kept in the string list as the values ColorA through
        // ColorP. Missing or unreadable entries become white.
        for (Char letter = u'A'; letter <= u'P'; ++letter)
            request.customColors.push_back(CustomColor(FCustomColors->Values(String(u"Color") + letter)));
        if (!win32::GetDialogService().ChooseColor(request))
            return false;
        FColor = static_cast<TColor>(request.color & 0xFFFFFF);
        // Writes back at most sixteen entries, each as six hex digits, so 0x00FF00 is stored as
        // "00FF00".
        for (size_t i = 0; i < request.customColors.size() && i < 16; ++i)
            FCustomColors->SetValues(String(u"Color") + static_cast<Char>(u'A' + i),
                                     IntToHex(static_cast<Integer>(request.customColors[i] & 0xFFFFFF), 6));
        return true;
    });
}

// ---- TFontDialog ----

TFontDialog::TFontDialog(TComponent* owner) : TCommonDialog(owner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
    return Run([this] {
        win32::FontRequest request;
        request.owner = DialogOwner();
        request.name = FFont->Name();
        request.size = FFont->Size();
        TFontStyles style = FFont->Style();
        request.bold = style.Contains(fsBold);
        request.italic = style.Contains(fsItalic);
        request.underline = style.Contains(fsUnderline);
        request.strikeOut = style.Contains(fsStrikeOut);
        request.color = ColorToRGB(FFont->Color());
        if (!win32::GetDialogService().ChooseFont(request))
            return false;
        FFont->SetName(request.name);
        // The name is always taken, but a size of zero or less from the answer leaves the font's
        // size unchanged.
        if (request.size > 0)
            FFont->SetSize(request.size);
        // The styles are built from scratch, so any style the user cleared is removed from the
        // font.
        TFontStyles chosen;
        if (request.bold)
            chosen.Include(fsBold);
        if (request.italic)
            chosen.Include(fsItalic);
        if (request.underline)
            chosen.Include(fsUnderline);
        if (request.strikeOut)
            chosen.Include(fsStrikeOut);
        FFont->SetStyle(chosen);
        FFont->SetColor(static_cast<TColor>(request.color & 0xFFFFFF));
        return true;
    });
}

// ---- The print dialogs ----

namespace {

win32::PrintRequest PrinterRequest(win32::PrintRequest::Kind kind) {
    win32::PrintRequest request;
    request.kind = kind;
    request.owner = DialogOwner();
    TStrings* printers = Printer()->Printers();
    for (Integer i = 0; i < printers->Count(); ++i)
        request.printers.push_back(printers->Strings(i));
    // A negative PrinterIndex (no current printer) is offered as the first printer.
    request.printer = static_cast<size_t>(std::max<Integer>(Printer()->PrinterIndex(), 0));
    request.outputFile = Printer()->ProposedOutputFile();
    return request;
}

// The file printer's name as a full one, with ".pdf" when it has no extension; the proposed name when the
// answer left it empty.
String ChosenOutputFile(const String& answer, const String& proposed) {
    // With proposed "/home/u/out.pdf" and answer "report", the result is "report.pdf", then
    // "/home/u/report.pdf" after the directory of the proposed name is prefixed, then expanded.
    String file = answer.empty() ? proposed : answer;
    if (ExtractFileExt(ExtractFileName(file)).empty())
        file += u".pdf";
    if (!file.empty() && file[0] != PathDelim)
        file = IncludeTrailingPathDelimiter(ExtractFileDir(proposed)) + file;
    return ExpandFileName(file);
}

// Shows the dialog until the user cancels or accepts a choice that replaces no file unasked: a file for
// the PDF printer that exists is replaced only when the user says so, else the dialog comes again. The
// accepted printer becomes the current one, with its file.
bool AskPrinter(win32::PrintRequest& request) {
    // The first proposed name is kept, because request.outputFile is overwritten each round and an
    // empty answer must fall back to the original proposal.
    const String proposed = request.outputFile;
    for (;;) {
        if (!win32::GetDialogService().PrintDialog(request))
            return false;
        // An index outside the current printer list skips both branches below, and the dialog
        // still counts as accepted.
        const bool listed = request.printer < static_cast<size_t>(Printer()->Printers()->Count());
        if (listed && Printer()->WritesFile(static_cast<Integer>(request.printer))) {
            request.outputFile = ChosenOutputFile(request.outputFile, proposed);
            // Declining the replace question shows the dialog again with the expanded name already
            // filled in.
            if (FileExists(request.outputFile) &&
                MessageBoxW(DialogOwner(), Format(Consts::SFileExistsReplace, {request.outputFile}).c_str(),
                            Consts::SConfirmSaveAs, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
                continue;
            // The index is set before the file so that the output file belongs to the newly chosen
            // printer.
            Printer()->SetPrinterIndex(static_cast<Integer>(request.printer));
            Printer()->SetOutputFile(request.outputFile);
        } else if (listed) {
            // A printer of paper prints on paper, not into the file chosen for the PDF printer before.
            Printer()->SetPrinterIndex(static_cast<Integer>(request.printer));
            Printer()->SetOutputFile(String());
        }
        // An answer naming no printer changes nothing.
        return true;
    }
}

} // namespace

TPrintDialog::TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}

bool TPrintDialog::Execute() {
    return Run([this] {
        win32::PrintRequest request = PrinterRequest(win32::PrintRequest::Kind::Print);
        // At least one copy is offered, even when Copies is 0.
        request.copies = std::max<Integer>(FCopies, 1);
        request.collate = FCollate;
        request.minPage = FMinPage;
        request.maxPage = FMaxPage;
        // Page numbers are passed only in page-number mode; otherwise 0 means no range.
        request.fromPage = FPrintRange == prPageNums ? FFromPage : 0;
        request.toPage = FPrintRange == prPageNums ? FToPage : 0;
        if (!AskPrinter(request))
            return false;
        FCopies = request.copies;
        FCollate = request.collate;
        // A from page above zero switches to page numbers. The to page is never below the from
        // page, so from 5 and to 3 gives 5 to 5.
        if (request.fromPage > 0) {
            FPrintRange = prPageNums;
            FFromPage = request.fromPage;
            FToPage = std::max(request.toPage, request.fromPage);
        } else if (FPrintRange == prPageNums) {
            FPrintRange = prAllPages;
        }
        return true;
    });
}

bool TPrinterSetupDialog::Execute() {
    return Run([] {
        win32::PrintRequest request = PrinterRequest(win32::PrintRequest::Kind::Setup);
        return AskPrinter(request);
    });
}

// ---- Folders ----

bool SelectDirectory(const String& caption, const String& root, String& directory) {
    win32::FolderRequest request;
    request.owner = DialogOwner();
    request.caption = caption;
    request.root = root;
    request.directory = directory;
    // Only an accepted answer overwrites directory; a cancel leaves the caller's value as it was.
    if (!win32::GetDialogService().SelectFolder(request))
        return false;
    directory = request.directory;
    return true;
}
