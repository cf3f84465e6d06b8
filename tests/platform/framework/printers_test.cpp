// TPrinter's print jobs: the job calls a printer receives, the framework's errors, the orientation and
// page size a job gets, and the PDF printer that is always there and writes whole files only.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/backend/device.h"
#include "platform/backend/printers.h"
#include "platform/backend/recorder.h"
#include "platform/framework/Printers.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/UString.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winerror.h"
#include "platform/win32/winspool.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kRecording = "Recording printer";

// The pages of a PDF file: its page objects.
int PdfPageCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    if (text.rfind("%PDF", 0) != 0)
        return -1;
    static const std::regex page("/Type\\s*/Page(?![s\\w])");
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()));
}

// How many times the pages of a PDF file set a clip: its streams inflated, the clip operators counted.
int PdfClipCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    static const std::regex clip("W\\*?\\s+n\\b");
    int count = 0;
    for (std::size_t at = file.find("stream"); at != std::string::npos; at = file.find("stream", at + 1)) {
        std::size_t start = file.find('\n', at);
        const std::size_t end = file.find("endstream", at);
        if (start == std::string::npos || end == std::string::npos ||
            (at >= 3 && file.compare(at - 3, 3, "end") == 0))
            continue;
        ++start;
        std::string out(1 << 20, '\0');
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(file.data() + start),
                       static_cast<uLong>(end - start)) != Z_OK)
            continue;
        out.resize(size);
        count += static_cast<int>(
            std::distance(std::sregex_iterator(out.begin(), out.end(), clip), std::sregex_iterator()));
    }
    return count;
}

// How many image objects a PDF file holds.
int PdfImageCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    static const std::regex image("/Subtype\\s*/Image\\b");
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), image), std::sregex_iterator()));
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PrinterJobs : public ::testing::Test {
protected:
    void SetUp() override {
        backend::printers::Register(kRecording, [this](const backend::printers::PageSetup& setup) {
            backend::DeviceCaps caps;
            caps.dpiX = caps.dpiY = 300;
            caps.width = setup.landscape ? 3300 : 2400;
            caps.height = setup.landscape ? 2400 : 3300;
            FLandscape = setup.landscape;
            FDevice = backend::CreateRecordingPrinter(caps);
            return FDevice;
        });
    }
    void TearDown() override { backend::printers::Unregister(kRecording); }

    std::shared_ptr<backend::Recorder> FDevice;
    bool FLandscape = false;
};

TEST_F(PrinterJobs, AJobReachesThePrinterPageByPage) {
    TPrinter printer({Utf8ToString(kRecording)}, 0);
    printer.SetTitle(u"Log 1");
    EXPECT_EQ(printer.PageWidth(), 2400);
    EXPECT_EQ(printer.PageHeight(), 3300);
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 1);
    printer.Canvas()->TextOut(100, 200, u"first");
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.Canvas()->Rectangle(10, 10, 50, 50);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 0);

    const std::vector<std::string>& calls = FDevice->Calls();
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0], "StartDoc 'Log 1'");
    EXPECT_EQ(calls[1], "StartPage");
    EXPECT_EQ(calls[2].rfind("Text 100,", 0), 0u) << calls[2];
    EXPECT_NE(calls[2].find("'first'"), std::string::npos);
    EXPECT_EQ(calls[3], "EndPage");
    EXPECT_EQ(calls[4], "StartPage");
    EXPECT_EQ(calls[5].rfind("Rectangle 10,10-50,50", 0), 0u) << calls[5];
    EXPECT_EQ(calls[6], "EndPage");
    EXPECT_EQ(calls[7], "EndDoc");
}

TEST_F(PrinterJobs, TheCanvasFontIsSizedInThePrintersResolution) {
    TPrinter printer({Utf8ToString(kRecording)}, 0);
    printer.BeginDoc();
    printer.Canvas()->Font()->SetSize(12);
    EXPECT_EQ(printer.Canvas()->Font()->Height(), -50); // 12 points at 300 dpi
    printer.EndDoc();
}

