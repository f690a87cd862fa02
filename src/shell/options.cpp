#include "shell/options.h"

#include "hw/video.h"

#include <cctype>
#include <string_view>

namespace {


// On failure scale is left untouched, so the caller keeps its earlier value. The length is tested
// before the conversion, so value never exceeds 99: "07" gives 7, "100" is refused by its length
// and "0" by the range.
bool read_scale(std::string_view text, int& scale) {
    if (text.empty() || text.size() > 2) return false;
    int value = 0;
    for (char c : text) {
        // A plain char can be negative, which isdigit must not be given.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxScale) return false;
    scale = value;
    return true;
}

// Starts from fresh Options, so all that was parsed before, warnings included, is dropped.
Options bad(std::string error) {
    Options options;
    options.mode = RunMode::Bad;
    options.error = std::move(error);
    return options;
}

std::string scale_error(std::string_view from, std::string_view text) {
    return std::string(from) + " \"" + std::string(text) + "\" is no whole number from 1 to " +
           std::to_string(kMaxScale);
}

}  // namespace

Options parse_options(int argc, const char* const* argv, const char* scale_variable) {
    Options options;
    // The variable also reaches the front-end that the return script starts again after a
    // program: a bad one is reported but never keeps the front-end from starting.
    if (scale_variable && *scale_variable && !read_scale(scale_variable, options.scale))
        options.warnings.push_back(scale_error("QUILLMATE_SCALE", scale_variable) + "; the scale is 1");
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--scale") {
            if (i + 1 >= argc) return bad("--scale needs a number");
            if (!read_scale(argv[i + 1], options.scale)) return bad(scale_error("--scale", argv[i + 1]));
            ++i;
        } else if (arg == "--check-skin") {
            options.mode = RunMode::CheckSkin;
            if (i + 1 < argc && argv[i + 1][0] != '-') options.skin = argv[++i];
            if (i + 1 < argc) return bad("--check-skin takes one skin name");
        } else if (arg == "--screenshot") {
            options.mode = RunMode::Screenshot;
            if (i + 1 >= argc) return bad("--screenshot needs the PNG file to write");
            options.screenshot = argv[++i];
            // Every argument after the file is a key to press.
            for (++i; i < argc; ++i) options.keys.emplace_back(argv[i]);
        } else if (arg == "--settings") {
            // What the settings screen starts the front-end again with, on another skin.
            options.settings = true;
        } else if (arg == "--help" || arg == "-h") {
            options.mode = RunMode::Help;
        } else {
            options.warnings.push_back("unknown argument \"" + std::string(arg) + "\" is ignored");
        }
    }
    return options;
}

std::string usage_text() {
    return "usage: quillmate [--scale N] [--settings]\n"
           "                                      run the front-end; the window is N times 320x240,\n"
           "                                      --settings starts it on the settings screen\n"
           "       quillmate --check-skin [NAME]  check the skin NAME (default: the configured one)\n"
           "       quillmate --screenshot OUT.png [KEYS...]\n"
           "                                      press the keys headless, write the screen to OUT.png\n"
           "The base directory is the working directory. QUILLMATE_SCALE=N sets the scale too.\n";
}
