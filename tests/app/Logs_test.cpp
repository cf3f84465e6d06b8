// The module logs: ticks of ticked modules, the interval, picking a log, saving, opening, clearing and
// files that are no logs.
#include "tests/app/ConsoleTesting.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/printers.h"
#include "platform/framework/Printers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/servers/Workbook.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestSupport.h"

namespace console_testing {
namespace {

class Logs : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        StartConsole();
        for (int m = 1; m <= 5; ++m)
            for (int r = 1; r <= 30; ++r)
                Main->Module(m).data->SetCells(1, r, IntToStr(m * 100 + r));
    }
    // Ticks module m as a frame of it does, and keeps it heard for the watchdog.
    void Tick(int m) {
        Main->Modules->SetChecked(m - 1, true);
        ticked.push_back(m);
    }
    // Five seconds: one log tick; the ticked modules are heard meanwhile.
    void LogTick() {
        for (int m : ticked)
            Main->con_chk_cnt[m - 1] = 1;
        Advance(5000, 250);
    }
    std::vector<int> ticked;
    void Pick(int index) {
        Main->Logs->SetItemIndex(index);
        Main->LogsClick(Main->Logs);
    }
    static String Path(const std::string& name) {
        return Utf8ToString(testing_support::MakeTestFolder("logs") + "/" + name);
    }
};

TEST_F(Logs, TicksAppendRowsForTickedModulesOnly) {
    Tick(1);
    Tick(3);
    LogTick();
    const String date = DateToStr(Date());
    const String time = TimeToStr(Time());
    LogTick();
    for (int m : {1, 3}) {
        TAdvStringGrid* log = Main->Module(m).log;
        EXPECT_EQ(log->RowCount(), 4) << m;
        EXPECT_EQ(Main->LogCounter(m), 2);
        EXPECT_EQ(log->Cells(0, 1), date);
        EXPECT_EQ(log->Cells(1, 1), time);
        EXPECT_EQ(log->Cells(2, 1), IntToStr(m * 100 + 1));
        EXPECT_EQ(log->Cells(29, 2), IntToStr(m * 100 + 28)) << "28 values are logged";
        EXPECT_EQ(log->Cells(30, 2), u"");
        EXPECT_EQ(log->Cells(2, 3), u"") << "an empty row stays at the end";
    }
    for (int m : {2, 4, 5})
        EXPECT_EQ(Main->Module(m).log->RowCount(), 2) << m;
}

TEST_F(Logs, TheIntervalFollowsTheSpinEditAndIsStored) {
    Main->Timing->SetValue(12);
    EXPECT_EQ(Main->MeasureTimer->Interval(), 12000u);
    EXPECT_EQ(Setting(u"Quor RF controller", u"Timing"), u"12");
    Main->Timing->SetValue(61);
    EXPECT_EQ(Main->Timing->Value(), 60) << "the spin edit stays within 1-60";
}

TEST_F(Logs, PickingALogShowsItAndStoresTheChoice) {
    Pick(2);
    EXPECT_EQ(Setting(u"Quor RF controller\\Logs", u"Log number "), u"2");
    EXPECT_TRUE(Main->Log3->Visible());
    for (TAdvStringGrid* other : {Main->Log1, Main->Log2, Main->Log4, Main->Log5})
        EXPECT_FALSE(other->Visible());
    EXPECT_EQ(Main->LogsPanel->Caption()->Text(), u"Module 3 - log file");
}

// A log saved, cleared and opened again keeps its rows, and the next tick appends after them.
TEST_F(Logs, SaveOpenAndTicksAppend) {
    Tick(2);
    LogTick();
    LogTick();
    Pick(1);
    const String file = Path("module2.log");
    FDialogs->AnswerFile({file});
    Main->SaveAsClick(Main->SaveAs);
    ASSERT_TRUE(std::filesystem::exists(StringToUtf8(file)));

    Main->ClrLogClick(Main->ClrLog);
    EXPECT_EQ(Main->Log2->RowCount(), 2);
    EXPECT_EQ(Main->Log2->Cells(2, 1), u"");
    EXPECT_EQ(Main->LogCounter(2), 0);

    FDialogs->AnswerFile({file});
    Main->OpenClick(Main->Open);
    EXPECT_EQ(Main->Log2->Cells(2, 2), u"201");
    EXPECT_EQ(Main->LogCounter(2), 2);
    Main->Module2Data->SetCells(1, 1, u"999");
    LogTick();
    EXPECT_EQ(Main->Log2->Cells(2, 2), u"201") << "loaded rows are kept";
    EXPECT_EQ(Main->Log2->Cells(2, 3), u"999");

    Main->SaveClick(Main->Save); // to the last "Save as" file, without a dialog
    Main->ClrLogClick(Main->ClrLog);
    FDialogs->AnswerFile({file});
    Main->OpenClick(Main->Open);
    EXPECT_EQ(Main->Log2->Cells(2, 3), u"999");
    EXPECT_EQ(Main->Log2->Cells(0, 0), u"Date");
}

