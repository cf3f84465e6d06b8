// The machine's serial devices, as the names that "\\.\" + name opens ("ttyUSB0", "ttyACM0", "ttyS0").
#pragma once

#include <string>
#include <vector>

namespace backend {

// Where the machine keeps its device files and the kernel's tty class. Tests point them at trees of
// their own, laid out the same way.
struct DeviceFolders {
    std::string dev = "/dev";
    std::string ttyClass = "/sys/class/tty";
};
DeviceFolders GetDeviceFolders();
void SetDeviceFolders(const DeviceFolders& folders);

// Serial ports of this machine: the character devices of the device folder that are USB and modem (ACM)
// adapters, platform UARTs (ttyAMA) or legacy ports (ttyS), a legacy port only when the tty class does
// not say that no UART answers there. Sorted by kind, then by number (ttyUSB2 before ttyUSB10).
std::vector<std::string> ListSerialDevices();
std::vector<std::string> ListSerialDevices(const DeviceFolders& folders);

} // namespace backend
