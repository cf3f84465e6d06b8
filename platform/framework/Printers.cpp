// TPrinter: the printers of the system, the current one, and print jobs on it.
#include "platform/framework/Printers.h"

#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/ExitProc.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/win32/winerror.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winspool.h"

namespace {

// Holds the global printer, which is created on first use by Printer() and replaced by SetPrinter.
std::unique_ptr<TPrinter>& ThePrinter() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

void FreePrinter() {
    ThePrinter().reset();
}

std::vector<String> SystemPrinterNames() {
    std::vector<BYTE> buffer;
    DWORD needed = 0;
    DWORD count = 0;
    // The list may grow between asking for its size and reading it; ask again until it fits.
    while (!EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, buffer.data(),
                          static_cast<DWORD>(buffer.size()), &needed, &count)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return {};
        buffer.resize(needed);
    }
    std::vector<String> names;
    const auto* records = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        names.emplace_back(records[i].pPrinterName);
    return names;
}

// The default printer's name; empty when there is none.
String SystemDefaultPrinter() {
    DWORD length = 0;
    // The first call fails and returns the length including the terminating null. Any other
    // outcome means there is no default printer.
    if (GetDefaultPrinterW(nullptr, &length) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return String();
    String name(length, u'\0');
    if (!GetDefaultPrinterW(name.data(), &length))
        return String();
    // Drops the terminating null: for "Office", length is 7 and the name keeps 6 characters.
    name.resize(length - 1);
    return name;
}

// The printer's canvas makes its DC through the printer, so that it follows the current printer.
class TPrinterCanvas : public TCanvas {
public:
    explicit TPrinterCanvas(TPrinter* printer) : FPrinter(printer) {}

protected:
    void CreateHandle() override {
        HDC dc = FPrinter->Handle();
        // The font is scaled to the printer's vertical resolution before the canvas takes the DC.
        Font()->SetPixelsPerInch(GetDeviceCaps(dc, LOGPIXELSY));
        SetHandle(dc);
    }

private:
    TPrinter* FPrinter;
};

} // namespace

// The system list is filled from the spooler straight away. The other constructor leaves FSystem
// false, so Refresh never changes a fixed list.
TPrinter::TPrinter() : FPrinters(std::make_unique<TStringList>()), FSystem(true) {
    Refresh();
}

TPrinter::TPrinter(const std::vector<String>& names, Integer defaultIndex)
    : FPrinters(std::make_unique<TStringList>()) {
    for (const String& name : names)
        FPrinters->Add(name);
    // An out-of-range default index becomes -1, which means there is no default. Handle then
    // refuses to print until an index is chosen.
    FDefaultIndex = defaultIndex >= 0 && defaultIndex < FPrinters->Count() ? defaultIndex : -1;
    FPrinterIndex = FDefaultIndex;
}

TPrinter::~TPrinter() {
    // A job still running when the printer object goes is dropped, never half printed.
    if (FPrinting && FDC)
        AbortDoc(FDC);
    FreeHandle();
}

void TPrinter::SetPrinterIndex(Integer value) {
    CheckPrinting(false);
    // -1 selects the default printer. In both branches the DC is freed only when the selection
    // really changes, so the next Handle() builds it for the new printer.
    if (value == -1) {
        if (FPrinterIndex != FDefaultIndex)
            FreeHandle();
        FPrinterIndex = FDefaultIndex;
        return;
    }
    if (value < 0 || value >= FPrinters->Count())
        throw EPrinter(Consts::SPrinterIndexError);
    if (value != FPrinterIndex)
        FreeHandle();
    FPrinterIndex = value;
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
    CheckPrinting(false);
    // The orientation is baked into the DC's DEVMODE, so a change frees the DC and the next
    // Handle() rebuilds it.
    if (value != FOrientation)
        FreeHandle();
    FOrientation = value;
}

void TPrinter::CheckPrinting(bool value) const {
    // Raises when the printing state differs from value: SNotPrinting when a job is needed,
    // SPrinting when one is running.
    if (FPrinting != value)
        throw EPrinter(value ? Consts::SNotPrinting : Consts::SPrinting);
}

void TPrinter::FreeHandle() {
    // The canvas is detached first so that it never keeps a deleted DC.
    if (FCanvas)
        FCanvas->SetHandle(nullptr);
    if (FDC)
        DeleteDC(FDC);
    FDC = nullptr;
}

// The DC is created lazily for the selected printer. Only orientation is set in DEVMODE, and the
// driver's defaults apply to everything else.
HDC TPrinter::Handle() {
    if (FDC)
        return FDC;
    if (FPrinterIndex < 0)
        throw EPrinter(Consts::SNoDefaultPrinter);
    String device = FPrinters->Strings(FPrinterIndex);
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_ORIENTATION;
    mode.dmOrientation = FOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    FDC = CreateDCW(u"WINSPOOL", device.c_str(), nullptr, &mode);
    if (!FDC)
        throw EPrinter(Consts::SInvalidPrinter);
    return FDC;
}

TCanvas* TPrinter::Canvas() {
    if (!FCanvas)
        FCanvas = std::make_unique<TPrinterCanvas>(this);
    return FCanvas.get();
}

// Both page sizes are in device pixels, and asking for them creates the DC if needed.
Integer TPrinter::PageWidth() {
    return GetDeviceCaps(Handle(), HORZRES);
}

Integer TPrinter::PageHeight() {
    return GetDeviceCaps(Handle(), VERTRES);
}

