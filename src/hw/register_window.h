#pragma once
// The platform layer of the clock: the MMSP2 register window at physical address 0xC0000000,
// mapped through /dev/mem. Only a GP2X build maps it; on any other machine that address may
// belong to another device, so the desktop build never opens /dev/mem.
#include "model.h"

// Maps the window into clock.regs16 and clock.regs32, writing the progress lines; false when it is
// not available.
bool open_register_window(ClockState& clock);
// Releases the mapping and the descriptor.
void close_register_window(ClockState& clock);
