/*
 * Keeps the player's choices for skin, sort order, resume, pass rate, clock and first folder, and
 * lays them over what the configuration and the skin say. At start the choices are read before the
 * configuration, then applied once the configuration and once the skin have been loaded; each
 * apply step first records the loaded value, so that a choice taken back has something to fall
 * back on. The settings screen then works on the same shared state in model.settings: rows are
 * moved through, changed, reset and saved, and settings_view turns the state into the texts to
 * draw. Most choices take effect at once, but another skin is first tried, then saved, then worn
 * by starting the program again.
 */
#include "launch/settings_changes.h"

#include "config/clock_format.h"
#include "config/keyboard_file.h"
#include "config/picture_file.h"
#include "config/skin.h"
#include "config/state_file.h"
#include "config/strings.h"
#include "hw/wall_clock.h"
#include "launch/exec.h"
#include "model.h"
#include "render/primitives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The choices themselves, each an optional: an unset one means that the configuration's or the
// skin's value holds. Writing through this reference changes memory only, until save() is called.
Settings& made() { return model.settings.read.settings; }

std::string skin_folder(const std::string& name) {
    return join_strings(join_strings(model.paths.base_dir, "/skin/"), name);
}

// stat follows symbolic links, so a link to a file counts as one, and a path that cannot be
// examined counts as no file.
bool regular_file(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string order_name(ListingOrder order) { return order == ListingOrder::Name ? "name" : "none"; }

// The first FMGR command that has data decides; later ones are not looked at. Without one the base
// directory stands in.
std::string configured_folder() {
    for (const Command& command : model.config.commands)
        if (command.id == "FMGR" && !command.data.empty()) return command.data[0];
    return model.paths.base_dir;
}

// The clock value in force, as the clock row steps from it and shows it. For a skin without a
// clock it is the skin's own format text, since nothing can be shown or hidden there.
std::string clock_now() {
    if (!model.settings.clock_shown) return model.settings.clock;
    return model.skin.clock.shown ? model.skin.clock.format : std::string(kClockNone);
}

// The setting's value brought to what it says.
void apply_clock() {
    SettingsState& state = model.settings;
    // The choice comes first, then the skin's own format, or kClockNone where the skin shows no
    // clock. Taking the value recorded from the skin, not the one now in model.skin, is what lets
    // a reset undo an earlier choice.
    const std::string format = made().clock.value_or(state.clock_shown ? state.clock : std::string(kClockNone));
    ClockGauge& clock = model.skin.clock;
    // A skin without a clock element has nowhere to show one.
    clock.shown = state.clock_shown && format != kClockNone;
    clock.format = clock.shown ? format : state.clock;
    // No time has the second -1, so together with the emptied text nothing of the former format is
    // left in the gauge to pass for current.
    model.frame.gauges.second = -1;
    model.frame.gauges.clock.clear();
    ++model.frame.gauges.changes;
}

// Works from the values recorded in SettingsState, never from those now in model.config, which may
// already be overridden. With sort by name configured and "none" chosen, the order is None; once
// the choice is reset, the recorded Name comes back. A chosen text other than "name" means None.
void apply_configuration_settings() {
    const SettingsState& state = model.settings;
    Config& config = model.config;
    config.sort = made().sort ? (*made().sort == "name" ? ListingOrder::Name : ListingOrder::None) : state.sort;
    config.resume = made().resume.value_or(state.resume);
    config.passrate = made().passrate.value_or(state.passrate);
}

// Called without a message it clears the last one, so a message lasts only until the next action
// on the screen. A message meant to stay must therefore be set after save(), which clears it on
// success.
void changed(const std::string& message = "") {
    model.settings.message = message;
    ++model.settings.changes;
}

// Saves the settings; the screen says so when they could not be.
bool save() {
    SettingsState& state = model.settings;
    std::string why;
    // A failed write does not take the choice back: it stays in force in memory for this run, and
    // only the message tells that it was not stored.
    if (!write_settings(made(), state.read, &why)) {
        changed("Not saved: " + why);
        return false;
    }
    state.read.whole = true;
    changed();
    return true;
}

// The text a path shows as: in the base directory, relative to it.
std::string shown_folder(const std::string& path) {
    const std::string& base = model.paths.base_dir;
    if (path == base || path == ".") return ". (the installation)";
    // The slash is part of the comparison, so a folder that merely begins with the same letters is
    // not taken as inside. With the base /opt/q, /opt/q/roms shows as roms, while /opt/qx/roms
    // stays whole.
    if (path.compare(0, base.size() + 1, base + "/") == 0) return path.substr(base.size() + 1);
    return path;
}

// The position of the value, or -1 when it is not among them, which stepped() takes as "none yet".
template <typename Values, typename T>
int index_of(const Values& values, const T& value) {
    const auto found = std::find(std::begin(values), std::end(values), value);
    return found == std::end(values) ? -1 : static_cast<int>(found - std::begin(values));
}

// The next of count values from index (-1: none yet) by step, wrapping round.
int stepped(int index, int step, int count) {
    if (count <= 0) return -1;
    if (index < 0) return step > 0 ? 0 : count - 1;
    // The remainder of a negative number is negative in C++, hence the second addition. From index
    // 0 by -1 among 5: -1 % 5 is -1, plus 5 is 4, and 4 % 5 is 4, the last one.
    return ((index + step) % count + count) % count;
}

void show_preview() {
    SettingsState& state = model.settings;
    if (state.preview_of == state.skin_shown) return;
    // Noted before loading, so a skin whose preview is missing or refused is not tried again on
    // every call. Until a picture is loaded the text stays "no preview".
    state.preview_of = state.skin_shown;
    state.preview.reset();
    state.preview_size = "no preview";
    if (state.skin_shown < 0 || state.skin_shown >= static_cast<int>(state.skins.size())) return;
    const std::string path = skin_folder(state.skins[static_cast<std::size_t>(state.skin_shown)]) + "/preview.png";
    if (!regular_file(path)) return;
    const SDL_Rect box = settings_preview_box(model.skin.settings);
    bool refused = false;
    Surface picture = load_fitted_picture(path, std::min<int>(kSettingsPreviewMax, std::max(box.w, box.h)), refused);
    if (picture && (picture->w > box.w || picture->h > box.h)) {
        // Fitted into the box's longer side, it is cut to its shorter one.
        const double ratio = std::min(static_cast<double>(box.w) / picture->w, static_cast<double>(box.h) / picture->h);
        // A box of 100x60 first gives a picture of up to 100x100. One of 100x80 has the ratio
        // min(1, 0.75) and becomes 75x60. The lower bound of 1 keeps a very thin picture from
        // losing a whole dimension.
        Surface smaller(scale_surface(picture.get(), std::max(1, static_cast<int>(picture->w * ratio)),
                                      std::max(1, static_cast<int>(picture->h * ratio))));
        // When scaling fails the larger picture is kept, so whoever draws the preview cannot count
        // on it fitting the box.
        if (smaller) picture = std::move(smaller);
    }
    // The size told is that of the file, read from its header, not that of the reduced picture.
    PictureHeader header;
    if (picture && check_picture(path, header, refused))
        state.preview_size = std::to_string(header.width) + "x" + std::to_string(header.height) + " preview";
    state.preview = std::move(picture);
}

// Why the skin cannot be worn, or the empty text when it loads as the front-end needs it.
std::string skin_refusal(const std::string& name) {
    // The trial loads into local objects, so the skin being worn is not touched. The macro paths
    // are the exception: they are shared, and have to be set back before returning, whatever the
    // outcome. An early return added between the two calls would leave them pointing at the tried
    // skin.
    Paths trial = model.paths;
    trial.skin_name = name;
    trial.skin_dir = skin_folder(name);
    Skin skin;
    std::vector<Menu> keyboard;
    PictureCache pictures;
    FileProblem problem;
    // The skin's path values expand with its own folder while it is tried.
    set_macro_paths(trial);
    std::string why;
    if (!load_skin(trial, skin, pictures, &problem)) {
        why = problem_text(problem);
    } else if (!load_keyboard(trial, keyboard, pictures, &problem) && !pictures.tally.refusal.empty()) {
        // Reached only when the keyboard failed and a picture was refused. A keyboard that fails
        // for another reason does not rule the skin out; the structure check still follows.
        why = problem_text(problem);
    } else {
        why = check_skin_structure(skin);
        const std::string prefix = "*** ERROR: ";
        if (why.compare(0, prefix.size(), prefix) == 0) why.erase(0, prefix.size());
    }
    set_macro_paths(model.paths);
    const std::string base = model.paths.base_dir + "/";
    // Shortens the paths in the reason to fit the screen. The base ends in a slash and so is never
    // empty, which means each pass removes something and the loop ends.
    for (std::size_t at; (at = why.find(base)) != std::string::npos;) why.erase(at, base.size());
    return why;
}

// Has to come after a successful save, since the new process learns of the skin only from the
// stored settings.
void restart_on_skin() {
    SettingsState& state = model.settings;
    if (state_preview.active) {
        changed("A preview does not start again on another skin");
        return;
    }
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink writes no terminating zero, so the text is built from the returned length. A
    // failure gives -1 and leaves the program empty, which below means no restart, only a message.
    std::string program = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
    std::vector<std::string> arguments{program};
    if (state.scale != 1) {
        arguments.push_back("--scale");
        arguments.push_back(decimal_string(state.scale));
    }
    arguments.push_back("--settings");
    std::fprintf(stderr, "*** Settings: starting again on the skin %s\n", made().skin.value_or(state.skin).c_str());
    if (!state.restart || program.empty()) {
        changed("Saved: the skin is worn from the next start");
        return;
    }
    // Coming back from this call is taken as failure, with errno giving the reason.
    state.restart(arguments);
    changed(std::string("Cannot start again: ") + std::strerror(errno));
}

}  // namespace

