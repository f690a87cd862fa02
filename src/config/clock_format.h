#pragma once
// The skin's clock format: strftime's own conversions, those that show the same on every system
// and fit a title bar. Flags, widths, the E and O modifiers and the locale's long forms (%c, %x,
// %X) are left out, as is the zone (%Z, %z).
#include <ctime>
#include <string>

inline constexpr const char* kClockConversions = "aAbBdDeFHIjmMpRSTuwyY%";
// Longer formats are no clock a screen of 320 pixels shows.
inline constexpr std::size_t kMaxClockFormat = 64;

// The empty text when the format holds; else what is wrong with it, in a few words.
std::string clock_format_problem(const std::string& format);
// The time in a format that holds; the empty text for one whose time is longer than 127 bytes.
std::string format_clock(const std::string& format, const std::tm& time);
