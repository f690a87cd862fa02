#include "content/utility.h"

#include "config/coverage.h"
#include "config/log.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr const char* kUtilities[] = {"cp", "rm", "mkdir"};  // a move is a rename or a copy

// Where each utility was found, and the folders that were searched, for the message of one that
// was not.
struct Found {
    std::map<std::string, std::string> paths;
    std::string searched;
};

Found& found() {
    static Found utilities;
    return utilities;
}

bool runnable_file(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string program_path(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    const auto at = found().paths.find(name);
    return at == found().paths.end() ? std::string() : at->second;
}

// What the utility wrote to its error stream: handed on to the log as it comes, and kept (up to a
// few lines' worth) for the message the operation shows.
void read_messages(int from, std::string& kept) {
    constexpr std::size_t kKept = 4096;
    char buffer[1024];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        std::fwrite(buffer, 1, static_cast<std::size_t>(got), stderr);
        if (kept.size() < kKept) kept.append(buffer, std::min(static_cast<std::size_t>(got), kKept - kept.size()));
    }
}

}  // namespace

void find_utilities(const std::vector<std::string>& folders) {
    Found& utilities = found();
    utilities.paths.clear();
    utilities.searched.clear();
    for (std::size_t i = 0; i < folders.size(); ++i)
        utilities.searched += (i == 0 ? "" : i + 1 == folders.size() ? " or " : ", ") + folders[i];
    for (const char* name : kUtilities) {
        for (const std::string& folder : folders) {
            const std::string path = folder + "/" + name;
            if (!runnable_file(path)) continue;
            utilities.paths[name] = path;
            break;
        }
        if (!utilities.paths.count(name))
            std::fprintf(stderr, "*** WARNING - %s is not in %s: the file operations that need it are refused\n",
                         name, utilities.searched.c_str());
    }
}

std::optional<std::string> missing_utility(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (program_path(name).empty())
            return std::string("the utility ") + name + " is not in " +
                   (found().searched.empty() ? std::string("the system's folders") : found().searched) + ".";
    return std::nullopt;
}

UtilityRun run_utility(const std::vector<std::string>& argv, int working_folder) {
    UtilityRun run;
    if (argv.empty()) return run;
    const std::string program = program_path(argv[0]);
    if (program.empty()) {
        std::fprintf(stderr, "*** ERROR - could not run %s: it was not found\n", argv[0].c_str());
        run.message = argv[0] + " was not found";
        return run;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // Whether the utility started is told by a pipe that its exec closes: the child writes into
    // it only when the exec failed. posix_spawn cannot tell it everywhere: older C libraries and
    // emulators such as qemu-user report a utility that is not there as one that exited with 127.
    // A second pipe carries what it writes to its error stream.
    int report[2];
    int messages[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "*** ERROR - could not run %s: %s\n", args[0], std::strerror(errno));
        return run;
    }
    if (pipe2(messages, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "*** ERROR - could not run %s: %s\n", args[0], std::strerror(errno));
        close(report[0]);
        close(report[1]);
        return run;
    }
    // What the utility writes to the log comes after what led to it.
    flush_log();
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        for (int fd : {report[0], report[1], messages[0], messages[1]}) close(fd);
        std::fprintf(stderr, "*** ERROR - could not run %s: %s\n", args[0], std::strerror(error));
        return run;
    }
    if (child == 0) {
        // A front-end killed while the utility runs takes the utility with it. Had it ended
        // before the signal was asked for, the child now has another parent, and ends at once.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            flush_coverage();
            _exit(127);
        }
        if (working_folder >= 0 && fchdir(working_folder) != 0) {
            const int error = errno;
            if (write(report[1], &error, sizeof error) < 0) {
                // The exit status says the rest.
            }
            flush_coverage();
            _exit(127);
        }
        // The utility must not wait for input the front-end can never give: its stdin is empty.
        const int empty = open("/dev/null", O_RDONLY);
        if (empty >= 0 && empty != STDIN_FILENO) {
            dup2(empty, STDIN_FILENO);
            close(empty);
        }
        dup2(messages[1], STDERR_FILENO);
        flush_coverage();
        execv(program.c_str(), args.data());
        const int error = errno;
        if (write(report[1], &error, sizeof error) < 0) {
            // Nothing more can be told; the exit status says the rest.
        }
        flush_coverage();
        _exit(127);
    }
    close(report[1]);
    close(messages[1]);
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    read_messages(messages[0], run.message);
    close(messages[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return run;
    }
    if (got == static_cast<ssize_t>(sizeof error)) {
        std::fprintf(stderr, "*** ERROR - could not run %s: %s\n", args[0], std::strerror(error));
        run.message = std::strerror(error);
        return run;
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}
