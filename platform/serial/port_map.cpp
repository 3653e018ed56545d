/*
 * Keeps a table from port number to device path, filled once at construction from the first source
 * that applies: the environment, the store or the detected devices. Lookups then read only that
 * table, so a device plugged in later does not appear by itself. Set is the one way to change it
 * afterwards, and it writes the store before the table.
 */
#include "platform/serial/port_map.h"

#include "platform/app_store.h"
#include "platform/serial/serial_port.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace platform {

namespace {
const char* kStoreName = "Tolmara Ports";
const char* kSection = "Ports";

int DeviceRank(const std::string& path) {
    if (path.find("ttyUSB") != std::string::npos) return 0;
    if (path.find("ttyACM") != std::string::npos) return 1;
    return 2;
}

// A later entry for the same number wins. Text without a number before "=" is skipped: "x=/dev/a"
// gives 0 from atoi, which is out of range. "2=" still maps 2, to an empty path, so Ports lists
// it.
void ParseOverride(const std::string& text, std::map<int, std::string>& map) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        size_t eq = item.find('=');
        if (eq != std::string::npos && eq > 0) {
            int n = std::atoi(item.substr(0, eq).c_str());
            if (n >= FirstPortNumber && n <= LastPortNumber) map[n] = item.substr(eq + 1);
        }
        start = end + 1;
    }
}
}  // namespace

std::vector<std::string> PortMap::SystemDevices() {
    std::vector<std::string> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.push_back(info.systemLocation().toStdString());
    // Rank outweighs length, so ttyUSB10 comes before ttyACM0.
    std::sort(devices.begin(), devices.end(), [](const std::string& a, const std::string& b) {
        int ra = DeviceRank(a), rb = DeviceRank(b);
        if (ra != rb) return ra < rb;
        // ttyS2 before ttyS10
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    return devices;
}

PortMap::PortMap() {
    QByteArray env = qgetenv("TOLMARA_PORTS");
    if (!env.isEmpty()) {
        fromEnvironment_ = true;
        ParseOverride(env.toStdString(), map_);
        // Returns even if no entry parsed, leaving the map empty rather than falling back to the
        // store.
        return;
    }
    AppStore store(kStoreName);
    bool any = false;
    for (int n = FirstPortNumber; n <= LastPortNumber; ++n) {
        std::string path = store.Read(kSection, std::to_string(n));
        if (!path.empty()) {
            map_[n] = path;
            any = true;
        }
    }
    // One stored entry is enough to leave the detected devices out altogether.
    if (any) return;
    std::vector<std::string> devices = SystemDevices();
    for (size_t i = 0; i < devices.size() && static_cast<int>(i) < LastPortNumber; ++i)
        map_[static_cast<int>(i) + 1] = devices[i];
}

std::string PortMap::DevicePath(int port) const {
    auto it = map_.find(port);
    return it == map_.end() ? std::string() : it->second;
}

bool PortMap::Set(int port, const std::string& devicePath) {
    if (port < FirstPortNumber || port > LastPortNumber) return false;
    if (fromEnvironment_) return false;
    AppStore store(kStoreName);
    // A failed write leaves the map as it was. An empty path is stored as an empty value, which
    // the constructor reads as no mapping.
    if (!store.Write(kSection, std::to_string(port), devicePath)) return false;
    if (devicePath.empty())
        map_.erase(port);
    else
        map_[port] = devicePath;
    return true;
}

std::string PortMap::Label(int port) const {
    std::string label = "Com" + std::to_string(port);
    std::string path = DevicePath(port);
    if (!path.empty()) label += " (" + path + ")";
    return label;
}

std::vector<int> PortMap::Ports() const {
    std::vector<int> ports;
    for (const auto& [n, path] : map_) ports.push_back(n);
    return ports;
}

}  // namespace platform
