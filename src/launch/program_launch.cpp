#include "launch/program_launch.h"

#include "config/limits.h"
#include "content/played_files.h"
#include "content/resume_state.h"
#include "launch/exec.h"
#include "model.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

bool is_launch_type(const std::string& type) { return type == "1" || type == "2" || type == "3"; }

// The last Action whose extensions contain the extension and whose type names a launch kind.
const Action* last_applicable(const std::vector<Action>& actions, const std::string& extension) {
    const Action* chosen = nullptr;
    for (const Action& action : actions) {
        if (is_launch_type(action.type) && action.extensions.find(extension) != std::string::npos)
            chosen = &action;
    }
    return chosen;
}


void log_exec_failure(const std::string& first, const std::string& second) {
    std::fprintf(stderr, "Error - execl(%s,%s,NULL) - %d\n", first.c_str(), second.c_str(), 1);
}

// A missing execpath fails like one that does not exist; the launch goes on where it is. A
// relative one is taken from the base directory, as a Bookmark's folders are: the working
// directory is wherever the last scan left it.
// The folder an Action's program runs in: a relative execpath lies in the base directory.
std::string execpath_folder(const std::string& execpath) {
    return execpath.empty() || execpath.front() == '/' ? execpath : model.paths.base_dir + "/" + execpath;
}

// The program an exec finds once in the execpath's folder: a relative name, bare or not, is taken
// from there.
std::string program_in_execpath(const std::string& program, const std::string& execpath) {
    if (program.empty() || program.front() == '/' || execpath.empty()) return program;
    return execpath_folder(execpath) + "/" + program;
}

void change_to_execpath(const std::string& execpath) {
    const std::string path = execpath_folder(execpath);
    if (path.empty() || chdir(path.c_str()) != 0)
        std::fprintf(stderr, "Error - chdir(%s)\n", execpath.c_str());
}

// Longer texts do not fit the buffers the command line and the script path are built in.
bool fits_path_buffer(const std::string& text, const char* what) {
    if (text.size() < kPathMax) return true;
    std::fprintf(stderr, "Error - %s longer than %zu bytes, nothing launched\n", what, kPathMax - 1);
    return false;
}

// Rewrites the return script. The new text goes to a file beside it, with the old permission bits,
// and is renamed into place: a symbolic link there is replaced, never written through to whatever
// file it leads to, and a launch that fails half-way leaves the old script whole.
bool write_return_script(const std::string& path, const std::string& text, std::string& why) {
    struct stat old {};
    const bool existed = stat(path.c_str(), &old) == 0;
    // A script made anew gets what fopen would give it: not executable, so the launch then fails.
    const mode_t mask = umask(0);
    umask(mask);
    const mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~mask);

    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        why = std::strerror(errno);
        std::fprintf(stderr, "Error - fopen(%s) - %s\n", path.c_str(), why.c_str());
        return false;
    }
    // The first failure's reason is the one told.
    auto failed = [&why](bool ok) {
        if (!ok && why.empty()) why = errno ? std::strerror(errno) : "nothing written";
        return ok;
    };
    bool written = failed(fchmod(fd, mode) == 0);
    for (std::size_t done = 0; written && done < text.size();) {
        errno = 0;
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = failed(n > 0);
        if (written) done += static_cast<std::size_t>(n);
    }
    written = failed(fsync(fd) == 0) && written;
    written = failed(close(fd) == 0) && written;
    written = written && failed(std::rename(temporary.c_str(), path.c_str()) == 0);
    if (!written) {
        std::fprintf(stderr, "Error - writing %s failed, nothing launched\n", path.c_str());
        unlink(temporary.c_str());
    }
    return written;
}

// The same file on the storage, links followed.
bool same_file(const std::string& path, const struct stat& other) {
    if (path.empty()) return false;
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && status.st_dev == other.st_dev && status.st_ino == other.st_ino;
}

// Launched, the return script would be rewritten to run itself, and each level would start the
// front-end again on its way back: processes without end.
bool runs_the_return_script(const Action& action, const std::string& file_path) {
    const std::string script = model.paths.base_dir + "/helper/return.sh";
    struct stat status {};
    if (stat(script.c_str(), &status) != 0) return false;
    if (same_file(file_path, status)) return true;
    return action.type != "1" && same_file(program_in_execpath(action.executable, action.execpath), status);
}

// A launch that cannot happen is told on the screen, with its reason, and logged; nothing of it
// is remembered.
void refuse_launch(const std::string& file_path, const std::string& why) {
    std::fprintf(stderr, "Error - %s cannot be launched: %s, nothing launched\n", file_path.c_str(), why.c_str());
    ask_yes_no("CANNOT LAUNCH", "Cannot launch:\n " + file_path + "\n " + why + ".\n B=OK");
}

