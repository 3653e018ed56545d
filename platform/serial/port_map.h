#pragma once
// Port numbers 1 to 16, as the programs and their setting files know them, mapped to device
// paths. The map comes from TOLMARA_PORTS when that is set ("1=/dev/pts/4;2=/dev/ttyUSB0",
// the whole map, for tests), else from the per-user store (section "Ports", keys "1".."16"),
// else from the devices the system lists: USB and ACM adapters first, then built-in ports,
// each in name order.
#include <map>
#include <string>
#include <vector>

namespace platform {

class PortMap {
public:
    PortMap();

    // "" when the number has no device.
    std::string DevicePath(int port) const;
    // Remembers a mapping in the per-user store (ignored while TOLMARA_PORTS rules).
    bool Set(int port, const std::string& devicePath);
    // What a port list shows: "Com3 (/dev/ttyUSB0)", or "Com3" without a device.
    std::string Label(int port) const;
    // The mapped numbers, ascending.
    std::vector<int> Ports() const;

    // The system's serial devices in the default order.
    static std::vector<std::string> SystemDevices();

private:
    std::map<int, std::string> map_;
    bool fromEnvironment_ = false;
};

}  // namespace platform
