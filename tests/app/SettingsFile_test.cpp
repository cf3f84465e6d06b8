// The settings file when it cannot serve: one message naming the file and the reason, the console on
// its defaults, a damaged file set aside and said so, nothing written while loading, and windows that
// always close.
#include "tests/app/ConsoleTesting.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RegHelpers.h"
#include "app/Setup.h"
#include "grid/engine/AdvGrid.h"
#include "platform/win32/registry/registry.h"
#include "tests/support/TestSupport.h"

namespace console_testing {
namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SettingsFile : public ConsoleTest {
protected:
    void TearDown() override {
        ConsoleTest::TearDown();
        Restore();
    }
    // Puts the settings file back in order.
    static void Restore() {
        std::error_code ignored;
        if (std::filesystem::is_directory(RegistryFile()))
            std::filesystem::remove(RegistryFile(), ignored);
        if (std::filesystem::is_directory(LockFile()))
            std::filesystem::remove(LockFile(), ignored);
        for (const std::string& copy : CorruptCopies())
            std::filesystem::remove(copy, ignored);
        win32::SetRegistryFolder(std::string());
    }
    static std::string LockFile() { return RegistryFile() + ".lock"; }
    // A folder where the lock file goes: no change can be written, even by the superuser, for whom a
    // folder without the right to write is no hindrance.
    static void BlockWriting() {
        std::filesystem::remove(LockFile());
        std::filesystem::create_directory(LockFile());
    }
    static std::vector<std::string> CorruptCopies() {
        std::vector<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(testing_support::TestHome()))
            if (entry.path().filename().string().rfind("user.reg.corrupt-", 0) == 0)
                copies.push_back(entry.path().string());
        return copies;
    }
    // The settings that the first run gives, as the console shows them.
    static void ExpectDefaults() {
        EXPECT_EQ(Main->Module2Panel->Caption()->Text(), u"Module 2");
        EXPECT_EQ(Main->ModulesList->Items()->Strings(4), u"Module 5");
        EXPECT_EQ(Main->Module4Data->Cells(0, 17), u"Data 17");
        EXPECT_EQ(Main->Log4->Cells(18, 0), u"Data 17");
        EXPECT_EQ(Main->MeasureTimer->Interval(), 5000u);
        EXPECT_FALSE(Main->Autosave->Checked());
    }
    // Closing the main window, as its close box does: it always closes.
    static void CloseMain() {
        Main->Show();
        EXPECT_NO_THROW(Main->Close());
        EXPECT_FALSE(Main->Visible());
    }
};

// A settings file that cannot be used is said once, at start-up, naming the file and the reason; the
// console then runs on its defaults, keeps changes for the run, and closes without another word.
TEST_F(SettingsFile, AFileThatCannotBeUsedIsSaidOnceAndTheConsoleRunsOnItsDefaults) {
    const std::string underFile = testing_support::MakeTestFolder("settings-under-a-file") + "/file";
    std::ofstream(underFile) << "a file";
    const String kept = u" Changes to the settings are kept only until the console closes.";
    struct Case {
        const char* name;
        std::function<void()> make;
        String message;
    };
    const Case cases[] = {
        {"home under a file", [&] { win32::SetRegistryFolder(underFile + "/zelmor"); },
         u"The settings file \"" + Utf8ToString(underFile) +
             u"/zelmor/user.reg\" cannot be written: Not a "
             u"directory." +
             kept},
        {"user.reg a folder", [] { std::filesystem::create_directory(RegistryFile()); },
         u"The settings file \"" + Utf8ToString(RegistryFile()) +
             u"\" cannot be read: Is a directory. The console runs on its default settings and keeps changes "
             u"to them only until it closes."},
        {"no change can be written", [] { BlockWriting(); },
         u"The settings file \"" + Utf8ToString(RegistryFile()) + u"\" cannot be written: Is a directory." +
             kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        FDialogs->Clear();
        StartConsole();
        EXPECT_EQ(Messages(), std::vector<std::string>{StringToUtf8(c.message)});
        ExpectDefaults();

        Main->Timing->SetValue(12);
        EXPECT_EQ(Main->MeasureTimer->Interval(), 12000u);
        EXPECT_EQ(ReadSetting(kMainKey, u"Timing"), u"12") << "kept for the run";
        Main->Logs->SetItemIndex(2);
        Main->LogsClick(Main->Logs);
        CloseMain();
        CloseMain();
        EXPECT_EQ(Messages().size(), 1u) << "said once";
        StopConsole();
        Restore();
    }
}

// Storing the port's settings fails at the main window's close: the close goes on and says why once;
// the Setup window's "Store settings" command, asked for again, answers again.
TEST_F(SettingsFile, SettingsThatCannotBeStoredNeverKeepTheConsoleOpen) {
    StartConsole();
    BlockWriting();
    Form2->ComPort1->SetPort(u"ttyTEST9");
    CloseMain();
    const std::string said =
        "The settings file \"" + RegistryFile() +
        "\" cannot be written: Is a directory. The settings of the serial port are not stored.";
    EXPECT_EQ(Messages(), std::vector<std::string>{said});
    Form2->Show();
    EXPECT_NO_THROW(Form2->Close());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Messages().size(), 1u);
    Form2->StoreClick(Form2->Store);
    EXPECT_EQ(Messages(), (std::vector<std::string>{said, said}));

    // Once changes can be written again, the settings are stored as before.
    std::filesystem::remove(LockFile());
    CloseMain();
    EXPECT_EQ(Setting(u"Comport\\ComPort1", u"Port"), u"ttyTEST9");
    EXPECT_EQ(Messages().size(), 2u);
}

