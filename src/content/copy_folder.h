#pragma once
// The folder of a copy's own, made beside its destination: the copy is made in it and takes its
// name only when whole. While the front-end owns it, it holds a lock on a marker file inside; a
// copy folder whose marker nobody holds is the leftover of a front-end that ended during a copy,
// and the next listing of its folder removes it.
#include "content/held_folder.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kCopyFolderPrefix = ".quillmate-copy-";
inline constexpr const char* kCopyMarker = "quillmate-copy.lock";
// The copy's name inside its folder: fixed, so that no name of the user's meets the marker's.
inline constexpr const char* kCopyEntry = "copy";

class CopyFolder {
public:
    // Makes one in the destination folder, its marker locked; is_made() tells whether it was,
    // error() why not.
    explicit CopyFolder(const HeldFolder& destination);
    // Lets the lock go; the folder itself is removed by remove() or emptied and taken away by
    // finish().
    ~CopyFolder();
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;

    bool is_made() const { return marker_ >= 0; }
    int error() const { return error_; }
    const std::string& name() const { return name_; }
    const HeldFolder& folder() const { return folder_; }
    // The copy's path, for messages.
    std::string entry_path() const { return path_in(folder_.path(), kCopyEntry); }
    // Takes the emptied folder away, after the copy took its name.
    void finish(const HeldFolder& destination);
    // Removes the folder with what is in it; false when something is left.
    bool remove(const HeldFolder& destination);

private:
    std::string name_;
    HeldFolder folder_;
    int marker_ = -1;
    int error_ = 0;
};

// Whether the name is one a copy folder has.
bool copy_folder_name(std::string_view name);
// Removes the copy folder name in the folder (open as fd, at path) when it is a leftover: it holds
// the marker and no live front-end holds the marker's lock. Anything else of that name is left
// alone. True when it was removed, with a line in the log.
bool remove_leftover_copy(int fd, const std::string& path, const std::string& name);