// Open shows the file and nothing of what the log held before: a log longer than the file loses its
// further rows, and the next tick appends right after the file's rows.
TEST_F(Logs, OpenShowsExactlyTheFilesRows) {
    Tick(1);
    LogTick();
    Pick(0);
    const String file = Path("short.log");
    FDialogs->AnswerFile({file});
    Main->SaveAsClick(Main->SaveAs);
    LogTick();
    LogTick();
    ASSERT_EQ(Main->Log1->RowCount(), 5);

    FDialogs->AnswerFile({file});
    Main->OpenClick(Main->Open);
    EXPECT_EQ(Main->Log1->RowCount(), 3);
    EXPECT_EQ(Main->LogCounter(1), 1);
    EXPECT_EQ(Main->Log1->Cells(0, 0), u"Date");
    EXPECT_EQ(Main->Log1->Cells(2, 1), u"101");
    for (Integer r = 2; r <= 4; ++r)
        EXPECT_EQ(Main->Log1->Cells(2, r), u"") << r;
    Main->Module1Data->SetCells(1, 1, u"777");
    LogTick();
    EXPECT_EQ(Main->Log1->RowCount(), 4);
    EXPECT_EQ(Main->Log1->Cells(2, 2), u"777");
    EXPECT_EQ(Main->Log1->Cells(2, 3), u"");

    // Saved again, the log writes the file's rows and the new one only.
    const String again = Path("again.log");
    FDialogs->AnswerFile({again});
    Main->SaveAsClick(Main->SaveAs);
    Main->ClrLogClick(Main->ClrLog);
    FDialogs->AnswerFile({again});
    Main->OpenClick(Main->Open);
    EXPECT_EQ(Main->Log1->RowCount(), 4);
    EXPECT_EQ(Main->LogCounter(1), 2);
}

// The export writes a workbook in which the logged values are numbers and the headers and times text, and
// which the grid reads back as it was.
TEST_F(Logs, ExportWritesAWorkbookWithNumbersAsNumbers) {
    Tick(4);
    Main->Module4Data->SetCells(1, 2, u"12.5");
    LogTick();
    Pick(3);
    const String file = Path("module4.xls");
    FDialogs->AnswerFile({file});
    Main->ExportClick(Main->Export);

    const std::unique_ptr<servers::TWorkbookData> book = servers::ReadWorkbookFile(file);
    ASSERT_EQ(book->sheets.size(), 1u);
    const servers::TSheetData& sheet = *book->sheets[0];
    EXPECT_EQ(sheet.Cell(1, 1).AsString(), u"Date");
    for (const auto& [col, expected] : std::vector<std::pair<int, double>>{{3, 401}, {4, 12.5}, {30, 428}}) {
        const Variant value = sheet.Cell(2, col);
        ASSERT_EQ(value.VarType(), varDouble) << col;
        EXPECT_EQ(value.AsDouble(), expected) << col;
    }
    EXPECT_TRUE(sheet.Cell(2, 31).IsEmpty()) << "the two unlogged columns stay empty";

    TAdvStringGrid* log = Main->Log4;
    const String time = log->Cells(1, 1);
    Main->ClrLogClick(Main->ClrLog);
    log->LoadFromXLS(file);
    EXPECT_EQ(log->Cells(0, 0), u"Date");
    EXPECT_EQ(log->Cells(1, 1), time);
    EXPECT_EQ(log->Cells(2, 1), u"401");
    EXPECT_EQ(log->Cells(3, 1), u"12.5");
}

