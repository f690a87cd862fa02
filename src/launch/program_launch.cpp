#include "launch/program_launch.h"

#include "config/limits.h"
#include "launch/exec.h"
#include "model.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// A missing execpath fails like one that does not exist; the launch goes on where it is.
void change_to_execpath(const std::string& execpath) {
    if (execpath.empty() || chdir(execpath.c_str()) != 0)
        std::fprintf(stderr, "Error - chdir(%s)\n", execpath.c_str());
}

// Longer texts do not fit the buffers the command line and the script path are built in.
bool fits_path_buffer(const std::string& text, const char* what) {
    if (text.size() < kPathMax) return true;
    std::fprintf(stderr, "Error - %s longer than %zu bytes, nothing launched\n", what, kPathMax - 1);
    return false;
}

// Rewrites the return script in place: an existing file keeps its permission bits.
bool write_return_script(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "Error - fopen(%s) - %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fclose(file) == 0 && written;
    if (!written) std::fprintf(stderr, "Error - writing %s failed, nothing launched\n", path.c_str());
    return written;
}

void launch_itself(const ContentItem& item, const std::string& file_path) {
    if (chdir(item.fullpath.c_str()) != 0) {
        // The program is named by its full path, so it starts from wherever we are.
    }
    exec_program(file_path, {file_path});
    log_exec_failure(item.fullpath, item.filename);
}

void launch_with_program(const Action& action, const std::string& file_path) {
    change_to_execpath(action.execpath);
    if (!action.executable.empty()) exec_program(action.executable, {action.executable, file_path});
    log_exec_failure(file_path, file_path);
}

void launch_with_return(const Action& action, const std::string& file_path) {
    const std::string command_line = action.executable + " " + shell_quote(file_path);
    const std::string script = model.paths.base_dir + "/helper/return.sh";
    if (!fits_path_buffer(command_line, "command line") || !fits_path_buffer(script, "return script path"))
        return;
    // Without a program the script's command would be the file name itself.
    if (action.executable.empty()) {
        log_exec_failure(command_line, command_line);
        return;
    }
    std::fprintf(stderr, "command: %s\n", command_line.c_str());
    if (!write_return_script(script, return_script_text(command_line, model.paths.base_dir))) return;
    change_to_execpath(action.execpath);
    exec_program(script, {script});
    log_exec_failure(command_line, command_line);
}

}  // namespace

const Action* choose_action(const std::optional<std::string>& extension) {
    if (!extension) return nullptr;
    if (model.shell.current_layer == kBookmarkLayer) {
        if (const Bookmark* bookmark = listed_bookmark()) {
            if (const Action* action = last_applicable(bookmark->action, *extension)) return action;
        }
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
    const Action* chosen = choose_action(extension);
    if (!chosen) {
        std::fprintf(stderr, "Action for this filetype is undefined.\n");
        return;
    }
    const Action action = *chosen;
    const std::string file_path = item.fullpath + "/" + item.filename;
    if (action.type == "1")
        launch_itself(item, file_path);
    else if (action.type == "2")
        launch_with_program(action, file_path);
    else
        launch_with_return(action, file_path);
}
