/*
 * Checks the GP2X's clock change at three depths: turning MHz into a PLL setting, writing that
 * setting into a register window, and the whole of set_cpu_speed with its refusals. The first two
 * need no device, as program_pll is handed a window in plain memory. The set_cpu_speed tests share
 * the global platform and recording(), both reset before each test, and read the outcome back from
 * the recorded registers. On the recording device a refused speed or console must be turned away
 * before the window is opened, which the count of opened windows shows.
 */
#include "hw/cpu_clock.h"

#include "hw/platform.h"
#include "hw/recording_platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SpeedCase {
    int mhz;
    std::optional<std::uint16_t> setting;
};

TEST(PllSetting, SpeedsInRangeGiveMTimesP3S0) {
    // The high byte holds M - 8 and the low byte stays 0x04: 200 MHz gives 0x49, or 73, so M is
    // 81, and 100 MHz gives 0x20, or 32, so M is 40. One step of M is worth about 2.5 MHz, so a
    // speed is met only roughly.
    const SpeedCase cases[] = {
        {200, 0x4904}, {100, 0x2004}, {150, 0x3504}, {250, 0x5D04},
        // M must fit 8 bits after subtracting 8: M 8 is the lowest, 263 the highest.
        {20, 0x0004}, {648, 0xFF04},
        {0, std::nullopt}, {-5, std::nullopt}, {19, std::nullopt}, {649, std::nullopt}, {100000, std::nullopt},
    };
    for (const SpeedCase& c : cases) {
        EXPECT_EQ(pll_setting(c.mhz), c.setting) << c.mhz << " MHz";
    }
}

// A register window in plain memory, laid out as the MMSP2's.
struct FakeWindow {
    // Zeroed, so the status bit starts clear, and aligned for the 32-bit view. Register offsets
    // count bytes, hence the division by 2 or 4 wherever a view is indexed.
    alignas(4) std::array<std::uint8_t, 0x10000> bytes{};
    volatile std::uint16_t* regs16() { return reinterpret_cast<volatile std::uint16_t*>(bytes.data()); }
    volatile std::uint32_t* regs32() { return reinterpret_cast<volatile std::uint32_t*>(bytes.data()); }
};

TEST(ProgramPll, WritesTheSettingAndRestoresTheKeptWord) {
    FakeWindow window;
    window.regs32()[0x0808 / 4] = 0xCAFEF00D;
    EXPECT_TRUE(program_pll(window.regs16(), window.regs32(), 0x4904));
    EXPECT_EQ(window.regs16()[0x0910 / 2], 0x4904);
    EXPECT_EQ(window.regs32()[0x0808 / 4], 0xCAFEF00Du);
}

TEST(ProgramPll, GivesUpWhenTheStatusBitNeverClears) {
    FakeWindow window;
    // Plain memory never clears this bit by itself, so program_pll has to end its wait and return
    // false. Even then the setting stays written and the kept word must be in place.
    window.regs16()[0x0902 / 2] = 1;
    window.regs32()[0x0808 / 4] = 0x12345678;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program_pll(window.regs16(), window.regs32(), 0x2004));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("giving up"), std::string::npos) << out;
    EXPECT_EQ(window.regs16()[0x0910 / 2], 0x2004);
    EXPECT_EQ(window.regs32()[0x0808 / 4], 0x12345678u);
}

// Every clock change on the recording device, whose register window is plain memory.
class SetCpuSpeed : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests share these globals; fresh ones clear the registers, the count of windows and
        // any driver or console the last test chose.
        platform = Platform{};
        recording() = Recording{};
    }
    static std::uint16_t read16(std::size_t offset) {
        std::uint16_t value;
        // The offset is in bytes, and copying avoids reading the buffer through a pointer of
        // another type.
        std::memcpy(&value, recording().registers.data() + offset, sizeof value);
        return value;
    }
    static std::uint32_t read32(std::size_t offset) {
        std::uint32_t value;
        std::memcpy(&value, recording().registers.data() + offset, sizeof value);
        return value;
    }
};

TEST_F(SetCpuSpeed, ProgramsThePllAndRestoresTheKeptWord) {
    const std::uint32_t kept = 0xCAFEF00D;
    // Written once for all three speeds, so the word has to survive every change in turn.
    std::memcpy(recording().registers.data() + 0x0808, &kept, sizeof kept);
    const std::pair<int, std::uint16_t> cases[] = {{200, 0x4904}, {100, 0x2004}, {250, 0x5D04}};
    for (const auto& [mhz, setting] : cases) {
        set_cpu_speed(mhz);
        EXPECT_EQ(read16(0x0910), setting) << mhz << " MHz";
        EXPECT_EQ(read32(0x0808), kept) << mhz << " MHz";
    }
    EXPECT_EQ(recording().windows_opened, 3);
    EXPECT_EQ(platform.registers.regs16, nullptr) << "the window is released after each change";
}