// A file that cannot be a log is refused with the reason, at once, and the log keeps its rows, columns
// and counter, so the next tick logs every value as before.
TEST_F(Logs, AFileThatIsNoLogIsRefusedAndLeavesTheLogAlone) {
    Tick(1);
    LogTick();
    Pick(0);
    const std::string folder = testing_support::MakeTestFolder("logs-refused");
    const std::string fifo = folder + "/fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string random(65536, '\0');
    std::mt19937 generator(38);
    for (char& byte : random)
        byte = static_cast<char>(generator() & 0xFF);
    std::ofstream(folder + "/random.log", std::ios::binary) << random;
    std::ofstream(folder + "/garbled.log", std::ios::binary) << "32x\r\ncw 0,64\r\n";
    std::ofstream(folder + "/empty.log", std::ios::binary).flush();
    std::filesystem::create_directory(folder + "/folder.log");
    // The log saved and then cut in its last value, between lines of UTF-16 units and inside one.
    FDialogs->AnswerFile({Utf8ToString(folder + "/whole.log")});
    Main->SaveAsClick(Main->SaveAs);
    std::stringstream whole;
    whole << std::ifstream(folder + "/whole.log", std::ios::binary).rdbuf();
    const std::string saved = whole.str();
    ASSERT_EQ(saved.substr(saved.size() - 10), std::string("1\0"
                                                           "2\0"
                                                           "8\0\r\0\n\0",
                                                           10));
    std::ofstream(folder + "/cut.log", std::ios::binary) << saved.substr(0, saved.size() - 6);
    std::ofstream(folder + "/odd.log", std::ios::binary) << saved.substr(0, saved.size() - 1);

    const String corrupt = u"File contains no data or corrupt file ";
    const std::vector<std::pair<std::string, String>> cases = {
        {"none.log", u"File does not exist."},
        {"folder.log", u"File does not exist."},
        {"fifo.log", u"Cannot open file \"" + Utf8ToString(fifo) + u"\". The request is not supported."},
        {"random.log", corrupt + Utf8ToString(folder + "/random.log")},
        {"garbled.log", corrupt + Utf8ToString(folder + "/garbled.log")},
        {"empty.log", corrupt + Utf8ToString(folder + "/empty.log")},
        {"cut.log", corrupt + Utf8ToString(folder + "/cut.log")},
        {"odd.log", corrupt + Utf8ToString(folder + "/odd.log")},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        FDialogs->AnswerFile({Utf8ToString(folder + "/" + name)});
        try {
            Main->OpenClick(Main->Open);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(Main->Log1->ColCount(), 32);
        EXPECT_EQ(Main->Log1->RowCount(), 3);
        EXPECT_EQ(Main->Log1->Cells(0, 0), u"Date");
        EXPECT_EQ(Main->Log1->Cells(2, 1), u"101");
        EXPECT_EQ(Main->LogCounter(1), 1);
    }
    LogTick();
    EXPECT_EQ(Main->Log1->Cells(29, 2), u"128") << "the next tick logs every value";

    // Saving over a FIFO is refused too, and the FIFO stays.
    FDialogs->AnswerFile({Utf8ToString(fifo)});
    FDialogs->AnswerMessage(win32::DialogButton::Yes); // replace the existing file
    EXPECT_THROW(Main->SaveAsClick(Main->SaveAs), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(Logs, ClearingStartsAgainAtRowOne) {
    Tick(5);
    LogTick();
    LogTick();
    Pick(4);
    Main->ClrLogClick(Main->ClrLog);
    Main->Module5Data->SetCells(1, 1, u"7");
    LogTick();
    EXPECT_EQ(Main->Log5->Cells(2, 1), u"7");
    EXPECT_EQ(Main->Log5->RowCount(), 3);
}

// Print: the print dialog picks the PDF printer and its file, and the picked log comes out as a PDF; the
// next print proposes a new file beside it, so taking the dialog's proposal replaces nothing.
TEST_F(Logs, PrintWritesThePickedLogToThePdfPrinter) {
    TPrinter* previous = SetPrinter(new TPrinter());
    Tick(1);
    LogTick();
    Pick(0);
    const String file = Path("log1.pdf");
    const String next = ExtractFilePath(file) + u"log1 (2).pdf"; // Path() would empty the folder
    FDialogs->AnswerPrint([&](win32::PrintRequest& request) {
        const auto pdf = std::find(request.printers.begin(), request.printers.end(),
                                   Utf8ToString(backend::printers::PdfPrinterName));
        ASSERT_NE(pdf, request.printers.end());
        request.printer = static_cast<size_t>(pdf - request.printers.begin());
        request.outputFile = file;
    });
    Main->PrintClick(Main->Print);
    FDialogs->AnswerPrint([](win32::PrintRequest&) {});
    Main->PrintClick(Main->Print);
    delete SetPrinter(previous);
    for (const String& printed : {file, next}) {
        std::ifstream in(StringToUtf8(printed), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().rfind("%PDF", 0), 0u) << "a PDF file was written: " << StringToUtf8(printed);
    }
}

// A PDF file that cannot be written is named in the message, with the reason in words; nothing is left
// behind.
TEST_F(Logs, APdfFileThatCannotBeWrittenIsNamedWithTheReason) {
    TPrinter* previous = SetPrinter(new TPrinter());
    Tick(1);
    LogTick();
    Pick(0);
    const std::string folder = testing_support::MakeTestFolder("logs-print");
    std::ofstream(folder + "/file.txt") << "a file";
    std::filesystem::create_directory(folder + "/folder.pdf");
    std::filesystem::create_directory(folder + "/locked");
    std::filesystem::permissions(folder + "/locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::string path;
        const char16_t* reason;
    };
    std::vector<Case> cases = {
        {folder + "/folder.pdf", u"Is a directory."},
        {folder + "/file.txt/log.pdf", u"Not a directory."},
        {folder + "/missing/log.pdf", u"The system cannot find the path specified."},
    };
    if (::geteuid() != 0) // permissions do not hold back the superuser
        cases.push_back({folder + "/locked/log.pdf", u"Permission denied."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FDialogs->AnswerPrint([&](win32::PrintRequest& request) {
            request.printer = static_cast<size_t>(std::find(request.printers.begin(), request.printers.end(),
                                                            Utf8ToString(backend::printers::PdfPrinterName)) -
                                                  request.printers.begin());
            request.outputFile = Utf8ToString(c.path);
        });
        try {
            Main->PrintClick(Main->Print);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"Cannot create file \"" + Utf8ToString(c.path) + u"\". " + c.reason);
        }
    }
    delete SetPrinter(previous);
    std::filesystem::permissions(folder + "/locked", std::filesystem::perms::owner_all);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"file.txt", "folder.pdf", "locked"}));
}

