// The floor of the console's listing figure: the folder's entries read with readdir and each
// one's type and size asked with stat, nothing kept.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DIR* dir = opendir(argv[1]);
    if (!dir) return 1;
    long entries = 0;
    long long bytes = 0;
    while (dirent* entry = readdir(dir)) {
        struct stat st {};
        if (stat((std::string(argv[1]) + "/" + entry->d_name).c_str(), &st) == 0) bytes += st.st_size;
        ++entries;
    }
    closedir(dir);
    std::printf("%ld entries, %lld bytes\n", entries, bytes);
    return 0;
}
