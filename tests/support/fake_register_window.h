#pragma once
// The register window of a console build's tests: the MMSP2's 64 KiB in plain memory. Opening it
// maps nothing, so set_cpu_speed runs whole without /dev/mem.
#include <array>
#include <cstdint>

struct FakeRegisterWindow {
    alignas(4) std::array<std::uint8_t, 0x10000> bytes{};
    int opened = 0;  // how often open_register_window gave it out
    std::uint16_t read16(std::size_t offset) const;
    std::uint32_t read32(std::size_t offset) const;
    void write32(std::size_t offset, std::uint32_t value);
};

// The one window of the test process; a test resets it with `fake_register_window() = {}`.
FakeRegisterWindow& fake_register_window();