TEST_F(SetCpuSpeed, LeavesTheWindowClosedForSpeedsOutOfRange) {
    testing::internal::CaptureStdout();
    set_cpu_speed(0);
    // The text is dropped here; OutOfRangeSpeedIsRefusedWithAMessage checks its wording.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(recording().windows_opened, 0);
    EXPECT_EQ(read16(0x0910), 0);
}

// The desktop never maps /dev/mem, and neither does the console's device outside a console build.
// (A test never opens the console's window of a console build: that would map the real registers.)
TEST_F(SetCpuSpeed, AnyDeviceButAConsoleBuildsSaysSoAndLeavesTheClockAlone) {
    std::vector<const PlatformDriver*> devices = {&kDesktopPlatform};
    if (!kConsoleBuild) devices.push_back(&kConsolePlatform);
    for (const PlatformDriver* device : devices) {
        use_platform(*device);
        testing::internal::CaptureStdout();
        set_cpu_speed(200);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "CPU clock: not a GP2X build, /dev/mem is left alone\n")
            << device->name;
        EXPECT_EQ(platform.registers.mem_fd, -1) << device->name;
    }
}

// The PLL's field holds up to 647 MHz; the console is known to run only from 50 to 266 MHz.
TEST_F(SetCpuSpeed, OnlySpeedsTheGp2xIsKnownToRunAtAreProgrammed) {
    const std::string refused = " MHz is outside the GP2X's known range of 50 to 266 MHz\n";
    // A setting of 0 marks a refusal, which works because fresh registers read 0. Both limits are
    // allowed: 50 gives 0x0C, so M is 20, and 266 gives 0x64, so M is 108.
    const std::pair<int, std::uint16_t> cases[] = {{49, 0}, {50, 0x0C04}, {266, 0x6404}, {267, 0}, {300, 0}, {647, 0}};
    for (const auto& [mhz, setting] : cases) {
        // Without this reset, 267 would find the 0x6404 left by 266, and the count of windows
        // would run on.
        recording() = Recording{};
        testing::internal::CaptureStdout();
        set_cpu_speed(mhz);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(read16(0x0910), setting) << mhz << " MHz";
        EXPECT_EQ(recording().windows_opened, setting ? 1 : 0) << mhz << " MHz";
        EXPECT_EQ(out, setting ? "" : "CPU clock left alone: " + std::to_string(mhz) + refused) << mhz << " MHz";
    }
}

// The registers are the MMSP2's: on a console, only one told as a GP2X has its clock set.
TEST_F(SetCpuSpeed, AConsoleThatIsNoGp2xKeepsItsClock) {
    // This device asks which console it runs on; the one the fixture starts with programs the
    // clock without any console told.
    use_platform(recording_console());
    const std::pair<Console, std::string> others[] = {
        {Console::None, "CPU clock left alone: this machine was not recognised as a GP2X\n"},
        {Console::Wiz, "CPU clock left alone: this console is a Wiz, not a GP2X\n"},
        {Console::Caanoo, "CPU clock left alone: this console is a Caanoo, not a GP2X\n"},
    };
    for (const auto& [console, line] : others) {
        platform.console = console;
        testing::internal::CaptureStdout();
        set_cpu_speed(200);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
        EXPECT_EQ(recording().windows_opened, 0) << line;
        EXPECT_EQ(read16(0x0910), 0) << line;
    }
    // The same device programs the clock once the console is a GP2X, so the refusals above came
    // from the console alone.
    platform.console = Console::Gp2x;
    testing::internal::CaptureStdout();
    set_cpu_speed(200);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(read16(0x0910), 0x4904);
}

TEST_F(SetCpuSpeed, OutOfRangeSpeedIsRefusedWithAMessage) {
    // Speeds that pll_setting cannot express get this message, while one it can, such as 300, gets
    // the one about the GP2X's known range.
    for (int mhz : {0, 5000}) {
        testing::internal::CaptureStdout();
        set_cpu_speed(mhz);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "CPU clock left alone: " + std::to_string(mhz) + " MHz is outside the range of the clock\n");
    }
}

}  // namespace
