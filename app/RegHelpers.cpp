// Reading and writing the console's settings in the current user's registry, and telling the operator
// when the settings file cannot serve.
#include "app/RegHelpers.h"

#include <map>
#include <utility>

#include "platform/framework/Dialogs.h"
#include "platform/rtl/Registry.h"

namespace {

// Values the settings file could not take, so that the rest of the run still sees them: the first
// run's defaults above all, without which every later read would give empty text.
std::map<std::pair<String, String>, String> gUnstored;
unsigned gToldProblem = 0; // serial of the settings file's problem last told
int gLoading = 0;

String WhatTheConsoleDoes(win32::RegFileProblem::Kind kind) {
    using Kind = win32::RegFileProblem::Kind;
    switch (kind) {
    case Kind::SetAside:
        return u"The console runs on its default settings.";
    case Kind::Unreadable:
        return u"The console runs on its default settings and keeps changes to them only until it closes.";
    case Kind::Unwritable:
        return u"Changes to the settings are kept only until the console closes.";
    case Kind::None:
        break;
    }
    return String();
}

// Opens key under HKEY_CURRENT_USER, creating it when canCreate, or tells the operator it could not. A
// problem of the file found meanwhile (by another thread's read, say) is told at the first access
// after it.
bool OpenSettingsKey(TRegistry& registry, const String& key, bool canCreate) {
    registry.SetRootKey(HKEY_CURRENT_USER);
    const bool opened = canCreate ? registry.OpenKey(key, true) : registry.OpenKeyReadOnly(key);
    // A key that is missing when read holds no value: that is no failure.
    if (!TellSettingsFileProblem() && !opened && canCreate)
        ShowMessage(u"Error opening/creating key : " + key);
    return opened;
}

} // namespace

String ReadSetting(const String& key, const String& valueName) {
    TRegistry registry;
    String result;
    // Reading never creates the key: loading the settings writes nothing.
    if (OpenSettingsKey(registry, key, false)) {
        if (registry.ValueExists(valueName))
            result = registry.ReadString(valueName);
        registry.CloseKey();
    }
    if (auto unstored = gUnstored.find({key, valueName}); unstored != gUnstored.end())
        result = unstored->second;
    return result;
}

void WriteSetting(const String& key, const String& valueName, const String& value) {
    if (gLoading > 0)
        return;
    TRegistry registry;
    bool stored = false;
    if (OpenSettingsKey(registry, key, true)) {
        try {
            registry.WriteString(valueName, value);
            stored = true;
        } catch (const ERegistryException&) {
            if (!TellSettingsFileProblem())
                throw;
        }
        registry.CloseKey();
    }
    if (stored)
        gUnstored.erase({key, valueName});
    else
        gUnstored[{key, valueName}] = value;
}

SettingsLoading::SettingsLoading() {
    ++gLoading;
}

SettingsLoading::~SettingsLoading() {
    --gLoading;
}

bool TellSettingsFileProblem(const String& consequence, Telling telling) {
    const win32::RegFileProblem problem = win32::RegistryFileProblem(HKEY_CURRENT_USER);
    if (problem.kind == win32::RegFileProblem::Kind::None)
        return false;
    if (problem.serial != gToldProblem || telling == Telling::Always) {
        // Noted before the message shows: its loop runs timers, whose settings must not tell it again.
        gToldProblem = problem.serial;
        ShowMessage(problem.text + u" " +
                    (consequence.empty() ? WhatTheConsoleDoes(problem.kind) : consequence));
    }
    return true;
}

void ForgetSettingsSession() {
    gUnstored.clear();
    gToldProblem = 0;
}
