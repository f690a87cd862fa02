#pragma once
// The command line: the front-end itself, or one of the skin author's tools.
#include <string>
#include <vector>

enum class RunMode {
    Frontend,    // the front-end in a window (or on the console's screen)
    CheckSkin,   // --check-skin [NAME]
    Screenshot,  // --screenshot OUT.png [KEYS...]
    Help,        // --help
    Bad,         // arguments that make no sense: error says why
};

struct Options {
    RunMode mode = RunMode::Frontend;
    std::string skin;                // --check-skin: the skin to check; empty: the configured one
    std::string screenshot;          // --screenshot: the PNG to write
    std::vector<std::string> keys;   // --screenshot: the keys to press first
    int scale = 1;                   // --scale or QUILLMATE_SCALE: the window's size in screens
    std::string error;
    std::string warning;  // a bad QUILLMATE_SCALE, which leaves the scale at 1
};

// scale_variable is the value of QUILLMATE_SCALE, or null; --scale wins over it.
Options parse_options(int argc, const char* const* argv, const char* scale_variable);

// The usage text, one line per form.
std::string usage_text();
