#pragma once
// state/settings.txt: what the settings screen chose, one setting a line ("NAME<tab>VALUE"),
// read after conf_quillmate.xml so that a choice made on the screen wins over the configuration's
// and the configuration file itself is never written. A line that does not read (an unknown name,
// a value the setting cannot take) is passed over alone, never the file; a file that was not read
// whole is kept beside the new one at the next write, as state/settings.txt.bad.
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kSettingsFile = "state/settings.txt";

// The clock's formats the screen offers; kClockNone hides the clock.
inline constexpr const char* kClockChoices[] = {"%H:%M", "%I:%M %p", "%H:%M:%S", "none"};
inline constexpr const char* kClockNone = "none";

// Each setting made on the screen; nothing where the configuration's (or the skin's) stands.
struct Settings {
    std::optional<std::string> skin;      // a folder name under skin/
    std::optional<std::string> sort;      // "none" or "name"
    std::optional<bool> resume;
    std::optional<bool> passrate;
    std::optional<std::string> clock;     // one of kClockChoices
    std::optional<std::string> folder;    // the folder the file manager opens first
};

struct SettingsRead {
    Settings settings;
    bool whole = true;        // false: a line was passed over, or the file was damaged
    std::string unreadable;   // the file is there but could not be read: it is not written over
};

// Whether a value is one the setting can take; the skin's name must be a plain folder name (no
// "/", not "." or ".."), so that it names a folder right under skin/.
bool settings_skin_name_holds(const std::string& name);

// The settings of the text, each line that does not read logged (as "*** state/settings.txt line
// N passed over: WHY") and left out.
SettingsRead parse_settings(const std::string& text);
// The text of the settings, in a fixed order, only those that are set.
std::string settings_text(const Settings& settings);

// Reads state/settings.txt; an absent file is no settings.
SettingsRead read_settings();
// Writes the settings atomically (config/state_file.h), keeping a file not read whole aside first;
// false with why set when they could not be saved.
bool write_settings(const Settings& settings, const SettingsRead& read, std::string* why = nullptr);
