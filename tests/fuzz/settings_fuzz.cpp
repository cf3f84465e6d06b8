// Fuzz target of the settings the console and the grid read back. The input's first byte chooses the
// store: even, the rest is the current user's registry file, which the console's windows then load
// their settings from (through the console's registry helpers and TRegistry), the port its serial
// settings and a grid its column layout; odd, the rest is an INI file that a grid reads its print
// settings and its column layout from. Loading may show the framework's errors, as the windows do when
// they are created, but must never crash. Crash inputs are kept under tests/fuzz/crashes/settings.
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Factory.h"
#include "app/Main.h"
#include "app/ModSettings.h"
#include "app/MsrSettings.h"
#include "app/Setup.h"
#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/framework/Application.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/UString.h"
#include "platform/win32/dialogs.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

const fuzz_support::ScratchFolder& Home() {
    static const fuzz_support::ScratchFolder home("settings");
    return home;
}

// Answers every message box the loading shows with its default button.
win32::RecordingDialogService& Dialogs() {
    static win32::RecordingDialogService dialogs;
    return dialogs;
}

// Replaced, not rewritten: the registry sees a new file, as when another program replaced it.
void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    const std::string temporary = path + ".new";
    std::ofstream(temporary, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::filesystem::rename(temporary, path);
}

// One window's loading, whose framework errors are shown when the window is created.
template <typename Load> void LoadShowingErrors(Load load) {
    try {
        load();
    } catch (const Exception&) {
    }
}

// Whether the main window finds the mark of its first run; without it the window writes its defaults
// rather than reading anything back, which would only slow the search down.
bool HasFirstRunMark() {
    TRegistry registry;
    return registry.OpenKeyReadOnly(kMainKey) && registry.ValueExists(u"First1");
}

void LoadFromRegistry() {
    if (HasFirstRunMark())
        LoadShowingErrors([] { Main->LoadMainSettings(); });
    LoadShowingErrors([] { ModulesDataSet->FormCreate(nullptr); });
    LoadShowingErrors([] { MsrSetings->FormCreate(nullptr); });
    LoadShowingErrors([] { FactorySettings->FormCreate(nullptr); });
    LoadShowingErrors([] { Form2->FormCreate(nullptr); });
    TAdvStringGrid grid(nullptr);
    grid.SetColCount(6);
    grid.ColumnSize()->SetLocation(clRegistry);
    grid.ColumnSize()->SetKey(u"Quor RF controller");
    grid.ColumnSize()->SetSection(u"Columns");
    LoadShowingErrors([&] { grid.LoadColSizes(); });
    LoadShowingErrors([&] { grid.LoadColPositions(); });
}

void LoadFromIniFile(const String& fileName) {
    TAdvStringGrid grid(nullptr);
    grid.SetColCount(6);
    LoadShowingErrors([&] { grid.LoadPrintSettings(fileName, u"Print"); });
    grid.ColumnSize()->SetLocation(clIniFile);
    grid.ColumnSize()->SetKey(fileName);
    grid.ColumnSize()->SetSection(u"Columns");
    LoadShowingErrors([&] { grid.LoadColSizes(); });
    LoadShowingErrors([&] { grid.LoadColPositions(); });
    LoadShowingErrors([&] {
        TMemIniFile ini(fileName);
        grid.StringToColumnStates(ini.ReadString(u"Columns", u"States", String()));
    });
}

// Frees the windows and stops the platform while the thread's message queue can still serve what that
// posts: libFuzzer ends with exit(), which ends the thread's own objects (the queue among them) before
// the functions given to atexit run, and in the reverse order of their making.
struct CloseAtExit {
    ~CloseAtExit() {
        ModulesDataSet->Free();
        FactorySettings->Free();
        MsrSetings->Free();
        Form2->Free();
        Main->Free();
        Application->ProcessMessages();
        backend::StopPlatform();
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    backend::SetEnvironment("ZELMOR_HOME", Home().path);
    if (!backend::StartPlatform(*argc, *argv))
        return 1;
    FormatSettings = DefaultFormatSettings();
    Dialogs();
    RegisterConsoleClasses();
    Main = CreateInstance<TMain>(nullptr);
    Form2 = CreateInstance<TForm2>(nullptr);
    MsrSetings = CreateInstance<TMsrSetings>(nullptr);
    FactorySettings = CreateInstance<TFactorySettings>(nullptr);
    ModulesDataSet = CreateInstance<TModulesDataSet>(nullptr);
    static thread_local CloseAtExit closeAtExit;
    (void)closeAtExit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    Home().Empty();
    if (data[0] % 2 == 0) {
        WriteFile(Home().path + "/user.reg", data + 1, size - 1);
        LoadFromRegistry();
    } else {
        const std::string path = Home().path + "/grid.ini";
        WriteFile(path, data + 1, size - 1);
        LoadFromIniFile(Utf8ToString(path));
    }
    Dialogs().Clear();
    return 0;
}
