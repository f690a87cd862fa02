#pragma once
// Where the front-end, its skin and its template lie. The path values of the skin and of the
// configuration are written with $BASE$ and $SKIN$, and expand by the record start-up hands over
// here before anything is loaded (the model's, which lives as long as the process).
#include <string>

// The skin's icon for entries without one of their own, as a path value.
inline constexpr const char* kSkinDefaultIcon = "$SKIN$/icons/default.png";

// Set once at start-up, never changed after (a test's set-up may set it anew).
struct Paths {
    std::string base_dir;       // the working directory at start-up; the value of $BASE$
    std::string template_path;  // base_dir + "/tp.png"
    std::string skin_name;      // set when the configuration's skin element is met
    std::string skin_dir;       // base_dir + "/skin/" + skin_name; the value of $SKIN$
    // A skin chosen on the settings screen (state/settings.txt), which the configuration's skin
    // element gives way to: set before the configuration is read; empty for none.
    std::string chosen_skin;
    std::string configured_skin;  // what the configuration's skin element names
};

// The record path values expand by, as it stands when they are read; an empty one until a record
// was handed over.
void set_macro_paths(const Paths& paths);
const Paths& macro_paths();
