// The console's only access to its settings: string values under HKEY_CURRENT_USER.
#pragma once

#include "platform/rtl/UString.h"

// The value valueName of HKEY_CURRENT_USER\key; empty text when the key or the value does not exist
// (reading creates nothing) or when the settings file cannot be read, which is told once
// (TellSettingsFileProblem). A value that could not be stored in this run reads as it was written.
String ReadSetting(const String& key, const String& valueName);
// Writes value as a string value, creating the key. A value that the settings file cannot take is
// kept for the rest of the run, and the file's problem is told once; a key that cannot be opened or
// created for another reason shows "Error opening/creating key : " with the key. Writes nothing while
// the settings load.
void WriteSetting(const String& key, const String& valueName, const String& value);

// While one lives, the console is loading its settings: the change handlers of the controls the
// loading sets write nothing back.
class SettingsLoading {
public:
    SettingsLoading();
    ~SettingsLoading();
    SettingsLoading(const SettingsLoading&) = delete;
    SettingsLoading& operator=(const SettingsLoading&) = delete;
};

enum class Telling {
    OncePerProblem, // a failure the operator did not ask for: a problem already told stays quiet
    Always,         // a command the operator gave: its failure is always answered
};
// When the settings file has a problem (it cannot be read or written, or it was damaged and set aside),
// tells it in one message naming the file and the reason, followed by consequence or by what the
// console does about it; answers whether the file has a problem, so that a caller tells other failures
// itself.
bool TellSettingsFileProblem(const String& consequence = String(), Telling telling = Telling::OncePerProblem);
// The end of a run: the values kept in place of the file and the problem told are forgotten.
void ForgetSettingsSession();