// Whether the program the Action runs for the file can start, as far as can be told before the
// front-end gives its process over: the file is there, and the program that runs (the file itself
// for type 1 and for a return script that runs it as a command, else a program named by its path)
// may be executed. Nothing when it can; else why not.
std::optional<std::string> launch_obstacle(const Action& action, const std::string& file_path) {
    struct stat status {};
    if (stat(file_path.c_str(), &status) != 0) return std::string(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return std::string("It is not a file");
    const bool runs_file =
        action.type == "1" || (action.type == "3" && (action.executable == "command" || action.executable == "exec"));
    // A bare name without an execpath is looked for where the front-end happens to run: not told.
    const bool bare = action.executable.find('/') == std::string::npos;
    if (!runs_file && (action.type == "3" || action.executable.empty() || (bare && action.execpath.empty())))
        return std::nullopt;
    const std::string program = runs_file ? file_path : program_in_execpath(action.executable, action.execpath);
    if (access(program.c_str(), X_OK) != 0) {
        const std::string reason = std::strerror(errno);
        return runs_file ? "It may not be executed (" + reason + ")" : program + ": " + reason;
    }
    return std::nullopt;
}

void refuse_return_script(const std::string& file_path) {
    std::fprintf(stderr, "Error - launching %s would run the return script, nothing launched\n", file_path.c_str());
    ask_yes_no("ERROR", "Cannot launch:\n " + file_path + "\n It would run the return script.\n B=OK");
}

// Each launch returns only when nothing was launched, with the failed exec's errno (0: no exec).
int launch_itself(const ContentItem& item, const std::string& file_path, const std::function<void()>& remember) {
    if (chdir(item.fullpath().c_str()) != 0) {
        // The program is named by its full path, so it starts from wherever we are.
    }
    remember();
    const int failed = exec_program(file_path, {file_path});
    log_exec_failure(item.fullpath(), item.filename());
    return failed;
}

int launch_with_program(const Action& action, const std::string& file_path, const std::function<void()>& remember) {
    change_to_execpath(action.execpath);
    int failed = 0;
    if (!action.executable.empty()) {
        remember();
        failed = exec_program(action.executable, {action.executable, file_path});
    }
    log_exec_failure(file_path, file_path);
    return failed;
}

int launch_with_return(const Action& action, const std::string& file_path, const std::function<void()>& remember) {
    const std::string command_line = action.executable + " " + shell_quote(file_path);
    const std::string script = model.paths.base_dir + "/helper/return.sh";
    if (!fits_path_buffer(command_line, "command line") || !fits_path_buffer(script, "return script path"))
        return 0;
    // Without a program the script's command would be the file name itself.
    if (action.executable.empty()) {
        log_exec_failure(command_line, command_line);
        return 0;
    }
    std::fprintf(stderr, "command: %s\n", command_line.c_str());
    std::string why;
    if (!write_return_script(script, return_script_text(command_line, model.paths.base_dir), why)) {
        refuse_launch(file_path, "Writing helper/return.sh failed: " + why);
        return 0;
    }
    if (access(script.c_str(), X_OK) != 0) {
        refuse_launch(file_path, std::string("helper/return.sh may not be executed (") + std::strerror(errno) + ")");
        return 0;
    }
    remember();
    change_to_execpath(action.execpath);
    const int failed = exec_program(script, {script});
    log_exec_failure(command_line, command_line);
    return failed;
}

bool is_played_listing_shown() {
    const Bookmark* bookmark = listed_bookmark();
    return bookmark && is_played_listing(*bookmark);
}

// Says on the screen, not only in the log, why nothing started.
void refuse_unknown_kind(const std::optional<std::string>& extension) {
    const std::string kind = extension ? "\"." + *extension + "\" files" : "files without an extension";
    ask_yes_no("NO PROGRAM", "No program is set for\n " + kind + ".\n B=OK");
}

}  // namespace

const Action* choose_action(const std::optional<std::string>& extension) {
    return choose_action(extension, model.shell.current_layer == kBookmarkLayer ? listed_bookmark() : nullptr);
}

const Action* choose_action(const std::optional<std::string>& extension, const Bookmark* bookmark) {
    if (!extension) return nullptr;
    if (bookmark) {
        if (const Action* action = last_applicable(bookmark->action, *extension)) return action;
    }
    return last_applicable(model.config.actions, *extension);
}

std::string shell_quote(const std::string& path) {
    std::string word = "\"";
    for (char c : path) {
        if (c == '"' || c == '$' || c == '`' || c == '\\') word += '\\';
        word += c;
    }
    word += '"';
    return word;
}

std::string return_script_text(const std::string& command_line, const std::string& base_dir) {
    return "#!/bin/sh\n" + command_line + "\necho Returning...\ncd " + shell_quote(base_dir) +
           "\nexec ./quillmate\n";
}

void launch_file(const ContentItem& item, const std::optional<std::string>& extension) {
    // A file of a listing of played files is launched as it was first, from its own Bookmark.
    const LaunchOrigin origin = origin_of(item, model.shell.current_layer);
    const Action* chosen = choose_action(extension, model.shell.current_layer == kBookmarkLayer
                                                        ? (is_played_listing_shown() ? origin_bookmark(origin)
                                                                                     : listed_bookmark())
                                                        : nullptr);
    if (!chosen) {
        std::fprintf(stderr, "Action for this filetype is undefined.\n");
        refuse_unknown_kind(extension);
        return;
    }
    const Action action = *chosen;
    const std::string file_path = item.fullpath() + "/" + item.filename();
    if (runs_the_return_script(action, file_path)) {
        refuse_return_script(file_path);
        return;
    }
    if (const std::optional<std::string> why = launch_obstacle(action, file_path)) {
        refuse_launch(file_path, *why);
        return;
    }
    // Whatever runs, the front-end that comes back finds it among the recent files and, when it
    // resumes, where it was; written once nothing can refuse the launch any more. An exec that
    // still fails puts the recent list and the play counts back as they were.
    bool remembered = false;
    RememberedLaunch before;
    const auto remember = [&] {
        remembered = true;
        before = remember_launch(file_path, origin);
        save_resume_state();
    };
    const int failed = action.type == "1"   ? launch_itself(item, file_path, remember)
                       : action.type == "2" ? launch_with_program(action, file_path, remember)
                                            : launch_with_return(action, file_path, remember);
    if (remembered) {
        forget_launch(before);
        refuse_launch(file_path, failed ? std::strerror(failed) : "It did not start");
    }
}
