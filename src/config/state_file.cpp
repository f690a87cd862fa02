/*
 * Reads, replaces and sets aside small files under macro_paths().base_dir, and encodes the
 * tab-parted lines inside them. Paths are composed by state_file_path, and
 * folder_inside_installation, with links resolved, is asked before a file is opened, written or
 * renamed. While state_preview.active is set, writes land in its map, which reads consult before
 * the disk. keep_state_file_aside has to come before write_state_file, which replaces the file at
 * the path. On reading, split_lines cuts the text first, then split_fields undoes escape_field.
 */
#include "config/state_file.h"

#include "config/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::function<void(const std::string&)> state_write_pause;
StatePreview state_preview;

namespace {

std::string path_folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// realpath with a null buffer allocates its result, hence the free. An empty string means the path
// could not be resolved.
std::string real_path(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string text = resolved;
    std::free(resolved);
    return text;
}

bool write_whole_text(int fd, const std::string& text) {
    // A write that returns 0 sets no errno; with it cleared here the caller can tell that case and
    // reports EIO instead of a stale error.
    errno = 0;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string state_file_path(const std::string& relative) {
    if (!relative.empty() && relative.front() == '/') return relative;
    return macro_paths().base_dir + "/" + relative;
}

bool folder_inside_installation(const std::string& path) {
    const std::string base = real_path(macro_paths().base_dir);
    const std::string folder = real_path(path_folder(path));
    if (base.empty() || folder.empty()) return false;
    // The byte after the prefix must be a slash: with base "/opt/fe", "/opt/fe/data" passes and
    // "/opt/fe2" does not. Reading folder[base.size()] is in range because equal strings were
    // already accepted. Base "/" needs its own case, since "/usr" has 'u' at that index.
    return folder == base || (folder.compare(0, base.size(), base) == 0 && folder[base.size()] == '/') ||
           base == "/";
}

StateRead read_state_file(const std::string& relative, std::size_t max_bytes) {
    const std::string path = state_file_path(relative);
    StateRead result;
    if (state_preview.active) {
        const auto kept = state_preview.written.find(path);
        if (kept != state_preview.written.end()) {
            result.status = StateRead::Read;
            result.text = kept->second;
            return result;
        }
    }
    // The system's own failures, as against what stands there.
    auto failed = [&](const std::string& why) {
        result.status = StateRead::Failed;
        result.reason = why;
        return result;
    };
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result;
        return failed(std::strerror(errno));
    }
    // From here on every refusal that only sets a reason returns Damaged; failed() and the
    // successful end overwrite the status.
    result.status = StateRead::Damaged;
    if (S_ISLNK(status.st_mode)) {
        result.reason = "it is a link";
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.reason = "it is no regular file";
        return result;
    }
    if (!folder_inside_installation(path)) {
        result.reason = "its folder lies outside the installation";
        return result;
    }
    // No link is followed and no FIFO waited for, whatever stands there by now.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            result.reason = "it is a link";
            return result;
        }
        return failed(std::strerror(errno));
    }
    // The checks are repeated on the open descriptor, because the path may have come to name
    // something else since lstat.
    if (fstat(fd, &status) != 0) {
        const std::string why = std::strerror(errno);
        close(fd);
        return failed(why);
    }
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        result.reason = "it is no regular file";
        return result;
    }
    if (static_cast<unsigned long long>(status.st_size) > max_bytes) {
        close(fd);
        result.reason = "it is larger than " + std::to_string(max_bytes) + " bytes";
        return result;
    }
    // One byte more than allowed, so that a file that grew after fstat is noticed: with max_bytes
    // 4 the buffer holds 5, and got reaching 5 means too large.
    std::string text(max_bytes + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // What was read so far is not the file.
            const std::string why = std::strerror(errno);
            close(fd);
            return failed(why);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got > max_bytes) {
        result.reason = "it is larger than " + std::to_string(max_bytes) + " bytes";
        return result;
    }
    text.resize(got);
    result.status = StateRead::Read;
    result.text = std::move(text);
    return result;
}

