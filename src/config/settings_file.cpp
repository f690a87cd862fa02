/*
 * Turns settings into lines of a name, a tab and a value and back, and keeps them in the state
 * file kSettingsFile. A line that does not hold is reported on stderr and passed over, so it costs
 * only its own setting. SettingsRead carries the outcome of reading over to writing:
 * write_settings refuses, sets the old file aside first or writes straight away depending on its
 * unreadable and whole, so it needs the result of the read that came before.
 */
#include "config/settings_file.h"

#include "config/state_file.h"

#include <cstdio>

namespace {

bool one_of(const std::string& value, std::initializer_list<const char*> choices) {
    for (const char* choice : choices)
        if (value == choice) return true;
    return false;
}

// Other text, "true" or "01" for instance, gives nullopt, so it is refused instead of counting as
// off.
std::optional<bool> on_or_off(const std::string& value) {
    if (value == "1") return true;
    if (value == "0") return false;
    return std::nullopt;
}

// Stores the line's setting; why says what is wrong with it otherwise.
bool store_setting(Settings& settings, const std::string& name, const std::string& value, std::string& why) {
    if (name == "skin") {
        // The comma expression assigns the reason and then returns false, which leaves settings
        // untouched.
        if (!settings_skin_name_holds(value)) return why = "it names no folder right under skin/", false;
        settings.skin = value;
    } else if (name == "sort") {
        if (!one_of(value, {"none", "name"})) return why = "sort is neither none nor name", false;
        settings.sort = value;
    } else if (name == "resume" || name == "passrate") {
        const std::optional<bool> flag = on_or_off(value);
        if (!flag) return why = name + " is neither 0 nor 1", false;
        (name == "resume" ? settings.resume : settings.passrate) = *flag;
    } else if (name == "clock") {
        bool known = false;
        for (const char* choice : kClockChoices) known = known || value == choice;
        if (!known) return why = "it is not a clock format the screen offers", false;
        settings.clock = value;
    } else if (name == "folder") {
        if (value.empty()) return why = "the folder is empty", false;
        settings.folder = value;
    } else {
        return why = "it is no setting the front-end knows", false;
    }
    return true;
}

}  // namespace

bool settings_skin_name_holds(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.size() <= 255;
}

// When a name comes twice the later valid line wins; a later invalid one leaves the earlier value
// standing.
SettingsRead parse_settings(const std::string& text) {
    SettingsRead read;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        ++number;
        // With "sort\tname\nclock" the first line ends at 9 and start moves to 10; "clock" has no
        // newline, so start becomes 15, the text's size, and the loop ends.
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Stays empty only for a line that was stored; store_setting's return value is not looked
        // at.
        std::string why;
        std::vector<std::string> fields;
        // A value that lost its end can still look valid, a shortened folder path for one, so the
        // missing newline alone rules the line out.
        if (end == std::string::npos)
            why = "it is cut short";
        else if (line.find('\0') != std::string::npos || !split_fields(line, fields) || fields.size() != 2)
            why = "it is not a setting the front-end wrote";
        else
            store_setting(read.settings, fields[0], fields[1], why);
        if (!why.empty()) {
            std::fprintf(stderr, "*** %s line %d passed over: %s\n", kSettingsFile, number, why.c_str());
            read.whole = false;
        }
    }
    return read;
}

std::string settings_text(const Settings& settings) {
    std::string text;
    auto line = [&](const char* name, const std::string& value) {
        // The last line needs its newline too, or parse_settings would take it as cut short.
        text += std::string(name) + "\t" + escape_field(value) + "\n";
    };
    if (settings.skin) line("skin", *settings.skin);
    if (settings.sort) line("sort", *settings.sort);
    if (settings.resume) line("resume", *settings.resume ? "1" : "0");
    if (settings.passrate) line("passrate", *settings.passrate ? "1" : "0");
    if (settings.clock) line("clock", *settings.clock);
    if (settings.folder) line("folder", *settings.folder);
    return text;
}

SettingsRead read_settings() {
    const StateRead file = read_state_file(kSettingsFile);
    if (file.status == StateRead::Read) return parse_settings(file.text);
    SettingsRead read;
    if (file.status == StateRead::Absent) return read;
    std::fprintf(stderr, "*** %s passed over: %s\n", kSettingsFile, file.reason.c_str());
    // A failed read blocks later writing through unreadable; the remaining statuses only clear
    // whole, so writing may go on once the file is set aside.
    if (file.status == StateRead::Failed)
        read.unreadable = file.reason;
    else
        read.whole = false;
    return read;
}

bool write_settings(const Settings& settings, const SettingsRead& read, std::string* why) {
    if (!read.unreadable.empty()) {
        // It may hold every setting still: a file written over it would hold only the new one.
        std::fprintf(stderr, "*** ERROR - %s not written: it could not be read: %s\n",
                     state_file_path(kSettingsFile).c_str(), read.unreadable.c_str());
        if (why) *why = std::string(kSettingsFile) + " could not be read: " + read.unreadable;
        return false;
    }
    // The new file is made from settings alone and loses the lines passed over, so nothing is
    // written unless the old one was set aside.
    if (!read.whole && !keep_state_file_aside(kSettingsFile, why)) return false;
    return write_state_file(kSettingsFile, settings_text(settings), why);
}