void TPrinter::GetPrinter(String& ADevice, String& ADriver, String& APort, HANDLE& ADeviceMode) {
    // The driver is always "WINSPOOL", the port is empty and no device mode is returned. With no
    // selection, the device name is empty.
    ADevice = FPrinterIndex >= 0 ? FPrinters->Strings(FPrinterIndex) : String();
    ADriver = u"WINSPOOL";
    APort = String();
    ADeviceMode = nullptr;
}

bool TPrinter::WritesFile(Integer index) const {
    // Only an in-range entry whose name equals PdfPrinterName writes to a file.
    return index >= 0 && index < FPrinters->Count() && FPrinters->Strings(index) == PdfPrinterName;
}

String TPrinter::ProposedOutputFile() const {
    const String wanted =
        !FOutputFile.empty() ? FOutputFile : IncludeTrailingPathDelimiter(GetHomePath()) + u"print.pdf";
    if (!FileExists(wanted))
        return wanted;
    const String extension = ExtractFileExt(wanted);
    const String stem = wanted.substr(0, wanted.size() - extension.size());
    // An existing file is never proposed: if print.pdf and print (2).pdf exist, print (3).pdf is
    // returned. The loop ends at the first free name.
    for (Integer n = 2;; ++n) {
        String name = stem + u" (" + IntToStr(n) + u")" + extension;
        if (!FileExists(name))
            return name;
    }
}

void TPrinter::BeginDoc() {
    CheckPrinting(false);
    // Handle() raises before any job starts if no printer is selected.
    HDC dc = Handle();
    Canvas()->Refresh();
    FCanvas->Font()->SetPixelsPerInch(GetDeviceCaps(dc, LOGPIXELSY));
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = FTitle.c_str();
    // A null output lets the printer send the job to its own destination.
    info.lpszOutput = FOutputFile.empty() ? nullptr : FOutputFile.c_str();
    if (StartDocW(dc, &info) <= 0)
        throw EPrinter(JobErrorText(Consts::SFCreateErrorEx, GetLastError()));
    if (::StartPage(dc) <= 0) {
        // The error is read before AbortDoc, which could overwrite it. FPrinting is set only after
        // both the document and the first page have started.
        DWORD error = GetLastError();
        AbortDoc(dc);
        throw EPrinter(JobErrorText(Consts::SFCreateErrorEx, error));
    }
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
}

void TPrinter::NewPage() {
    CheckPrinting(true);
    ::EndPage(FDC);
    ::StartPage(FDC);
    ++FPageNumber;
    FCanvas->Refresh();
}

void TPrinter::EndDoc() {
    CheckPrinting(true);
    ::EndPage(FDC);
    bool failed = false;
    DWORD error = 0;
    // An aborted job was already dropped by AbortDoc, so it is not ended a second time.
    if (!FAborted && ::EndDoc(FDC) <= 0) {
        failed = true;
        error = GetLastError();
    }
    // The state is reset before any throw, so after a failed job the printer can start another.
    FPrinting = false;
    FAborted = false;
    FPageNumber = 0;
    // A job the printer could not finish is a failure, never a quiet success: its file could not be
    // written whole (a full disk, say), and what stood there before is left as it was.
    if (failed)
        throw EPrinter(JobErrorText(Consts::SFWriteErrorEx, error));
}

String TPrinter::JobErrorText(const Char* fileText, DWORD error) const {
    const String reason = Win32ErrorText(error);
    // With an output file, the message names that file together with the reason. Otherwise it
    // gives the reason alone.
    return FOutputFile.empty() ? reason : Format(fileText, {FOutputFile, reason});
}

void TPrinter::Abort() {
    CheckPrinting(true);
    AbortDoc(FDC);
    // FAborted makes EndDoc skip the spooler's EndDoc while still resetting the job state.
    FAborted = true;
    EndDoc();
}

void TPrinter::Refresh() {
    if (!FSystem)
        return;
    String current = FPrinterIndex >= 0 ? FPrinters->Strings(FPrinterIndex) : String();
    FPrinters->Clear();
    for (const String& name : SystemPrinterNames())
        FPrinters->Add(name);
    const String defaultName = SystemDefaultPrinter();
    FDefaultIndex = -1;
    for (Integer i = 0; i < FPrinters->Count() && !defaultName.empty(); ++i)
        if (FPrinters->Strings(i) == defaultName) {
            FDefaultIndex = i;
            break;
        }
    // The current printer is kept by name if it still exists. Otherwise the selection falls back
    // to the default, which may be -1.
    Integer kept = current.empty() ? -1 : FPrinters->IndexOf(current);
    FPrinterIndex = kept >= 0 ? kept : FDefaultIndex;
}

TPrinter* Printer() {
    if (!ThePrinter()) {
        ThePrinter() = std::make_unique<TPrinter>();
        // The printer goes when the program's main block ends, while the platform it prints through is
        // still there; a program that never runs the exit procedures frees it with the other statics,
        // which the GDI tables outlive.
        AddExitProc(FreePrinter);
    }
    return ThePrinter().get();
}

TPrinter* SetPrinter(TPrinter* printer) {
    // The old printer is handed back to the caller, who now owns it. This object takes ownership
    // of the new one.
    TPrinter* previous = ThePrinter().release();
    ThePrinter().reset(printer);
    if (printer)
        AddExitProc(FreePrinter);
    return previous;
}
