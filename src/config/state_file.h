#pragma once
// The small files the front-end keeps of its own in the installation (where it was at a launch,
// the files launched last, the favourites). Each is read whole within a bound, and only when it is
// a regular file that is no link and lies inside the base directory; each is written whole: to a
// temporary file beside it, flushed, then renamed into place, so that a write cut short (a battery
// that dies) leaves the old file or the new one, never part of one.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// No file of the front-end's own is larger: a larger one is not read, and a text that would be is
// not written.
inline constexpr std::size_t kStateFileMax = 128 * 1024;

struct StateRead {
    // Damaged: what stands there is not a file the front-end wrote (a link, a FIFO, too large).
    // Failed: a file stands there but the system could not read it (an I/O error, no permission);
    // it may be whole, so nothing is to be written over it.
    enum Status { Absent, Read, Damaged, Failed };
    Status status = Absent;
    std::string text;    // Read: the whole file
    std::string reason;  // Damaged, Failed: why it is passed over, for the log
};

// Relative paths are taken from the base directory of the Paths record handed to set_macro_paths.
// Reads the file at path (relative: from the base directory) of at most max_bytes.
StateRead read_state_file(const std::string& path, std::size_t max_bytes = kStateFileMax);

// Replaces the file at path with text; false (after one log line, and why set when asked for) when
// it could not. A file that stands there, of whatever kind, is replaced and never written through.
bool write_state_file(const std::string& path, const std::string& text, std::string* why = nullptr);

// Keeps what stands at path (a file that was not read whole, of whatever kind) beside it under the
// first free name of NAME.bad, NAME.bad.1 ... NAME.bad.9, with one log line; false (after one log
// line, why set) when it cannot be kept, and then nothing is to be written in its place. Nothing
// there: true.
bool keep_state_file_aside(const std::string& path, std::string* why = nullptr);

// --screenshot previews without consequences: while active, the state files are read as they
// stand but never written, and what would have been written is kept here (by path) and read back
// in the file's place. Set before start-up; it lives as long as the process.
struct StatePreview {
    bool active = false;
    std::map<std::string, std::string> written;
};
extern StatePreview state_preview;

// Called between the flushed temporary file and the rename, with the temporary file's path; empty
// in the front-end. Tests stop the writer there, as a battery that dies would.
extern std::function<void(const std::string& temporary)> state_write_pause;

// The file's path in the base directory, and whether its folder lies inside the base directory
// (links followed) so that nothing is read or written outside the installation through it.
std::string state_file_path(const std::string& relative);
bool folder_inside_installation(const std::string& path);

// The files hold lines of fields parted by tabs. A field is written with every byte below 32, the
// percent sign and 127 as "%XX" (two upper-case hexadecimal digits), so that any name fits a field.
std::string escape_field(const std::string& text);
// The line's fields, unescaped; false for a field with a broken escape.
bool split_fields(const std::string& line, std::vector<std::string>& fields);
// The text's lines, without their line feeds; false when the text has a NUL byte or does not end
// in a line feed (a file cut short).
bool split_lines(const std::string& text, std::vector<std::string>& lines);
// A number field as the files write it: decimal, from -1 to largest, at most max_chars characters;
// nothing for any other text.
std::optional<int> state_number(const std::string& text, std::size_t max_chars, long largest);
