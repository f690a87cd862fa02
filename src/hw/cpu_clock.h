#pragma once
// The GP2X processor clock, set through the MMSP2's PLL registers.
#include <cstdint>
#include <optional>

// The PLL setting for a speed in MHz, with P = 3 and S = 0; nothing when M does not fit its field
// (and for 0, a skin without cpuspeed).
std::optional<std::uint16_t> pll_setting(int mhz);
// Writes the setting, waits (bounded) for the change to finish and restores register 0x0808.
// Returns false when the wait gave up.
bool program_pll(volatile std::uint16_t* regs16, volatile std::uint32_t* regs32, std::uint16_t setting);
// The speeds the GP2X is known to run at, around its own 200 MHz: up to the highest its owners
// report most units to hold, down to a floor below which the front-end would crawl (the README
// says what each rests on).
inline constexpr int kLowestCpuSpeed = 50;
inline constexpr int kHighestCpuSpeed = 266;
bool known_cpu_speed(int mhz);
// Start-up stages 1 and 13. Programs the PLL only for a known speed and, on a device that tells
// consoles, only on one told as a GP2X; else it leaves the clock alone with one line.
void set_cpu_speed(int mhz);