// Needs to run before the configuration is loaded. A skin whose skin_quillmate.xml is gone leaves
// chosen_skin empty, but the choice itself is not erased.
void read_settings_before_configuration() {
    SettingsState& state = model.settings;
    state.read = read_settings();
    model.paths.chosen_skin.clear();
    if (const std::optional<std::string>& skin = made().skin) {
        if (regular_file(skin_folder(*skin) + "/skin_quillmate.xml"))
            model.paths.chosen_skin = *skin;
        else
            std::fprintf(stderr, "*** %s: the skin %s passed over: skin/%s/skin_quillmate.xml is not there\n",
                         kSettingsFile, skin->c_str(), skin->c_str());
    }
}

// To be called once for each load of the configuration. A second call would record the overridden
// values as the configuration's own, and a reset could no longer bring the real ones back.
void apply_settings_to_configuration() {
    SettingsState& state = model.settings;
    state.skin = model.paths.configured_skin;
    state.sort = model.config.sort;
    state.resume = model.config.resume;
    state.passrate = model.config.passrate;
    apply_configuration_settings();
}

// The skin's clock is recorded before a choice changes it, for the same reason. Without a choice
// the loaded clock is left as it is.
void apply_settings_to_skin() {
    SettingsState& state = model.settings;
    state.clock_shown = model.skin.clock.shown;
    state.clock = model.skin.clock.format;
    if (made().clock) apply_clock();
}