// With no log picked, each command on the picked log says so in one message and runs no dialog; the
// logs stay as they were and no file is written.
TEST_F(Logs, NothingPickedIsSaidBeforeAnyDialog) {
    Tick(1);
    LogTick();
    ASSERT_EQ(Main->Logs->ItemIndex(), -1);
    const String file = Path("unpicked.log");
    const std::vector<std::pair<const char*, void (TMain::*)(TObject*)>> commands = {
        {"Open", &TMain::OpenClick},   {"Save as", &TMain::SaveAsClick}, {"Save", &TMain::SaveClick},
        {"Print", &TMain::PrintClick}, {"Export", &TMain::ExportClick},  {"Clear", &TMain::ClrLogClick},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        FDialogs->Clear();
        FDialogs->AnswerFile({file});
        FDialogs->AnswerPrint([](win32::PrintRequest&) {});
        (Main->*command)(Main->Conect);
        ASSERT_EQ(FDialogs->Records().size(), 1u) << "no dialog runs";
        EXPECT_EQ(Messages(), (std::vector<std::string>{"No log is picked. Pick a log first."}));
        EXPECT_FALSE(std::filesystem::exists(StringToUtf8(file)));
        EXPECT_EQ(Main->Log1->RowCount(), 3);
        EXPECT_EQ(Main->Log1->Cells(2, 1), u"101");
    }
}

