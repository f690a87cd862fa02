#pragma once
// The console's register window: the MMSP2's registers at physical address 0xC0000000, mapped
// through /dev/mem. Only a console build maps it; on any other machine that address may belong to
// another device, so elsewhere opening it writes so and fails.
#include "hw/platform.h"

// Maps the window into window.regs16 and window.regs32, writing the progress lines; false when it
// is not available.
bool open_register_window(RegisterWindow& window);
// Releases the mapping and the descriptor.
void close_register_window(RegisterWindow& window);
// Maps nothing and writes that /dev/mem is left alone: the window of every machine but the console.
bool refuse_register_window(RegisterWindow& window);
