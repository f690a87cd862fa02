#pragma once
// The fixed buffer sizes of the system. Composed texts hold at most kTextMax - 1 characters and
// paths at most kPathMax - 1. They are constants so that tests can reach them with short inputs.
#include <cstddef>

inline constexpr std::size_t kTextMax = 2048;
inline constexpr std::size_t kPathMax = 1024;
// The longest text value read from the XML files: no label, path or font name reaches SDL_ttf or
// the file system unbounded.
inline constexpr std::size_t kTextValueMax = 4096;
// The files launched last that the front-end remembers, and the favourites it keeps at most.
inline constexpr int kRecentMax = 20;
inline constexpr int kFavouritesMax = 100;
