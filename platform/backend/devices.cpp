// Serial devices from the machine's device folder, checked against the kernel's tty class in sysfs.
#include "platform/backend/devices.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace backend {

namespace {

std::mutex gFoldersMutex;
DeviceFolders gFolders;

// Splits "ttyUSB10" into "ttyUSB" and 10, so that numbers sort as numbers.
std::pair<std::string, unsigned long> SortKey(const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    unsigned long number = digits < name.size() ? std::strtoul(name.c_str() + digits, nullptr, 10) : 0;
    return {name.substr(0, digits), number};
}

// Whether name is a serial port's name: one of the kinds, then its number.
bool IsSerialName(const std::string& name) {
    static constexpr std::array<const char*, 4> kKinds = {"ttyS", "ttyUSB", "ttyACM", "ttyAMA"};
    const auto [kind, number] = SortKey(name);
    return kind.size() < name.size() && std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

// The serial core registers every legacy 8250 port whether a UART answers or not, and its tty class
// says port type 0 (unknown) where nothing is there. Other kinds exist only with their hardware; a
// machine without sysfs (some containers) cannot say, and its devices are taken as they are.
bool NoUartThere(const std::string& ttyClass, const std::string& name) {
    if (SortKey(name).first != "ttyS")
        return false;
    std::ifstream typeFile(std::filesystem::path(ttyClass) / name / "type");
    std::string type;
    return typeFile >> type && type == "0";
}

} // namespace

DeviceFolders GetDeviceFolders() {
    std::lock_guard lock(gFoldersMutex);
    return gFolders;
}

void SetDeviceFolders(const DeviceFolders& folders) {
    std::lock_guard lock(gFoldersMutex);
    gFolders = folders;
}

std::vector<std::string> ListSerialDevices() {
    return ListSerialDevices(GetDeviceFolders());
}

std::vector<std::string> ListSerialDevices(const DeviceFolders& folders) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folders.dev, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // A device's link (as udev makes them) counts as the device it leads to.
        if (IsSerialName(name) && std::filesystem::is_character_file(it->path(), typeError) &&
            !NoUartThere(folders.ttyClass, name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
    return names;
}

} // namespace backend
