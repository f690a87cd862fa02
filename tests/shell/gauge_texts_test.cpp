#include "shell/gauge_texts.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

class GaugeTextsTest : public SdlTest {};

TEST_F(GaugeTextsTest, TheBatteryShowsItsChargeAndNothingWithoutABattery) {
    BatteryGauge gauge;
    gauge.charging = " +";
    EXPECT_EQ(battery_text(gauge, Battery{true, 76, false}), "76%");
    EXPECT_EQ(battery_text(gauge, Battery{true, 100, true}), "100% +");
    EXPECT_EQ(battery_text(gauge, Battery{true, 0, false}), "0%");
    EXPECT_EQ(battery_text(gauge, Battery{}), "") << "a device that reports no battery";
}

// The texts are made only for the gauges the skin has, and count a change only when they change.
TEST_F(GaugeTextsTest, TextsChangeOnlyWhenWhatTheyShowChanges) {
    model.skin.clock.shown = true;
    model.skin.battery.shown = true;
    EXPECT_TRUE(update_gauge_texts());
    EXPECT_EQ(model.frame.gauges.clock, "10:09");
    EXPECT_EQ(model.frame.gauges.battery_text, "76%");
    recording().wall_clock += 30;  // 10:09:30
    EXPECT_FALSE(update_gauge_texts());
    recording().battery = Battery{true, 76, false};
    recording().tick += kBatteryReadMs;  // read again, the same charge
    EXPECT_FALSE(update_gauge_texts());
    EXPECT_EQ(recording().battery_reads, 2);
    recording().wall_clock += 30;
    EXPECT_TRUE(update_gauge_texts());
    EXPECT_EQ(model.frame.gauges.clock, "10:10");
    EXPECT_EQ(model.frame.gauges.changes, 2u);

    // A skin without them asks the device for neither.
    model = Model{};
    recording() = Recording{};
    EXPECT_FALSE(update_gauge_texts());
    EXPECT_EQ(recording().battery_reads, 0);
    EXPECT_EQ(model.frame.gauges.clock, "");
}

}  // namespace
