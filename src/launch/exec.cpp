#include "launch/exec.h"

#include "config/coverage.h"
#include "config/log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

int exec_program(const std::string& program, const std::vector<std::string>& argv) {
    // Whatever sits in the log's or the stdio buffers would be lost with the process, or written
    // twice if the new program shared the stream.
    flush_log();
    std::fflush(nullptr);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    flush_coverage();
    execv(program.c_str(), args.data());
    return errno;
}
