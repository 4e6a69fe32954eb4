#pragma once

#include <mutex>
#include <string>

// The phone's device services, played by the desktop: the device ids the
// backend knows the player by (made once, then kept in the writable folder,
// so the same desktop stays the same player), the device description, the
// stored consent flag and the clipboard.
class DeviceStandIn {
public:
    // Kept in the writable folder, one name=value a line.
    static constexpr const char* kFileName = "desktop_device.txt";

    // Reads or makes the ids and registers the five host methods.
    DeviceStandIn();
    ~DeviceStandIn();
    DeviceStandIn(const DeviceStandIn&) = delete;
    DeviceStandIn& operator=(const DeviceStandIn&) = delete;

    std::string openUuid() const { return uuid_; }
    std::string androidId() const { return androidId_; }
    // name=value pairs of plain characters, as the backend client sends them.
    std::string deviceInfo() const;
    // "1" or "0", as the game last told it; empty before.
    std::string agreedSecret() const;
    std::string clipboard() const;

private:
    void load();
    void save() const;
    void setAgreed(const std::string& value);
    void copy(const std::string& text);

    std::string path_;
    std::string uuid_;
    std::string androidId_;
    mutable std::mutex mutex_;
    std::string agreed_;
    std::string clipboard_;
};
