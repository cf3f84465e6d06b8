// Every writer of a whole file, the grid's and the framework's under it, saves as the platform saves a
// file: through a link into the file it names, which keeps its mode, with the user's files beside it left
// alone. (What such a save keeps in every case is tested on the save itself, with the runtime's tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvObj.h"
#include "platform/backend/printers.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Printers.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every writer in the table below is run against the same kind of target. The grid is filled once
// and shared by the grid writers, and the global printer is swapped for the test's own.
TEST(WholeFileWriters, EachSavesThroughALinkIntoTheFileItNamesKeepingItsMode) {
    servers::RegisterServers();
    TAdvStringGrid grid(nullptr);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    // Fills all 4 rows of 3 columns with r*10+c, so row 2, column 1 holds "21". Each grid writer
    // then has content that differs from the "old" a file starts with.
    for (Integer r = 0; r < grid.RowCount(); ++r)
        for (Integer c = 0; c < grid.ColCount(); ++c)
            grid.SetCells(c, r, IntToStr(r * 10 + c));
    // SetPrinter hands back the printer it replaces. The end of the test puts that one back and
    // deletes the printer made here.
    TPrinter* previous = SetPrinter(new TPrinter());
    // Picks the PDF printer by name, so the print case writes a file at the output path instead of
    // to a device.
    Printer()->SetPrinterIndex(
        Printer()->Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));

    // A case has a label for the trace, a save that takes the path to write, and whether the file
    // must already be a workbook.
    struct Writer {
        const char* name;
        std::function<void(const String&)> save;
        bool editsAWorkbook = false; // writes into the workbook the file holds
    };
    const Writer writers[] = {
        {"native", [&](const String& f) { grid.SaveToFile(f); }},
        {"CSV", [&](const String& f) { grid.SaveToCSV(f); }},
        {"ASCII", [&](const String& f) { grid.SaveToASCII(f); }},
        {"fixed",
         [&](const String& f) {
             TIntList positions(0, 0);
             grid.SaveToFixed(f, &positions);
         }},
        {"HTML", [&](const String& f) { grid.SaveToHTML(f, false, true); }},
        {"XML", [&](const String& f) { grid.SaveToXML(f, u"grid", u"row", nullptr); }},
        {"JSON", [&](const String& f) { grid.SaveToJSON(f, u"", nullptr); }},
        {"bin file", [&](const String& f) { grid.SaveToBinFile(f); }},
        {"workbook", [&](const String& f) { grid.SaveToXLS(f, true); }},
        {"sheet", [&](const String& f) { grid.SaveToXLSSheet(f, u"Data"); }, true},
        {"document", [&](const String& f) { grid.SaveToDOC(f); }},
        {"print settings", [&](const String& f) { grid.SavePrintSettings(f, u"Print"); }},
        {"visual properties", [&](const String& f) { grid.SaveVisualProps(f); }},
        {"print to a PDF file",
         [&](const String& f) {
             // The output file is set on the shared global printer, so the print goes to the link
             // path.
             Printer()->SetOutputFile(f);
             grid.Print();
         }},
        {"string list",
         [](const String& f) {
             // The cases from here on use only framework classes, with no grid, to check the saves
             // beneath the grid's.
             TStringList lines;
             lines.Add(u"new");
             lines.SaveToFile(f);
         }},
        {"memory stream",
         [](const String& f) {
             TMemoryStream memory;
             memory.WriteBuffer("new", 3);
             memory.SaveToFile(f);
         }},
        {"picture",
         [](const String& f) {
             TBitmap bitmap;
             bitmap.SetWidth(2);
             bitmap.SetHeight(2);
             bitmap.SaveToFile(f);
         }},
        {"INI file",
         [](const String& f) {
             TIniFile ini(f);
             ini.WriteString(u"Section", u"Key", u"new");
         }},
        {"INI file in memory",
         [](const String& f) {
             // The in-memory INI file writes to disk only on UpdateFile, so without that call the
             // file would keep its old bytes.
             TMemIniFile ini(f);
             ini.WriteString(u"Section", u"Key", u"new");
             ini.UpdateFile();
         }},
    };
    // Each writer gets a fresh folder with real/ holding the target and links/ holding a relative
    // link to it. No case sees another's leftovers.
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        const std::string folder = testing_support::MakeTestFolder("whole-file-writers");
        const std::string real = folder + "/real";
        const std::string links = folder + "/links";
        std::filesystem::create_directories(real);
        std::filesystem::create_directories(links);
        const std::string file = real + "/saved.file";
        // A writer that edits a workbook needs a real workbook to open, so its old content is a
        // saved grid. All others start from the three bytes "old".
        if (writer.editsAWorkbook)
            grid.SaveToXLS(Utf8ToString(file), true);
        else
            std::ofstream(file) << "old";
        const std::string before = Bytes(file);
        // The mode is set after the file is written, so 0600 is what the save must keep, whatever
        // mode the writer would give a new file.
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        // A user's file named like a temporary beside the target. The save must neither overwrite
        // nor remove it.
        std::ofstream(file + ".part") << "mine";
        const std::string link = links + "/saved.file";
        // The link's target is relative, resolved from links/ to ../real/saved.file. A writer must
        // follow it from the link's own folder.
        std::filesystem::create_symlink("../real/saved.file", link);

        // Every writer is given the link's path, never the real file's.
        writer.save(Utf8ToString(link));

        // Fails if the save replaced the link with a regular file.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_NE(Bytes(file), before) << "the file the link names took the save";
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // The mask keeps the setuid, setgid and sticky bits as well, so any change to them fails
        // too.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(Bytes(file + ".part"), "mine");
        // Only the target and the user's .part file may remain in real/, so a temporary left
        // behind fails here.
        EXPECT_EQ(testing_support::FolderNames(real),
                  (std::vector<std::string>{"saved.file", "saved.file.part"}));
        EXPECT_EQ(testing_support::FolderNames(links), std::vector<std::string>{"saved.file"});
    }
    // Restores the earlier global printer and deletes the one this test installed.
    delete SetPrinter(previous);
}

} // namespace
