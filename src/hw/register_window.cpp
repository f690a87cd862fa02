#include "hw/register_window.h"

#include <cstdio>

#ifdef QUILLMATE_GP2X
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {
constexpr std::size_t kWindowLength = 0x10000;
constexpr off_t kWindowAddress = 0xC0000000;
// The console's long is 32 bits: mmap's offset holds the address only with 64-bit file offsets.
static_assert(static_cast<unsigned long long>(kWindowAddress) == 0xC0000000ull,
              "mmap's offset cannot hold the register window's address");
}  // namespace

bool open_register_window(ClockState& clock) {
    clock.mem_fd = open("/dev/mem", O_RDWR);
    if (clock.mem_fd < 0) {
        std::puts("Open failed");
        return false;
    }
    std::printf("/dev/mem opened successfully - fd = %d\n", clock.mem_fd);
    std::printf("mmap(%X, %X, %X, %X, %X, %X) ... ", 0u, static_cast<unsigned>(kWindowLength),
                static_cast<unsigned>(PROT_READ | PROT_WRITE), static_cast<unsigned>(MAP_SHARED),
                static_cast<unsigned>(clock.mem_fd), static_cast<unsigned>(kWindowAddress));
    void* window = mmap(nullptr, kWindowLength, PROT_READ | PROT_WRITE, MAP_SHARED, clock.mem_fd, kWindowAddress);
    if (window == MAP_FAILED) {
        std::printf("failed. errno = %d\n", errno);
        close(clock.mem_fd);
        clock.mem_fd = -1;
        return false;
    }
    std::printf("OK! (%X)\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
    clock.regs16 = static_cast<volatile std::uint16_t*>(window);
    clock.regs32 = static_cast<volatile std::uint32_t*>(window);
    return true;
}

void close_register_window(ClockState& clock) {
    if (clock.regs16) munmap(const_cast<std::uint16_t*>(clock.regs16), kWindowLength);
    if (clock.mem_fd >= 0) close(clock.mem_fd);
    clock = ClockState{};
}

#else

bool open_register_window(ClockState&) {
    std::puts("CPU clock: not a GP2X build, /dev/mem is left alone");
    return false;
}

void close_register_window(ClockState& clock) { clock = ClockState{}; }

#endif
