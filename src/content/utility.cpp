#include "content/utility.h"

#include "config/log.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int run_utility(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // Whether the utility started is told by a pipe that its exec closes: the child writes into
    // it only when the exec failed. posix_spawn cannot tell it everywhere: older C libraries and
    // emulators such as qemu-user report a utility that is not there as one that exited with 127.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "*** ERROR - could not run %s: %s\n", args[0], std::strerror(errno));
        return -1;
    }
    // What the utility writes to the log comes after what led to it.
    flush_log();
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        std::fprintf(stderr, "*** ERROR - could not run %s: %s\n", args[0], std::strerror(error));
        return -1;
    }
    if (child == 0) {
        // The utility must not wait for input the front-end can never give: its stdin is empty.
        const int empty = open("/dev/null", O_RDONLY);
        if (empty >= 0 && empty != STDIN_FILENO) {
            dup2(empty, STDIN_FILENO);
            close(empty);
        }
        execvp(args[0], args.data());
        const int error = errno;
        if (write(report[1], &error, sizeof error) < 0) {
            // Nothing more can be told; the exit status says the rest.
        }
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (got == static_cast<ssize_t>(sizeof error)) {
        std::fprintf(stderr, "*** ERROR - could not run %s: %s\n", args[0], std::strerror(error));
        return -1;
    }
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
