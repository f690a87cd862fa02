#include "config/strings.h"

#include "config/limits.h"
#include "config/paths.h"

#include <cstdio>

namespace {

const Paths kNoPaths;
const Paths* handed_paths = &kNoPaths;

// Composed texts are held in a working area of kTextMax bytes. A longer result is cut, and the
// cut is logged, so that no caller ever sees more than the area holds.
std::string fit_working_area(std::string text) {
    if (text.size() <= kTextMax - 1) return text;
    std::fprintf(stderr, "*** WARNING: composed text longer than %zu characters was cut: %.60s...\n",
                 kTextMax - 1, text.c_str());
    text.resize(kTextMax - 1);
    return text;
}

// The macro's value followed by everything after its first occurrence; the text before it is dropped.
std::string replace_first(const std::string& text, const std::string& macro, const std::string& value) {
    const std::size_t at = text.find(macro);
    if (at == std::string::npos) return text;
    return value + text.substr(at + macro.size());
}

}  // namespace

void set_macro_paths(const Paths& paths) { handed_paths = &paths; }

const Paths& macro_paths() { return *handed_paths; }

std::string expand_path_macros(const std::string& text) {
    std::string result = replace_first(text, "$BASE$", handed_paths->base_dir);
    // Before the skin element is read the skin directory is empty, and so is its macro.
    result = replace_first(result, "$SKIN$", handed_paths->skin_dir);
    return fit_working_area(std::move(result));
}

std::string join_strings(const std::string& first, const std::string& second) {
    return fit_working_area(first + second);
}

std::optional<std::string> file_extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    return name.substr(dot + 1);
}

std::string decimal_string(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    return digits;
}
