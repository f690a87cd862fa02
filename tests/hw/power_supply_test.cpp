/*
 * Builds power-supply folders in a temporary directory and checks the Battery that
 * read_power_supplies makes of them: whether one was found, its percentage and whether it is
 * charging. The DeviceGauges tests then go through the recording platform, whose tick, battery and
 * read counter they set and inspect to see when battery_now asks the device again. The last test
 * changes the process's time zone for a moment and puts it back before it checks anything.
 */
#include "hw/power_supply.h"
#include "hw/recording_platform.h"
#include "hw/wall_clock.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// A power-supply class folder: each supply a folder of attribute files.
using Supplies = std::map<std::string, std::map<std::string, std::string>>;

// Empties the folder first, so no supply of an earlier case is left. An empty map still leaves an
// existing, empty folder. Only the top folder is made here: write_file has to create the one for
// the supply.
void lay_out(const std::string& folder, const Supplies& supplies) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& [name, attributes] : supplies)
        for (const auto& [attribute, text] : attributes) write_file(folder + "/" + name + "/" + attribute, text);
}

TEST(PowerSupply, ReadsTheSystemsFirstBattery) {
    TempDir dir;
    const std::string folder = dir / "power_supply";
    struct Case {
        const char* what;
        Supplies supplies;
        Battery expected;
    };
    // Supplies is a sorted map, so the order written in a row has no effect: BAT0 wins with 90
    // though BAT1 is written first. A battery without a readable capacity is passed over and the
    // search goes on, as from "full" on BAT0 to 61 on BAT1. 120 is cut to 100, a missing status
    // counts as not charging, and a missing scope as the system's own.
    const Case cases[] = {
        {"no supply at all", {}, {}},
        {"mains only", {{"AC", {{"type", "Mains\n"}, {"online", "1\n"}}}}, {}},
        {"a battery discharging", {{"BAT0", {{"type", "Battery\n"}, {"capacity", "87\n"}, {"status", "Discharging\n"}}}},
         {true, 87, false}},
        {"a battery charging, beside the mains",
         {{"AC", {{"type", "Mains\n"}}}, {"BAT0", {{"type", "Battery\n"}, {"capacity", "5\n"}, {"status", "Charging\n"}}}},
         {true, 5, true}},
        {"a full battery", {{"BAT0", {{"type", "Battery\n"}, {"capacity", "100\n"}, {"status", "Full\n"}}}},
         {true, 100, false}},
        {"a battery without status", {{"BAT0", {{"type", "Battery\n"}, {"capacity", "40"}}}}, {true, 40, false}},
        {"a capacity beyond 100", {{"BAT0", {{"type", "Battery\n"}, {"capacity", "120\n"}}}}, {true, 100, false}},
        {"a capacity that is no number, then a good one",
         {{"BAT0", {{"type", "Battery\n"}, {"capacity", "full\n"}}}, {"BAT1", {{"type", "Battery\n"}, {"capacity", "61\n"}}}},
         {true, 61, false}},
        {"a battery without capacity", {{"BAT0", {{"type", "Battery\n"}, {"status", "Charging\n"}}}}, {}},
        {"a mouse's battery is not the system's",
         {{"hidpp_battery_0", {{"type", "Battery\n"}, {"scope", "Device\n"}, {"capacity", "30\n"}}},
          {"BAT0", {{"type", "Battery\n"}, {"scope", "System\n"}, {"capacity", "70\n"}}}},
         {true, 70, false}},
        {"two batteries: the first by name",
         {{"BAT1", {{"type", "Battery\n"}, {"capacity", "20\n"}}}, {"BAT0", {{"type", "Battery\n"}, {"capacity", "90\n"}}}},
         {true, 90, false}},
    };
    for (const Case& c : cases) {
        lay_out(folder, c.supplies);
        EXPECT_EQ(read_power_supplies(folder), c.expected) << c.what;
    }
    // This path was never created, and the answer has to be the same as for an empty folder.
    EXPECT_EQ(read_power_supplies(dir / "nowhere"), Battery{}) << "a system without the class folder";
}

// A FIFO in an attribute's place is passed over at once rather than waited on.
TEST(PowerSupply, ReadsOnlyRegularFiles) {
    TempDir dir;
    const std::string folder = dir / "power_supply";
    lay_out(folder, {{"BAT0", {{"type", "Battery\n"}}}, {"BAT1", {{"type", "Battery\n"}, {"capacity", "33\n"}}}});
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so a plain open
    // would hang the test. BAT0 then counts as a battery without capacity, and BAT1 answers with
    // 33.
    ASSERT_EQ(mkfifo((folder + "/BAT0/capacity").c_str(), 0600), 0);
    EXPECT_EQ(read_power_supplies(folder), (Battery{true, 33, false}));
}

class DeviceGauges : public SdlTest {};

// The battery is asked of the device at most once in kBatteryReadMs on its clock.
TEST_F(DeviceGauges, TheBatteryIsReadAgainOnlyEveryFewSeconds) {
    recording().tick = 1000;
    EXPECT_EQ(battery_now(), kRecordedBattery);
    EXPECT_EQ(recording().battery_reads, 1);
    // The device's answer changes while the earlier one is still held, so a read made too early
    // would show in the value as well as in the counter.
    recording().battery = Battery{true, 12, true};
    // The passes add 100 * 16 = 1600 ms and end at tick 2600, so kBatteryReadMs has to stay above
    // 1600 for this loop to hold.
    for (int pass = 0; pass < 100; ++pass) {
        recording().tick += 16;
        EXPECT_EQ(battery_now(), kRecordedBattery) << "pass " << pass;
    }
    EXPECT_EQ(recording().battery_reads, 1);
    // Counted from the read at 1000, not from the end of the loop. The boundary itself is due:
    // exactly kBatteryReadMs later the device is asked again.
    recording().tick = 1000 + kBatteryReadMs;
    EXPECT_EQ(battery_now(), (Battery{true, 12, true}));
    EXPECT_EQ(recording().battery_reads, 2);
}

// The recording's time of day holds still, and is told in UTC whatever the machine's zone.
TEST_F(DeviceGauges, TheRecordedTimeOfDayIsTheSameInEveryZone) {
    recording().tick += 60000;
    EXPECT_EQ(wall_seconds(), kRecordedWallClock);
    const char* zone = std::getenv("TZ");
    // Copied, because the setenv below may invalidate the text getenv points to.
    const std::string saved = zone ? zone : "";
    // In a POSIX zone the sign is reversed: NZST-12 is twelve hours ahead of UTC. A conversion
    // that followed the zone would give 22:09 instead of 10:09.
    setenv("TZ", "NZST-12", 1);
    tzset();
    std::tm time{};
    const bool told = local_time(wall_seconds(), time);
    // The zone is restored before the assertions, since a failing ASSERT_TRUE leaves the test at
    // once and later tests would run in the changed zone. A variable that was unset is unset
    // again, because an empty TZ is not the same thing.
    if (zone) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    ASSERT_TRUE(told);
    EXPECT_EQ(time.tm_hour, 10);
    EXPECT_EQ(time.tm_min, 9);
    EXPECT_EQ(time.tm_year + 1900, 2024);
}

}  // namespace