TEST_F(PrinterJobs, MisuseRaisesTheFrameworksTexts) {
    TPrinter printer({Utf8ToString(kRecording)}, 0);
    auto raises = [](auto call, const char16_t* text) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.Message(), String(text));
        }
    };
    raises([&] { printer.NewPage(); }, u"Printer is not currently printing");
    raises([&] { printer.EndDoc(); }, u"Printer is not currently printing");
    raises([&] { printer.Abort(); }, u"Printer is not currently printing");
    printer.BeginDoc();
    raises([&] { printer.BeginDoc(); }, u"Printing in progress");
    raises([&] { printer.SetOrientation(poLandscape); }, u"Printing in progress");
    raises([&] { printer.SetPrinterIndex(0); }, u"Printing in progress");
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(FDevice->Calls().back(), "AbortDoc");

    TPrinter missing({u"Nowhere"}, 0);
    raises([&] { missing.BeginDoc(); }, u"Printer selected is not valid");
    TPrinter none(std::vector<String>{}, -1);
    raises([&] { none.Handle(); }, u"There is no default printer currently selected");
}

// Whatever stops a job, the operator reads its reason in words: every error the print calls set, and
// every system error a device reports, has its text.
TEST(PrintErrors, HaveTheirTexts) {
    std::vector<DWORD> errors = {ERROR_PRINT_CANCELLED, ERROR_INVALID_PRINTER_NAME, ERROR_INVALID_HANDLE,
                                 ERROR_NOT_SUPPORTED};
    for (int error = 1; error < 134; ++error)
        errors.push_back(Win32ErrorFromErrno(error));
    for (DWORD error : errors)
        EXPECT_EQ(StringToUtf8(Win32ErrorText(error)).rfind("Unknown error", 0), std::string::npos) << error;
}

TEST_F(PrinterJobs, TheOrientationChosenBeforeAJobTurnsThePage) {
    TPrinter printer({Utf8ToString(kRecording)}, 0);
    EXPECT_EQ(printer.PageWidth(), 2400);
    printer.SetOrientation(poLandscape);
    EXPECT_EQ(printer.PageWidth(), 3300);
    EXPECT_TRUE(FLandscape);
    String device, driver, port;
    HANDLE mode = reinterpret_cast<HANDLE>(1);
    printer.GetPrinter(device, driver, port, mode);
    EXPECT_EQ(device, Utf8ToString(kRecording));
    EXPECT_EQ(mode, nullptr);
    EXPECT_EQ(DeviceCapabilitiesW(device.c_str(), port.c_str(), DC_ORIENTATION, nullptr, nullptr), 90);
    EXPECT_EQ(DeviceCapabilitiesW(u"Nowhere", nullptr, DC_ORIENTATION, nullptr, nullptr), -1);
}

TEST(PdfPrinter, IsAlwaysListedAndWritesItsPagesToTheChosenFile) {
    TPrinter printer;
    const Integer pdf = printer.Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName));
    ASSERT_GE(pdf, 0);
    EXPECT_GE(printer.PrinterIndex(), 0); // the PDF printer when the system has no default one
    printer.SetPrinterIndex(pdf);

    const std::string folder = testing_support::MakeTestFolder("pdf-printer");
    const std::string path = folder + "/log.pdf";
    printer.SetOutputFile(Utf8ToString(path));
    printer.BeginDoc();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            printer.NewPage();
        printer.Canvas()->TextOut(300, 300, u"Page " + IntToStr(page));
        printer.Canvas()->Rectangle(200, 200, 1200, 800);
    }
    printer.EndDoc();
    EXPECT_EQ(PdfPageCount(path), 3);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "a temporary file was left beside the PDF";
}

// As on the system's printers, the PDF printer's page starts at its printable area, a usual margin in
// from the paper's edges, in either orientation: a printout placed at the page's origin is not cut off
// when the PDF goes to paper.
TEST(PdfPrinter, ThePageIsThePrintableAreaWithinAMargin) {
    for (const TPrinterOrientation orientation : {poPortrait, poLandscape}) {
        SCOPED_TRACE(orientation);
        TPrinter printer;
        printer.SetPrinterIndex(printer.Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));
        printer.SetOrientation(orientation);
        HDC dc = printer.Handle();
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        const int left = GetDeviceCaps(dc, PHYSICALOFFSETX);
        const int top = GetDeviceCaps(dc, PHYSICALOFFSETY);
        EXPECT_GE(left, dpi / 5);
        EXPECT_GE(top, dpi / 5);
        EXPECT_LE(left, dpi / 2);
        EXPECT_LE(top, dpi / 2);
        EXPECT_EQ(printer.PageWidth() + 2 * left, GetDeviceCaps(dc, PHYSICALWIDTH));
        EXPECT_EQ(printer.PageHeight() + 2 * top, GetDeviceCaps(dc, PHYSICALHEIGHT));
    }
}