// Save writes the picked log to the file that this log was last saved to or opened from, never to the
// file of another log; a log that has none asks for one as "Save as" does.
TEST_F(Logs, SaveWritesEachLogToItsOwnFile) {
    Tick(1);
    Tick(2);
    LogTick();
    const String first = Path("first.log");
    const String second = ExtractFilePath(first) + u"second.log"; // Path() would empty the folder
    // Column 2 of row 1 of a log file, read as Open reads it.
    auto firstValue = [](const String& file) {
        TAdvStringGrid grid(nullptr);
        grid.SetColCount(Main->Log1->ColCount());
        grid.SetFixedCols(Main->Log1->FixedCols());
        grid.SetSaveFixedCells(Main->Log1->SaveFixedCells());
        grid.LoadFromFile(file);
        return grid.Cells(2, 1);
    };
    Pick(0);
    FDialogs->AnswerFile({first});
    Main->SaveAsClick(Main->SaveAs);
    Pick(1);
    FDialogs->Clear();
    FDialogs->AnswerFile({second});
    Main->SaveClick(Main->Save);
    EXPECT_EQ(FDialogs->Records().size(), 1u) << "log 2 has no file yet: Save asks for one";
    EXPECT_EQ(firstValue(first), u"101") << "log 1's file keeps log 1";
    EXPECT_EQ(firstValue(second), u"201");

    FDialogs->Clear();
    Main->Log1->SetCells(2, 1, u"111");
    Main->Log2->SetCells(2, 1, u"222");
    Pick(0);
    Main->SaveClick(Main->Save);
    Pick(1);
    Main->SaveClick(Main->Save);
    EXPECT_TRUE(FDialogs->Records().empty());
    EXPECT_EQ(firstValue(first), u"111");
    EXPECT_EQ(firstValue(second), u"222");

    // A log opened from a file saves back to it.
    Pick(2);
    FDialogs->AnswerFile({second});
    Main->OpenClick(Main->Open);
    Main->Log3->SetCells(2, 1, u"333");
    FDialogs->Clear();
    Main->SaveClick(Main->Save);
    EXPECT_TRUE(FDialogs->Records().empty());
    EXPECT_EQ(firstValue(second), u"333");
    EXPECT_EQ(firstValue(first), u"111");
}

// A file that cannot be made is named in the message of each file command with the real reason, each
// in its own words: a missing folder, a file where a folder should be, a folder where the file should be,
// a folder without the right to write. Save meets them too when the place of the log's file changed
// since it was saved there.
TEST_F(Logs, AFileThatCannotBeMadeIsNamedWithTheRealReason) {
    Tick(1);
    LogTick();
    Pick(0);
    const std::string folder = testing_support::MakeTestFolder("logs-unmade");
    std::ofstream(folder + "/file.txt") << "a file";
    std::filesystem::create_directory(folder + "/locked");
    std::filesystem::permissions(folder + "/locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Place {
        std::string folder; // where the file goes
        const char16_t* reason;
    };
    std::vector<Place> places = {{folder + "/file.txt/", u"Not a directory."},
                                 {folder + "/missing/", u"The system cannot find the path specified."}};
    if (::geteuid() != 0) // permissions do not hold back the superuser
        places.push_back({folder + "/locked/", u"Permission denied."});
    struct Command {
        void (TMain::*run)(TObject*);
        const char* file;
        const char16_t* says;
    };
    const Command commands[] = {{&TMain::SaveAsClick, "log.log", u"Cannot create file \""},
                                {&TMain::ExportClick, "log.xls", u"Cannot save the workbook \""}};
    auto expectRefused = [&](void (TMain::*run)(TObject*), const String& file, const String& says) {
        SCOPED_TRACE(StringToUtf8(file));
        try {
            (Main->*run)(Main->SaveAs);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), says);
        }
    };
    for (const Place& place : places)
        for (const Command& command : commands) {
            const String file = Utf8ToString(place.folder + command.file);
            FDialogs->AnswerFile({file});
            expectRefused(command.run, file, command.says + file + u"\". " + place.reason);
        }
    // A folder where the file should be.
    std::filesystem::create_directory(folder + "/folder.log");
    const String folderFile = Utf8ToString(folder + "/folder.log");
    FDialogs->AnswerFile({folderFile});
    expectRefused(&TMain::SaveAsClick, folderFile,
                  u"Cannot create file \"" + folderFile + u"\". Is a directory.");

    // Save to the log's file, whose folder became a file and then went.
    const String saved = Utf8ToString(folder + "/moved/log.log");
    std::filesystem::create_directory(folder + "/moved");
    FDialogs->AnswerFile({saved});
    Main->SaveAsClick(Main->SaveAs);
    std::filesystem::remove_all(folder + "/moved");
    std::ofstream(folder + "/moved") << "a file";
    expectRefused(&TMain::SaveClick, saved, u"Cannot create file \"" + saved + u"\". Not a directory.");
    std::filesystem::remove(folder + "/moved");
    expectRefused(&TMain::SaveClick, saved,
                  u"Cannot create file \"" + saved + u"\". The system cannot find the path specified.");
    std::filesystem::permissions(folder + "/locked", std::filesystem::perms::owner_all);
}

