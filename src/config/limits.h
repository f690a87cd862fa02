#pragma once
// The fixed buffer sizes of the system. Composed texts hold at most kTextMax - 1 characters and
// paths at most kPathMax - 1. They are constants so that tests can reach them with short inputs.
#include <cstddef>

inline constexpr std::size_t kTextMax = 2048;
inline constexpr std::size_t kPathMax = 1024;
