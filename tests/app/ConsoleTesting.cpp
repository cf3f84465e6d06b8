// The shared fixture of the console's tests.
#include "tests/app/ConsoleTesting.h"

#include <chrono>
#include <filesystem>

#include "app/About.h"
#include "app/Factory.h"
#include "app/ModSettings.h"
#include "app/MsrSettings.h"
#include "app/RegHelpers.h"
#include "app/Setup.h"
#include "platform/framework/Application.h"
#include "platform/framework/Thread.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Registry.h"
#include "platform/servers/Servers.h"
#include "tests/support/TestSupport.h"

namespace console_testing {

// The registry file lives in the test home folder; SetUp deletes it so each test starts with no
// stored settings.
std::string RegistryFile() {
    return testing_support::TestHome() + "/user.reg";
}

void ConsoleTest::SetUp() {
    // std::filesystem::remove returns false without throwing when the file is already gone, so a
    // first run needs no file.
    std::filesystem::remove(RegistryFile());
    FDialogs = std::make_unique<win32::RecordingDialogService>();
    RegisterConsoleClasses();
    servers::RegisterServers();
}

void ConsoleTest::TearDown() {
    // StopConsole returns at once when StartConsole never ran, so tests that never start the
    // console tear down the same way.
    StopConsole();
    FDialogs.reset();
}

void ConsoleTest::StartConsole() {
    Main = CreateInstance<TMain>(nullptr);
    Form1 = CreateInstance<TForm1>(nullptr);
    Form2 = CreateInstance<TForm2>(nullptr);
    MsrSetings = CreateInstance<TMsrSetings>(nullptr);
    FactorySettings = CreateInstance<TFactorySettings>(nullptr);
    ModulesDataSet = CreateInstance<TModulesDataSet>(nullptr);
}

void ConsoleTest::StopConsole() {
    // Main is null before StartConsole and after a StopConsole, so a second call does nothing.
    if (Main == nullptr)
        return;
    if (Form2->ComPort1->Connected())
        Form2->ComPort1->Close();
    // The objects are freed in the reverse order of their creation in StartConsole.
    ModulesDataSet->Free();
    FactorySettings->Free();
    MsrSetings->Free();
    Form2->Free();
    Form1->Free();
    Main->Free();
    ModulesDataSet = nullptr;
    FactorySettings = nullptr;
    MsrSetings = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
    Main = nullptr;
    // Clearing this shared state keeps one test's autosave folder, picked index and settings
    // session out of the next.
    AutosaveDir.clear();
    PickedDataIndex = {};
    ForgetSettingsSession();
    // Runs what the freed objects left queued before the next test begins.
    Pump();
}

void ConsoleTest::Advance(UInt64 milliseconds, UInt64 stepMilliseconds) {
    while (milliseconds > 0) {
        // The last step takes the remainder: Advance(600, 250) moves the clock 250, 250, then 100
        // ms, pumping after each so timers due in between fire in turn.
        const UInt64 step = std::min(milliseconds, stepMilliseconds);
        Clock::Advance(step);
        Pump();
        milliseconds -= step;
    }
}

void ConsoleTest::Pump() {
    CheckSynchronize(0);
    Application->ProcessMessages();
}

bool ConsoleTest::PumpUntil(const std::function<bool()>& done) {
    // The deadline is real time, not the test clock; false means done never held within five
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        CheckSynchronize(5);
        Application->ProcessMessages();
    }
    return true;
}

String ConsoleTest::Setting(const String& key, const String& name) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return u"<missing>";
    return registry.ReadString(name);
}

void ConsoleTest::SetSetting(const String& key, const String& name, const String& value) {
    TRegistry registry;
    // A failed ASSERT_TRUE returns from SetSetting only; the calling test goes on.
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, value);
}

std::vector<std::string> ConsoleTest::ValueNames(const String& key) {
    TRegistry registry;
    std::vector<std::string> names;
    if (!registry.OpenKeyReadOnly(key))
        return names;
    TStringList list;
    registry.GetValueNames(&list);
    for (Integer i = 0; i < list.Count(); ++i)
        names.push_back(StringToUtf8(list.Strings(i)));
    return names;
}

std::vector<std::string> ConsoleTest::Messages() const {
    std::vector<std::string> texts;
    for (const auto& record : FDialogs->Records())
        if (record.kind == win32::RecordingDialogService::Record::Kind::Message)
            texts.push_back(StringToUtf8(record.message.text));
    return texts;
}

} // namespace console_testing
