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

// What one skin may hold, its skin_quillmate.xml and osk_quillmate.xml together, so that any skin
// loads within a known budget on the console. The elements are counted as the documents are read,
// and the first one past a limit ends the reading: the skin is refused before the memory is spent.
inline constexpr long long kSkinLayersMax = 256;
inline constexpr long long kSkinFloatersMax = 256;
inline constexpr long long kSkinMenusMax = 1024;      // the layers' menus and the keyboard's layouts
inline constexpr long long kSkinCommandsMax = 16384;  // menus' and context menus' commands and keys
// Fonts opened, each file at each size once, the fallbacks' among them.
inline constexpr long long kSkinFontsMax = 64;
// The documents as read, each element at kSkinElementBytes (its node in the parsed tree, with the
// text or blank beside it) and each byte of text at one: what parsing them takes, of which the
// records are made.
inline constexpr long long kSkinRecordBytesMax = 8LL * 1024 * 1024;
inline constexpr long long kSkinElementBytes = 256;
