// The console's atomics (console/runtime.c: the __sync helpers on the kernel's compare-and-swap)
// and its thread pointer, under threads that run at once: counts that lose no step, neighbouring
// bytes of one word that never overwrite each other, a function-local static made once, and
// exceptions and thread-local values in every thread.
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kThreads = 4;
constexpr int kSteps = 20000;

template <typename Body>
void in_threads(Body body) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
    for (std::thread& thread : threads) thread.join();
}

TEST(ConsoleAtomics, CountsOfEveryWidthLoseNoStep) {
    std::atomic<std::uint32_t> word{0};
    std::atomic<std::uint16_t> half{0};
    std::atomic<std::uint8_t> byte{0};
    in_threads([&](int) {
        for (int i = 0; i < kSteps; ++i) {
            word.fetch_add(3);
            half.fetch_add(1);
            byte.fetch_sub(1);
        }
    });
    EXPECT_EQ(word.load(), 3u * kThreads * kSteps);
    EXPECT_EQ(half.load(), static_cast<std::uint16_t>(kThreads * kSteps));
    EXPECT_EQ(byte.load(), static_cast<std::uint8_t>(-kThreads * kSteps));
}

// Four bytes of one word, each changed by a thread of its own through compare-and-swap and
// exchange: a helper that wrote the whole word back would lose the others' steps.
TEST(ConsoleAtomics, NeighbouringBytesOfOneWordKeepEachOthersSteps) {
    alignas(4) std::atomic<std::uint8_t> bytes[4] = {};
    std::atomic<std::uint16_t> halves[2] = {};
    in_threads([&](int t) {
        for (int i = 0; i < kSteps; ++i) {
            std::uint8_t seen = bytes[t].load();
            while (!bytes[t].compare_exchange_weak(seen, static_cast<std::uint8_t>(seen + 1))) {
            }
            halves[t % 2].fetch_add(1);
        }
        bytes[t].exchange(static_cast<std::uint8_t>(bytes[t].load() ^ 0x80));
    });
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(bytes[t].load(), static_cast<std::uint8_t>((kSteps & 0xff) ^ 0x80)) << "byte " << t;
    EXPECT_EQ(halves[0].load(), static_cast<std::uint16_t>(2 * kSteps));
    EXPECT_EQ(halves[1].load(), static_cast<std::uint16_t>(2 * kSteps));
}

std::atomic<int> made{0};

struct MadeOnce {
    MadeOnce() { made.fetch_add(1); }
};

MadeOnce& the_static() {
    static MadeOnce once;
    return once;
}

thread_local int thread_value = -1;

TEST(ConsoleAtomics, StaticsAreMadeOnceAndEachThreadThrowsAndKeepsItsOwnValue) {
    std::atomic<int> caught{0};
    std::atomic<int> own{0};
    in_threads([&](int t) {
        the_static();
        thread_value = t;
        for (int i = 0; i < 50; ++i) {
            try {
                throw std::runtime_error("thrown in thread " + std::to_string(t));
            } catch (const std::runtime_error& error) {
                if (std::string(error.what()) == "thrown in thread " + std::to_string(t)) caught.fetch_add(1);
            }
        }
        if (thread_value == t) own.fetch_add(1);
    });
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(caught.load(), 50 * kThreads);
    EXPECT_EQ(own.load(), kThreads);
    EXPECT_EQ(thread_value, -1) << "the main thread's own value";
}

}  // namespace