// A settings file kept as a link into another folder, as many users keep their settings, stays a link:
// a changed setting goes into the file the link names, which keeps its mode.
TEST_F(SettingsFile, ASettingsFileKeptAsALinkTakesTheChangesAndStaysALink) {
    StartConsole();
    CloseMain();
    StopConsole();
    const std::string kept = testing_support::MakeTestFolder("settings-kept-elsewhere") + "/user.reg";
    std::filesystem::copy_file(RegistryFile(), kept);
    std::filesystem::remove(RegistryFile());
    std::filesystem::permissions(kept,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(kept, RegistryFile());

    StartConsole();
    Main->Timing->SetValue(6);
    CloseMain();
    StopConsole();

    EXPECT_TRUE(std::filesystem::is_symlink(RegistryFile()));
    EXPECT_EQ(Setting(kMainKey, u"Timing"), u"6");
    EXPECT_NE(FileBytes(kept).find("\"Timing\"=\"6\""), std::string::npos) << FileBytes(kept);
    EXPECT_EQ(std::filesystem::status(kept).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(RegistryFile());
    std::filesystem::copy_file(kept, RegistryFile());
}

// Closing stores the port's settings only where they differ from the file's: a first run, without them,
// writes them; a run that changed nothing leaves the file and its time as they were, and so has nothing
// to tell when the file cannot be written; a changed setting is stored.
TEST_F(SettingsFile, ClosingWritesOnlyWhatChanged) {
    const String portKey = u"Comport\\ComPort1";
    StartConsole();
    EXPECT_TRUE(ValueNames(portKey).empty());
    CloseMain();
    StopConsole();
    EXPECT_FALSE(ValueNames(portKey).empty()) << "the first run stores the port's settings";
    const std::string before = FileBytes(RegistryFile());
    const auto earlier = std::filesystem::last_write_time(RegistryFile()) - std::chrono::hours(1);
    std::filesystem::last_write_time(RegistryFile(), earlier);

    StartConsole();
    CloseMain();
    StopConsole();
    EXPECT_EQ(std::filesystem::last_write_time(RegistryFile()), earlier) << "the file was written again";
    EXPECT_EQ(FileBytes(RegistryFile()), before);

    BlockWriting();
    StartConsole();
    CloseMain();
    StopConsole();
    EXPECT_TRUE(Messages().empty());
    std::filesystem::remove(LockFile());

    StartConsole();
    Form2->ComPort1->SetPort(u"ttyTEST7");
    CloseMain();
    StopConsole();
    EXPECT_EQ(Setting(portKey, u"Port"), u"ttyTEST7");
}

// A damaged file is set aside and the operator is told where its copy is; the console starts on its
// defaults, which replace the file.
TEST_F(SettingsFile, ADamagedFileIsSetAsideAndSaidWithWhereItsCopyIs) {
    StartConsole();
    StopConsole();
    SetSetting(kModuleNamesKey, u"Module 2 name", u"Pump station");
    SetSetting(kMainKey, u"Timing", u"12");
    std::string bytes = FileBytes(RegistryFile());
    const size_t cut = bytes.find("Pump station");
    ASSERT_NE(cut, std::string::npos);
    bytes.resize(cut + 4); // inside the value
    std::ofstream(RegistryFile(), std::ios::binary | std::ios::trunc) << bytes;

    StartConsole();
    const std::vector<std::string> copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(FileBytes(copies[0]), bytes);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& message = messages[0];
    const std::string start = "The settings file \"" + RegistryFile() + "\" is damaged (line ";
    const std::string end =
        "). It was set aside as \"" + copies[0] + "\". The console runs on its default settings.";
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    ASSERT_GE(message.size(), end.size());
    EXPECT_EQ(message.substr(message.size() - end.size()), end) << message;
    ExpectDefaults();
    EXPECT_EQ(Setting(kMainKey, u"First1"), u"First time ok") << "the defaults replace the file";
}

// Loading sets controls whose change handlers store what they show: the loading writes nothing, so a
// folder that cannot be written is no error at start-up, and the values read stay as they are.
TEST_F(SettingsFile, LoadingWritesNothing) {
    StartConsole();
    CloseMain(); // the port's settings are stored
    StopConsole();
    SetSetting(kMainKey, u"Timing", u"12");
    SetSetting(kMainKey, u"Autosave", u"True");
    SetSetting(kLogsKey, u"Log number ", u"9");
    const std::string before = FileBytes(RegistryFile());
    BlockWriting();
    StartConsole();
    Pump(); // change notifications that the controls post
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(FileBytes(RegistryFile()), before);
    EXPECT_EQ(Main->MeasureTimer->Interval(), 12000u);
    EXPECT_TRUE(Main->Autosave->Checked());
    EXPECT_EQ(Main->Logs->ItemIndex(), 4);
    EXPECT_TRUE(Main->Log5->Visible());
}

} // namespace
} // namespace console_testing