// A disk with no room left: Save, Save as, Export and Print to a PDF file name the file and the system's
// reason; the log's file stays as it was and no temporary file is left beside it. Once there is room
// again, Print makes a whole PDF.
TEST_F(Logs, AFullDiskIsNamedWithTheFileAndTheReason) {
    testing_support::FullFileSystem disk("logs-full-disk");
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    Tick(1);
    LogTick();
    Pick(0);
    const String file = Utf8ToString(disk.Folder() + "/F.log");
    auto bytesOf = [](const String& path) {
        std::ifstream in(StringToUtf8(path), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    FDialogs->AnswerFile({file});
    Main->SaveAsClick(Main->SaveAs);
    const std::string before = bytesOf(file);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(disk.Fill());

    const String other = Utf8ToString(disk.Folder() + "/G.log");
    const String workbook = Utf8ToString(disk.Folder() + "/F.xls");
    const String printed = Utf8ToString(disk.Folder() + "/P3.pdf");
    TPrinter* previous = SetPrinter(new TPrinter());
    auto printTo = [&](const String& path) {
        FDialogs->AnswerPrint([&](win32::PrintRequest& request) {
            request.printer = static_cast<size_t>(std::find(request.printers.begin(), request.printers.end(),
                                                            Utf8ToString(backend::printers::PdfPrinterName)) -
                                                  request.printers.begin());
            request.outputFile = path;
        });
        // The dialog asks before it replaces a file: yes.
        if (std::filesystem::exists(StringToUtf8(path)))
            FDialogs->AnswerMessage(win32::DialogButton::Yes);
        Main->PrintClick(Main->Print);
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        String says;
    };
    const Case cases[] = {
        {"Save", [] { Main->SaveClick(Main->Save); },
         u"Cannot write to file \"" + file + u"\". No space left on device."},
        {"Save as",
         [&] {
             FDialogs->AnswerFile({other});
             Main->SaveAsClick(Main->SaveAs);
         },
         u"Cannot write to file \"" + other + u"\". No space left on device."},
        {"Export",
         [&] {
             FDialogs->AnswerFile({workbook});
             Main->ExportClick(Main->Export);
         },
         u"Cannot save the workbook \"" + workbook + u"\". No space left on device."},
        {"Print over a file", [&] { printTo(file); },
         u"Cannot write to file \"" + file + u"\". No space left on device."},
        {"Print to a new file", [&] { printTo(printed); },
         u"Cannot write to file \"" + printed + u"\". No space left on device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.says);
        }
    }
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"F.log", "filler"}));

    disk.Empty();
    printTo(printed);
    const std::string pdf = bytesOf(printed);
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos) << "the PDF is whole";
    delete SetPrinter(previous);
}

// Save before any "Save as" asks for the file as "Save as" does; later it saves there without asking.
TEST_F(Logs, TheFirstSaveAsksForTheFile) {
    Tick(3);
    LogTick();
    Pick(2);
    const String file = Path("first.log");
    FDialogs->AnswerFile({file});
    Main->SaveClick(Main->Save);
    ASSERT_EQ(FDialogs->Records().size(), 1u);
    EXPECT_EQ(FDialogs->Records()[0].file.kind, win32::FileRequest::Kind::Save);
    EXPECT_TRUE(FDialogs->Records()[0].file.overwritePrompt);
    ASSERT_TRUE(std::filesystem::exists(StringToUtf8(file)));

    LogTick();
    FDialogs->Clear();
    Main->SaveClick(Main->Save);
    EXPECT_TRUE(FDialogs->Records().empty());
    Main->ClrLogClick(Main->ClrLog);
    FDialogs->AnswerFile({file});
    Main->OpenClick(Main->Open);
    EXPECT_EQ(Main->LogCounter(3), 2) << "the second save wrote both rows";
}

} // namespace
} // namespace console_testing
