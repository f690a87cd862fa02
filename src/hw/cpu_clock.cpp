#include "hw/cpu_clock.h"

#include "hw/console.h"
#include "hw/platform.h"

#include <chrono>
#include <cstdio>

namespace {

// Byte offsets in the MMSP2 register window.
constexpr std::size_t kPllSetting = 0x0910;  // 16 bits
constexpr std::size_t kPllStatus = 0x0902;   // 16 bits; bit 0 set while the change runs
constexpr std::size_t kKeptWord = 0x0808;    // 32 bits, read before and written back after

// The PLL settles in microseconds; a status bit still set after this long never clears.
constexpr std::chrono::milliseconds kPllWaitLimit{200};

}  // namespace

std::optional<std::uint16_t> pll_setting(int mhz) {
    if (mhz <= 0) return std::nullopt;
    const std::uint64_t m = static_cast<std::uint64_t>(mhz) * 3000000u / 7372800u;
    // M - 8 fills bits 15 to 8; P = 3 and S = 0 give the low byte 0x04.
    if (m < 8 || m - 8 > 0xff) return std::nullopt;
    return static_cast<std::uint16_t>(((m - 8) << 8) | 0x04);
}

bool program_pll(volatile std::uint16_t* regs16, volatile std::uint32_t* regs32, std::uint16_t setting) {
    const std::uint32_t kept = regs32[kKeptWord / 4];
    regs16[kPllSetting / 2] = setting;
    bool settled = true;
    const auto deadline = std::chrono::steady_clock::now() + kPllWaitLimit;
    while (regs16[kPllStatus / 2] & 1) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::printf("PLL change did not finish within %lld ms; giving up the wait\n",
                        static_cast<long long>(kPllWaitLimit.count()));
            settled = false;
            break;
        }
    }
    regs32[kKeptWord / 4] = kept;
    return settled;
}

bool known_cpu_speed(int mhz) { return mhz >= kLowestCpuSpeed && mhz <= kHighestCpuSpeed; }

void set_cpu_speed(int mhz) {
    const std::optional<std::uint16_t> setting = pll_setting(mhz);
    if (!setting) {
        std::printf("CPU clock left alone: %d MHz is outside the range of the clock\n", mhz);
        return;
    }
    if (!known_cpu_speed(mhz)) {
        std::printf("CPU clock left alone: %d MHz is outside the GP2X's known range of %d to %d MHz\n", mhz,
                    kLowestCpuSpeed, kHighestCpuSpeed);
        return;
    }
    // The registers are the MMSP2's: on another chip the same address is something else.
    if (platform.driver.tells_console && platform.console != Console::Gp2x) {
        if (platform.console == Console::None)
            std::puts("CPU clock left alone: this machine was not recognised as a GP2X");
        else
            std::printf("CPU clock left alone: this console is a %s, not a GP2X\n", console_name(platform.console));
        return;
    }
    RegisterWindow& window = platform.registers;
    if (!platform.driver.open_register_window(window)) return;
    program_pll(window.regs16, window.regs32, *setting);
    platform.driver.close_register_window(window);
}
