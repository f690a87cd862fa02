#pragma once
// The small text operations with which paths, file names and numbers are composed.
#include <optional>
#include <string>

// $BASE$ then $SKIN$, each first occurrence replaced and whatever stood before it dropped.
std::string expand_path_macros(const std::string& text);
// The first text followed by the second.
std::string join_strings(const std::string& first, const std::string& second);
// The text after the last '.' of the whole name; nothing when the name holds no '.'.
std::optional<std::string> file_extension(const std::string& name);
// Decimal digits of a non-negative number.
std::string decimal_string(int number);
