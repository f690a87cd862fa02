#pragma once
// The texts of the skin's clock and battery, kept in model.frame.gauges: each drawing pass asks
// the device for the time and the battery (hw/), and a text is made anew only when what it shows
// changed, so a still screen stays still between the clock's changes.
#include "config/skin_records.h"
#include "hw/power_supply.h"

#include <string>

// Brings the texts up to date; true when one of them changed (model.frame.gauges.changes counts
// those times).
bool update_gauge_texts();

// "76%" and the skin's charging text while the battery charges; empty where no battery is reported.
std::string battery_text(const BatteryGauge& gauge, const Battery& battery);
