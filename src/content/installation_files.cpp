#include "content/installation_files.h"

#include "content/held_folder.h"
#include "model.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The program running, wherever it was started from.
constexpr const char* kProgram = "/proc/self/exe";

struct Part {
    std::string path;
    std::string what;
};

// The parts, most telling first: the base directory comes last, as every other part lies in it.
std::vector<Part> installation_parts() {
    const Paths& paths = model.paths;
    std::vector<Part> parts;
    if (!paths.skin_dir.empty()) parts.push_back({paths.skin_dir, "the skin in use, " + paths.skin_name});
    if (!paths.base_dir.empty()) {
        const std::string& base = paths.base_dir;
        parts.push_back({path_in(base, "skin"), "the skins folder skin/"});
        parts.push_back({path_in(base, "conf_quillmate.xml"), "the configuration conf_quillmate.xml"});
        parts.push_back({path_in(base, "helper"), "the helper folder helper/"});
        parts.push_back({path_in(base, "state"), "the state folder state/"});
        parts.push_back({path_in(base, "quillmate"), "the program quillmate"});
    }
    parts.push_back({kProgram, "the program quillmate"});
    if (!paths.base_dir.empty()) parts.push_back({paths.base_dir, "the installation folder"});
    return parts;
}

std::optional<EntryIdentity> identity_at(const std::string& path, int flags) {
    struct stat status {};
    if (fstatat(AT_FDCWD, path.c_str(), &status, flags) != 0) return std::nullopt;
    return identity_of(status);
}

// Whether the folder wanted is the one at path or any folder above it, up to the root.
bool holds(const EntryIdentity& wanted, const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return false;
    std::string folder = resolved;
    std::free(resolved);
    for (;;) {
        const std::optional<EntryIdentity> here = identity_at(folder, 0);
        if (here && same_entry(*here, wanted)) return true;
        if (folder == "/") return false;
        const std::size_t slash = folder.rfind('/');
        folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
}

}  // namespace

std::optional<std::string> installation_part(int fd, const std::string& name) {
    const std::optional<EntryIdentity> entry = entry_identity(fd, name);
    if (!entry) return std::nullopt;
    const std::vector<Part> parts = installation_parts();
    // The entry itself, found by its identity. A part's path is not followed at its end (a link
    // named skin is what the front-end opens as skin/); the program's is, to the program running.
    for (const Part& part : parts) {
        const int flags = part.path == kProgram ? 0 : AT_SYMLINK_NOFOLLOW;
        const std::optional<EntryIdentity> found = identity_at(part.path, flags);
        if (found && same_entry(*found, *entry)) return part.what;
    }
    if (entry->type != S_IFDIR) return std::nullopt;
    for (const Part& part : parts) {
        if (!identity_at(part.path, 0)) continue;
        // A part that is a file lies in its folder; a part that is a folder may itself be held.
        const std::size_t slash = part.path.rfind('/');
        const std::string above = slash == std::string::npos || slash == 0 ? "/" : part.path.substr(0, slash);
        if (holds(*entry, part.path == kProgram ? part.path : above))
            return "a folder that holds " + part.what;
    }
    return std::nullopt;
}
