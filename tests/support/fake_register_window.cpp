/*
 * Backs the clock's register pointers with a static byte array. Opening aims the 16-bit and 32-bit
 * pointers at the same bytes, so a test can preset registers and read back what was written
 * through either width.
 */
#include "fake_register_window.h"

#include "hw/register_window.h"

#include <cstring>

std::uint16_t FakeRegisterWindow::read16(std::size_t offset) const {
    std::uint16_t value;
    // The offset is in bytes, not registers, and the value is in the host's byte order.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::uint32_t FakeRegisterWindow::read32(std::size_t offset) const {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void FakeRegisterWindow::write32(std::size_t offset, std::uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

FakeRegisterWindow& fake_register_window() {
    // Lives as long as the test process, like the mapping it stands for.
    static FakeRegisterWindow window;
    return window;
}

bool open_register_window(ClockState& clock) {
    FakeRegisterWindow& window = fake_register_window();
    ++window.opened;
    clock.regs16 = reinterpret_cast<volatile std::uint16_t*>(window.bytes.data());
    clock.regs32 = reinterpret_cast<volatile std::uint32_t*>(window.bytes.data());
    return true;
}

// Drops the pointers with the rest of the clock's state; the window's bytes and opened count stay
// readable.
void close_register_window(ClockState& clock) { clock = ClockState{}; }
