/*
 * Forwards both clock calls to the driver that platform holds at that moment.
 */
#include "hw/ticks.h"

#include "hw/platform.h"

Uint32 now() { return platform.driver.ticks(); }

void wait_ms(Uint32 ms) { platform.driver.delay(ms); }
