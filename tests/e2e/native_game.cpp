// A compiled game for the end-to-end tests: a program of the machine's own instruction set that
// is no shell script, as a game dropped into games/ would be. It says where it runs, on stdout.
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    char folder[4096];
    if (getcwd(folder, sizeof folder) == nullptr) return 1;
    std::printf("native game %s is running in %s with %d argument(s)\n", argv[0], folder, argc - 1);
    return 0;
}