TEST(PdfPrinter, AnAbortedJobKeepsTheOldFile) {
    TPrinter printer;
    printer.SetPrinterIndex(printer.Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));
    const std::string folder = testing_support::MakeTestFolder("pdf-abort");
    const std::string path = folder + "/log.pdf";
    std::ofstream(path) << "old";
    printer.SetOutputFile(Utf8ToString(path));
    printer.BeginDoc();
    printer.Canvas()->TextOut(300, 300, u"never printed");
    printer.Abort();
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// A job of a few pages of text and boxes, well over the few kilobytes a nearly full disk has room for.
void PrintPages(TPrinter& printer, const std::string& path) {
    printer.SetOutputFile(Utf8ToString(path));
    printer.BeginDoc();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            printer.NewPage();
        for (int line = 0; line < 60; ++line) {
            printer.Canvas()->TextOut(
                300, 300 + line * 80,
                u"Page " + IntToStr(page) + u", line " + IntToStr(line) +
                    u": 12.5 17.25 0.125 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");
            printer.Canvas()->Rectangle(250, 290 + line * 80, 4500, 360 + line * 80);
        }
    }
    printer.EndDoc();
}

String JobError(TPrinter& printer, const std::string& path) {
    try {
        PrintPages(printer, path);
    } catch (const EPrinter& e) {
        return e.Message();
    }
    return u"(no error)";
}

// A job whose file the disk cannot take whole fails as a save does, naming the file and the reason; a
// file that stood there is left as it was, a new one is not made, nothing of the job is left behind, and
// the next job of the same printer writes a whole file.
TEST(PdfPrinter, AJobTheDiskCannotTakeFailsAndLeavesTheFilesAsTheyWere) {
    testing_support::FullFileSystem disk("pdf-full");
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    TPrinter printer;
    printer.SetPrinterIndex(printer.Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));
    const std::string kept = disk.Folder() + "/Q.pdf";
    PrintPages(printer, kept);
    const std::string good = Contents(kept);
    ASSERT_EQ(PdfPageCount(kept), 3);
    ASSERT_TRUE(disk.Fill(8192));

    for (const std::string& path : {kept, disk.Folder() + "/P3.pdf"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(JobError(printer, path),
                  u"Cannot write to file \"" + Utf8ToString(path) + u"\". No space left on device.");
        EXPECT_FALSE(printer.Printing());
    }
    EXPECT_TRUE(Contents(kept) == good) << "the file that stood there changed";
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"Q.pdf", "filler"}));

    disk.Empty();
    const std::string next = disk.Folder() + "/R.pdf";
    EXPECT_EQ(JobError(printer, next), u"(no error)");
    EXPECT_EQ(PdfPageCount(next), 3);
    EXPECT_NE(Contents(next).find("%%EOF"), std::string::npos);
}

// A job given no file writes a new one in the home folder and leaves the files there alone.
TEST(PdfPrinter, AJobWithoutAFileMakesANewOne) {
    const std::string folder = testing_support::MakeTestFolder("pdf-home");
    std::ofstream(folder + "/print.pdf") << "old";
    testing_support::ScopedHome home(folder);
    TPrinter printer;
    printer.SetPrinterIndex(printer.Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));
    for (int job = 0; job < 2; ++job) {
        printer.BeginDoc();
        printer.Canvas()->TextOut(300, 300, u"Job " + IntToStr(job));
        printer.EndDoc();
    }
    EXPECT_EQ(Contents(folder + "/print.pdf"), "old");
    EXPECT_EQ(PdfPageCount(folder + "/print (2).pdf"), 1);
    EXPECT_EQ(PdfPageCount(folder + "/print (3).pdf"), 1);
}

