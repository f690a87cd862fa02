#pragma once
// The time of day, as the device keeps it: a desktop's or the console's clock in its local zone,
// or the recording's held one (hw/recording_platform.h).
#include <ctime>

// Seconds since the epoch.
std::time_t wall_seconds();
// The calendar time of the seconds, in the device's zone; false when it cannot be told.
bool local_time(std::time_t seconds, std::tm& out);
