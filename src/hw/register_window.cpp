/*
 * Gives access to the processor's registers through /dev/mem in a console build, and refuses it in
 * any other. Opening fills the window with a descriptor and two pointers into one mapping; closing
 * releases both and resets the window, so closing twice does no harm. A window must be closed
 * before it is opened again, or its old descriptor and mapping are lost.
 */
#include "hw/register_window.h"

#include <cstdio>

bool refuse_register_window(RegisterWindow& window) {
    window = RegisterWindow{};
    std::puts("CPU clock: not a GP2X build, /dev/mem is left alone");
    return false;
}

#ifdef QUILLMATE_GP2X
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {
constexpr std::size_t kWindowLength = 0x10000;
// In a signed 32-bit off_t this would become -1073741824, which the assertion below turns into a
// build error.
constexpr off_t kWindowAddress = 0xC0000000;
// The console's long is 32 bits: mmap's offset holds the address only with 64-bit file offsets.
static_assert(static_cast<unsigned long long>(kWindowAddress) == 0xC0000000ull,
              "mmap's offset cannot hold the register window's address");
}  // namespace

bool open_register_window(RegisterWindow& window) {
    // Not handed on to a launched program: the buttons' window stays open while the front-end runs.
    window.mem_fd = open("/dev/mem", O_RDWR | O_CLOEXEC);
    if (window.mem_fd < 0) {
        std::puts("Open failed");
        return false;
    }
    std::printf("/dev/mem opened successfully - fd = %d\n", window.mem_fd);
    std::printf("mmap(%X, %X, %X, %X, %X, %X) ... ", 0u, static_cast<unsigned>(kWindowLength),
                static_cast<unsigned>(PROT_READ | PROT_WRITE), static_cast<unsigned>(MAP_SHARED),
                static_cast<unsigned>(window.mem_fd), static_cast<unsigned>(kWindowAddress));
    // MAP_SHARED lets writes reach the registers; a private mapping would keep them in a copy.
    void* mapped = mmap(nullptr, kWindowLength, PROT_READ | PROT_WRITE, MAP_SHARED, window.mem_fd, kWindowAddress);
    if (mapped == MAP_FAILED) {
        std::printf("failed. errno = %d\n", errno);
        // Closed here, after errno is printed, so a failed open leaves the caller nothing to
        // release.
        close(window.mem_fd);
        window.mem_fd = -1;
        return false;
    }
    std::printf("OK! (%X)\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(mapped)));
    window.regs16 = static_cast<volatile std::uint16_t*>(mapped);
    window.regs32 = static_cast<volatile std::uint32_t*>(mapped);
    return true;
}

void close_register_window(RegisterWindow& window) {
    // One munmap is enough, as regs32 holds the same address.
    if (window.regs16) munmap(const_cast<std::uint16_t*>(window.regs16), kWindowLength);
    if (window.mem_fd >= 0) close(window.mem_fd);
    window = RegisterWindow{};
}

#else

bool open_register_window(RegisterWindow& window) { return refuse_register_window(window); }

void close_register_window(RegisterWindow& window) { window = RegisterWindow{}; }

#endif