// A job over a file saves it as every whole file is saved: through a link into the file the link names,
// which keeps its mode, with the user's own "<name>.part" beside it left alone. Two jobs to one file at
// the same moment both end, and the file is a whole one.
TEST(PdfPrinter, AJobOverAFileKeepsWhatTheFileWasAndTwoJobsToItBothEnd) {
    const std::string folder = testing_support::MakeTestFolder("pdf-kept");
    std::filesystem::create_directories(folder + "/real");
    std::filesystem::create_directories(folder + "/links");
    const std::string file = folder + "/real/log.pdf";
    std::ofstream(file) << "old";
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    std::ofstream(file + ".part") << "mine";
    const std::string link = folder + "/links/log.pdf";
    std::filesystem::create_symlink(file, link);

    TPrinter first;
    TPrinter second;
    for (TPrinter* printer : {&first, &second}) {
        printer->SetPrinterIndex(
            printer->Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));
        printer->SetOutputFile(Utf8ToString(link));
        printer->BeginDoc();
        printer->Canvas()->TextOut(300, 300, printer == &first ? u"first" : u"second");
    }
    first.EndDoc();
    second.EndDoc();

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(PdfPageCount(file), 1);
    EXPECT_NE(Contents(file).find("%%EOF"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Contents(file + ".part"), "mine");
    EXPECT_EQ(testing_support::FolderNames(folder + "/real"),
              (std::vector<std::string>{"log.pdf", "log.pdf.part"}));
}

// A text drawn in a box that holds it needs no clip on the page; one that leaves its box is cut there.
TEST(PdfPrinter, ClipsOnlyATextThatLeavesItsBox) {
    const std::string folder = testing_support::MakeTestFolder("pdf-clip");
    struct Case {
        const char* name;
        RECT box;
        int clips;
    };
    const Case cases[] = {{"inside", {300, 300, 3000, 600}, 0}, {"leaving", {300, 300, 320, 600}, 1}};
    for (const Case& c : cases) {
        TPrinter printer;
        printer.SetPrinterIndex(printer.Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));
        const std::string path = folder + "/" + c.name + ".pdf";
        printer.SetOutputFile(Utf8ToString(path));
        printer.BeginDoc();
        RECT box = c.box;
        const String text = u"A text of some length";
        DrawTextW(printer.Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &box,
                  DT_SINGLELINE | DT_NOPREFIX);
        printer.EndDoc();
        EXPECT_EQ(PdfClipCount(path), c.clips) << c.name;
    }
}

// Paper has no pixels of its own: a gradient triangle reaches it as an image of its shading, whose colours
// are the screen's at each corner and at the centre.
TEST(PdfPrinter, AGradientTriangleIsPrintedShaded) {
    const backend::GradientVertex red{0, 0, 0xFF00, 0, 0, 0};
    const backend::GradientVertex green{300, 0, 0, 0xFF00, 0, 0};
    const backend::GradientVertex blue{0, 300, 0, 0, 0xFF00, 0};
    EXPECT_EQ(backend::TriangleColorAt(red, green, blue, 0, 0), 0xFF0000u);
    EXPECT_EQ(backend::TriangleColorAt(red, green, blue, 300, 0), 0x00FF00u);
    EXPECT_EQ(backend::TriangleColorAt(red, green, blue, 0, 300), 0x0000FFu);
    EXPECT_EQ(backend::TriangleColorAt(red, green, blue, 100, 100), 0x555555u);
    EXPECT_EQ(backend::TriangleColorAt(red, red, blue, 100, 100), 0xFF0000u) << "a triangle without area";

    const std::string folder = testing_support::MakeTestFolder("pdf-gradient");
    const std::string path = folder + "/gradient.pdf";
    TPrinter printer;
    printer.SetPrinterIndex(printer.Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));
    printer.SetOutputFile(Utf8ToString(path));
    printer.BeginDoc();
    TRIVERTEX corners[3] = {
        {300, 300, 0xFF00, 0, 0, 0}, {1500, 300, 0, 0xFF00, 0, 0}, {300, 1500, 0, 0, 0xFF00, 0}};
    GRADIENT_TRIANGLE triangle{0, 1, 2};
    EXPECT_TRUE(GradientFill(printer.Canvas()->Handle(), corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE));
    printer.EndDoc();
    EXPECT_EQ(PdfPageCount(path), 1);
    EXPECT_EQ(PdfImageCount(path), 1);
}

} // namespace
