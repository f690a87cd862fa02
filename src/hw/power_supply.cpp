/*
 * Reads the battery's charge from the attribute files of a power-supply folder and keeps the last
 * reading in platform. battery_now asks the driver for a new reading when the kept one is too old;
 * on the SDL platforms that leads to read_power_supplies, which goes through the supplies until
 * one qualifies. Whatever cannot be read ends as a battery that is not present.
 */
#include "hw/power_supply.h"

#include "hw/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The first line of a small attribute file, without its line break; nothing when it is no regular
// file (a FIFO in a test folder would otherwise hold the pass) or cannot be read.
std::optional<std::string> attribute(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info{};
    char buffer[64];
    ssize_t got = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) got = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (got < 0) return std::nullopt;
    std::string text(buffer, static_cast<std::size_t>(got));
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

std::optional<int> percent(const std::string& text) {
    // At most four digits keep atoi far from overflow: "9999" is clamped to 100, while "-5" fails
    // the digit test below and gives nothing.
    if (text.empty() || text.size() > 4) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return std::clamp(std::atoi(text.c_str()), 0, 100);
}

}  // namespace

Battery read_power_supplies(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes the choice between several batteries repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string supply = folder + "/" + name + "/";
        // An attribute that could not be read is unequal to any text: a supply without type is
        // skipped here, but one without scope passes the next test.
        if (attribute(supply + "type") != "Battery") continue;
        // A peripheral's battery (scope "Device") is not the one the front-end runs on.
        if (attribute(supply + "scope") == "Device") continue;
        const std::optional<std::string> capacity = attribute(supply + "capacity");
        const std::optional<int> charge = capacity ? percent(*capacity) : std::nullopt;
        if (!charge) continue;
        return Battery{true, *charge, attribute(supply + "status") == "Charging"};
    }
    return {};
}

const Battery& battery_now() {
    const Uint32 tick = platform.driver.ticks();
    // battery_known forces the first reading, whatever the tick. The unsigned difference survives
    // a wrap: read at 4294967000, tick 4704 is 5000 ms later.
    if (!platform.battery_known || tick - platform.battery_read_at >= kBatteryReadMs) {
        platform.battery = platform.driver.battery();
        platform.battery_read_at = tick;
        platform.battery_known = true;
    }
    return platform.battery;
}
