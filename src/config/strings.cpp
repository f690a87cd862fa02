// STUB: replaced by the real implementation.
#include "config/strings.h"
std::string expand_path_macros(const std::string& text) { return text; }
std::string join_strings(const std::string& a, const std::string& b) { return a + b; }
std::optional<std::string> file_extension(const std::string&) { return std::nullopt; }
std::string decimal_string(int n) { return std::to_string(n); }
