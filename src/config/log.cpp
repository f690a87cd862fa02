#include "config/log.h"

#include <cstdio>

namespace {
constexpr std::size_t kLogBuffer = 64 * 1024;
}

void buffer_log() { std::setvbuf(stderr, nullptr, _IOFBF, kLogBuffer); }

void flush_log() { std::fflush(stderr); }
