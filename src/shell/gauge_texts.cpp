/*
 * Each shown gauge passes two comparisons: a reading that differs from the kept one is formatted,
 * and only a differing text counts as a change. A new second under an hours-and-minutes format
 * thus reports nothing.
 */
#include "shell/gauge_texts.h"

#include "config/clock_format.h"
#include "hw/wall_clock.h"
#include "model.h"

#include <cstdio>

std::string battery_text(const BatteryGauge& gauge, const Battery& battery) {
    if (!battery.present) return {};
    // The longest 32-bit value, "-2147483648%", takes 13 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", battery.capacity);
    return battery.charging ? text + gauge.charging : std::string(text);
}

bool update_gauge_texts() {
    GaugeTexts& texts = model.frame.gauges;
    const Skin& skin = model.skin;
    bool changed = false;
    if (skin.clock.shown) {
        // The calendar time is worked out once a second at most: the seconds alone say whether it can
        // have changed.
        const std::time_t second = wall_seconds();
        if (second != texts.second) {
            texts.second = second;
            std::tm time{};
            // When local_time returns false the text becomes empty, and stays so at least until
            // the second changes.
            std::string clock = local_time(second, time) ? format_clock(skin.clock.format, time) : std::string();
            if (clock != texts.clock) {
                texts.clock.swap(clock);
                changed = true;
            }
        }
    }
    if (skin.battery.shown) {
        const Battery& battery = battery_now();
        // Without battery_read, a first reading equal to the initial battery value would never be
        // formatted.
        if (!texts.battery_read || !(battery == texts.battery)) {
            texts.battery = battery;
            texts.battery_read = true;
            std::string text = battery_text(skin.battery, battery);
            if (text != texts.battery_text) {
                texts.battery_text.swap(text);
                changed = true;
            }
        }
    }
    // Counts once even when both texts changed.
    if (changed) ++texts.changes;
    return changed;
}
