/*
 * Asks the current platform driver on each call and caches nothing.
 */
#include "hw/wall_clock.h"

#include "hw/platform.h"

std::time_t wall_seconds() { return platform.driver.wall_clock(); }

bool local_time(std::time_t seconds, std::tm& out) { return platform.driver.calendar_time(seconds, out); }
