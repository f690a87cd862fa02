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
    bool settings = false;           // --settings: the front-end starts on the settings screen
    std::string error;
    // One line each: a bad QUILLMATE_SCALE (the scale stays 1), an argument that is ignored.
    std::vector<std::string> warnings;
};

// scale_variable is the value of QUILLMATE_SCALE, or null; --scale wins over it. An argument
// that is no option of these is ignored with a warning: a launcher may pass one, and the
// front-end must start all the same. A bad value to an option is refused.
Options parse_options(int argc, const char* const* argv, const char* scale_variable);

// The usage text, one line per form.
std::string usage_text();