std::vector<std::string> skin_folders() {
    std::vector<std::string> names;
    DIR* dir = opendir(join_strings(model.paths.base_dir, "/skin").c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat status {};
        // stat follows links, so a linked skin folder is listed too.
        if (settings_skin_name_holds(name) && stat(skin_folder(name).c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            names.push_back(name);
    }
    closedir(dir);
    // readdir gives entries in no particular order; sorting keeps the stepping through skins
    // predictable.
    std::sort(names.begin(), names.end());
    return names;
}

// The configured folder always opens the list, so it is never empty and change_setting can index
// it without a check. Duplicates are found by their text alone: roms and roms/ would both be
// listed.
std::vector<std::string> folder_choices() {
    std::vector<std::string> folders{configured_folder()};
    auto add = [&](const std::string& folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    };
    for (const Group& group : model.config.groups)
        for (const Bookmark& bookmark : group.bookmark)
            for (const std::string& path : bookmark.path) add(path);
    add(model.paths.base_dir);
    if (made().folder) add(*made().folder);
    return folders;
}

std::string first_folder(const std::string& configured) { return made().folder.value_or(configured); }

void open_settings() {
    SettingsState& state = model.settings;
    state.open = true;
    state.row = kSkinRow;
    state.skins = skin_folders();
    state.skin_shown = index_of(state.skins, model.paths.skin_name);
    // -1 is a possible skin_shown, when the worn skin is not among the folders. -2 differs from
    // every index, so show_preview does its work on each opening.
    state.preview_of = -2;
    show_preview();
    changed();
}

// Nothing is undone or saved here: changes were stored as they were made, and a skin only looked
// at was never chosen.
void close_settings() {
    SettingsState& state = model.settings;
    state.open = false;
    state.preview.reset();
    state.preview_of = -1;
    state.message.clear();
    ++state.changes;
}

void move_settings_row(int step) {
    model.settings.row = stepped(model.settings.row, step, kSettingsRows);
    changed();
}

// Steps the selected row's value. On the skin row this only browses; the choice is made by
// wear_shown_skin. The other rows take effect and are saved at once.
void change_setting(int step) {
    SettingsState& state = model.settings;
    Settings& settings = made();
    switch (state.row) {
        case kSkinRow:
            state.skin_shown = stepped(state.skin_shown, step, static_cast<int>(state.skins.size()));
            show_preview();
            changed();
            return;
        // Toggles from the order in force, whether chosen or configured. Stepping back to the
        // configured order still leaves an explicit choice; only reset_setting removes it.
        case kSortRow: settings.sort = order_name(model.config.sort) == "name" ? "none" : "name"; break;
        case kResumeRow: settings.resume = !model.config.resume; break;
        case kPassrateRow: settings.passrate = !model.config.passrate; break;
        case kClockRow: {
            const int count = static_cast<int>(std::size(kClockChoices));
            // A skin's format that is not among the choices has the index -1, so a step forward
            // begins at the first choice and a step back at the last.
            settings.clock = kClockChoices[static_cast<std::size_t>(stepped(index_of(kClockChoices, clock_now()), step, count))];
            apply_clock();
            break;
        }
        case kFolderRow: {
            const std::vector<std::string> choices = folder_choices();
            settings.folder = choices[static_cast<std::size_t>(
                stepped(index_of(choices, first_folder(configured_folder())), step, static_cast<int>(choices.size())))];
            break;
        }
        default: return;
    }
    // The folder needs no applying: first_folder reads the choice each time it is asked.
    apply_configuration_settings();
    save();
}

void wear_shown_skin() {
    SettingsState& state = model.settings;
    if (state.row != kSkinRow || state.skin_shown < 0 || state.skin_shown >= static_cast<int>(state.skins.size())) return;
    const std::string name = state.skins[static_cast<std::size_t>(state.skin_shown)];
    if (name == model.paths.skin_name) return;
    // Tried before anything is stored, so a skin that does not load never becomes the choice the
    // next start would read.
    if (const std::string why = skin_refusal(name); !why.empty()) {
        std::fprintf(stderr, "*** Settings: the skin %s is not worn: %s\n", name.c_str(), why.c_str());
        // The skin's own files are named within its folder, which its row names.
        std::string short_why = why;
        const std::string folder = "skin/" + name + "/";
        for (std::size_t at; (at = short_why.find(folder)) != std::string::npos;) short_why.erase(at, folder.size());
        changed("Not worn: " + short_why);
        return;
    }
    // The configuration's own skin is the configuration's again.
    if (name == state.skin) made().skin.reset();
    else made().skin = name;
    // When the save fails there is no restart, and its message stays on the screen.
    if (save()) restart_on_skin();
}

void reset_setting() {
    SettingsState& state = model.settings;
    Settings& settings = made();
    switch (state.row) {
        case kSkinRow:
            // The skin is the configuration's again from the next start; wear it to see it now.
            state.skin_shown = index_of(state.skins, state.skin);
            show_preview();
            changed();
            return;
        case kSortRow: settings.sort.reset(); break;
        case kResumeRow: settings.resume.reset(); break;
        case kPassrateRow: settings.passrate.reset(); break;
        // The clock belongs to the skin, and apply_configuration_settings does not reach it, so it
        // is brought back here.
        case kClockRow: settings.clock.reset(); apply_clock(); break;
        case kFolderRow: settings.folder.reset(); break;
        default: return;
    }
    apply_configuration_settings();
    save();
}

// The texts are copies, but the preview is a plain pointer to the picture held in the state. It is
// valid only until show_preview loads another or close_settings releases it, so the view should be
// built anew after a change.
SettingsView settings_view() {
    const SettingsState& state = model.settings;
    const Settings& settings = state.read.settings;
    auto source = [](bool set, const char* otherwise = "configuration") { return std::string(set ? "settings" : otherwise); };
    SettingsView view;
    const std::string shown = state.skin_shown >= 0 && state.skin_shown < static_cast<int>(state.skins.size())
                                  ? state.skins[static_cast<std::size_t>(state.skin_shown)]
                                  : model.paths.skin_name;
    std::string clock = clock_now();
    // The format is checked before it is used, and the present time is added in brackets only when
    // it holds and the local time can be told.
    if (clock != kClockNone) {
        std::tm time{};
        if (local_time(wall_seconds(), time) && clock_format_problem(clock).empty()) clock += " (" + format_clock(clock, time) + ")";
    }
    // The skin counts as coming from the settings only when the worn one is the chosen one and
    // differs from the configured one. With a configured, b just saved and a still worn, the row
    // says "configuration".
    view.rows = {
        {"Skin", shown + (shown == model.paths.skin_name ? " (worn)" : ""),
         source(model.paths.skin_name != state.skin && model.paths.skin_name == settings.skin.value_or(""))},
        {"Sort", order_name(model.config.sort), source(settings.sort.has_value())},
        {"Resume", model.config.resume ? "on" : "off", source(settings.resume.has_value())},
        {"Pass rate", model.config.passrate ? "shown" : "hidden", source(settings.passrate.has_value())},
        {"Clock", state.clock_shown ? clock : "(the skin has none)", source(settings.clock.has_value(), "skin")},
        {"Files", shown_folder(first_folder(configured_folder())), source(settings.folder.has_value())},
    };
    view.selected = state.row;
    view.preview = state.preview.get();
    view.preview_name = shown;
    view.preview_size = state.preview_size;
    view.message = state.message;
    return view;
}