bool write_state_file(const std::string& relative, const std::string& text, std::string* why_not) {
    const std::string path = state_file_path(relative);
    // The log says what failed; the caller gets the cause, short enough for a dialog.
    auto fail = [&](const std::string& why, const std::string& cause = {}) {
        std::fprintf(stderr, "*** ERROR - %s not written: %s\n", path.c_str(), why.c_str());
        if (why_not) *why_not = cause.empty() ? why : cause;
        return false;
    };
    if (text.size() > kStateFileMax) return fail("larger than " + std::to_string(kStateFileMax) + " bytes");
    if (state_preview.active) {
        state_preview.written[path] = text;
        return true;
    }
    const std::string folder = path_folder(path);
    struct stat status {};
    // Only the last folder level is made. The result of mkdir is not looked at, because the stat
    // that follows decides whether the folder is there.
    if (stat(folder.c_str(), &status) != 0 && errno == ENOENT) mkdir(folder.c_str(), 0755);
    if (stat(folder.c_str(), &status) != 0) return fail(std::strerror(errno));
    if (!folder_inside_installation(path)) return fail("its folder lies outside the installation");

    // One temporary name, so that a write cut short leaves no more than one stray file, which the
    // next write takes away.
    const std::string temporary = path + ".new";
    // O_EXCL below fails on an existing name, so a leftover must go first; unlink removes a link
    // itself, not its target.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    // The first error is the one the user is told (a full disk: "No space left on device").
    int error = write_whole_text(fd, text) ? 0 : (errno != 0 ? errno : EIO);
    // The data must reach the disk before the rename, or a power loss could leave the new name on
    // an empty or partial file.
    if (fsync(fd) != 0 && error == 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return fail(std::string("the temporary file could not be written: ") + std::strerror(error),
                    std::strerror(error));
    }
    if (state_write_pause) state_write_pause(temporary);
    // rename swaps the name in one step and replaces a link standing at path instead of following
    // it.
    bool renamed = std::rename(temporary.c_str(), path.c_str()) == 0;
    // An empty folder in the file's place is taken away; anything in a folder is left alone.
    if (!renamed && (errno == EISDIR || errno == EEXIST || errno == ENOTEMPTY) && rmdir(path.c_str()) == 0)
        renamed = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!renamed) {
        const std::string why = std::strerror(errno);
        unlink(temporary.c_str());
        return fail(why);
    }
    // The rename itself is made to last too.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file already stands in place here, so a folder that cannot be opened or flushed does
    // not turn the result into false.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool keep_state_file_aside(const std::string& relative, std::string* why_not) {
    if (state_preview.active) return true;
    const std::string path = state_file_path(relative);
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "*** ERROR - %s not kept aside: %s\n", path.c_str(), why.c_str());
        if (why_not) *why_not = why;
        return false;
    };
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return true;
        return fail(std::strerror(errno));
    }
    if (!folder_inside_installation(path)) return fail("its folder lies outside the installation");
    for (int number = 0; number < 10; ++number) {
        const std::string suffix = number == 0 ? ".bad" : ".bad." + std::to_string(number);
        const std::string kept = path + suffix;
        // lstat, not stat, so that even a dangling link counts as a taken name. A name whose state
        // cannot be determined is skipped too.
        if (lstat(kept.c_str(), &status) == 0 || errno != ENOENT) continue;
        // A second name for the file keeps the path whole until the new file replaces it; where
        // the file system has no links (FAT) or the file is a folder, it is moved instead.
        bool done = link(path.c_str(), kept.c_str()) == 0;
        // After EEXIST the name was taken since the lstat, and rename could overwrite what is
        // there; the loop goes on to the next number instead.
        if (!done && errno != EEXIST) done = std::rename(path.c_str(), kept.c_str()) == 0;
        if (!done) {
            if (errno == EEXIST) continue;
            return fail(std::strerror(errno));
        }
        std::fprintf(stderr, "*** %s kept as %s%s: it was not read whole\n", relative.c_str(), relative.c_str(),
                     suffix.c_str());
        return true;
    }
    return fail("NAME.bad to NAME.bad.9 are all taken");
}

std::string escape_field(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // A tab (9) becomes "%09" and a percent sign (0x25) becomes "%25". The comparison needs
        // the unsigned byte: as a negative char, the bytes of UTF-8 letters would pass for control
        // characters.
        if (byte < 32 || byte == '%' || byte == 127) {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// An empty line yields one empty field, and a trailing tab yields an empty last one. When false
// comes back, fields holds only what was read up to the error.
bool split_fields(const std::string& line, std::vector<std::string>& fields) {
    fields.assign(1, std::string());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '%') {
            if (i + 2 >= line.size()) return false;
            const int high = hex_digit(line[i + 1]);
            const int low = hex_digit(line[i + 2]);
            if (high < 0 || low < 0) return false;
            fields.back() += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (static_cast<unsigned char>(c) < 32 || c == 127) {
            return false;
        } else {
            fields.back() += c;
        }
    }
    return true;
}

// An empty text is refused as well, and blank lines are kept: "a\n\nb\n" gives "a", "" and "b".
// Because the last byte is a line feed, the find in the loop always succeeds.
bool split_lines(const std::string& text, std::vector<std::string>& lines) {
    lines.clear();
    if (text.empty() || text.back() != '\n' || text.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// largest must fit an int, as the value is narrowed on return. strtol stops at the first character
// that is no digit, so "12x" leaves end on the 'x' and gives nothing.
std::optional<int> state_number(const std::string& text, std::size_t max_chars, long largest) {
    if (text.empty() || text.size() > max_chars) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < -1 || value > largest) return std::nullopt;
    return static_cast<int>(value);
}
