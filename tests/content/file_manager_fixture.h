#pragma once
// The file manager's tests on real temporary folders: a skin of five layers (two panes in the file
// manager layer) and four floaters, the system's utilities, and helpers that look at what the
// storage holds.
#include "content/file_manager.h"
#include "content/folder_scan.h"
#include "content/scan_fixture.h"
#include "content/utility.h"
#include "support/test_support.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

inline constexpr int kPanes = kFileManagerLayer;

inline ListedMenu pane() {
    ListedMenu menu;
    Behavior behavior;
    behavior.spacing = {100, 16};
    menu.behavior.push_back(std::move(behavior));
    menu.normal = make_font();
    menu.selected = make_font();
    menu.clip = Clip{0, 0, 160, 240};
    return menu;
}

inline bool exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// Every entry below root, links not followed: a file as its bytes, a folder as "/", a link as
// where it leads. Two equal trees hold every byte they held.
inline std::map<std::string, std::string> tree(const std::string& root) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    using Walk = std::filesystem::recursive_directory_iterator;
    for (auto it = Walk(root, error); !error && it != Walk(); it.increment(error)) {
        const std::string path = it->path().string();
        const std::string name = path.substr(root.size());
        if (it->is_symlink())
            entries[name] = "-> " + std::filesystem::read_symlink(path).string();
        else if (it->is_directory())
            entries[name] = "/";
        else
            entries[name] = read_file(path);
    }
    return entries;
}

class FileManagerTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            Layer layer;
            layer.startposition = {-320 - i, 0};
            layer.endposition = {i, 0};
            layer.menu.push_back(pane());
            if (i == kPanes) layer.menu.push_back(pane());
            model.skin.layers.push_back(std::move(layer));
        }
        for (int i = 0; i < 4; ++i) {
            Floater floater;
            floater.startposition = {-100 - i, 0};
            floater.endposition = {100 + i, 0};
            model.skin.floaters.push_back(std::move(floater));
        }
        model.keyboard.resize(1);  // the names themselves come from the prompt table
        quiet([] { find_utilities(); });
        folder = base / "files";
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
        if (!saved_path_.empty()) setenv("PATH", saved_path_.c_str(), 1);
        quiet([] { find_utilities(); });
        SdlTest::TearDown();
    }

    // A small file system at path (16 KiB unless said), in a mount namespace of this process
    // alone, so that nothing of it is seen outside and it goes with the process; false where the
    // machine does not allow it.
    bool mount_small_file_system(const std::string& path, const char* size = "16k") {
        if (unshare(CLONE_NEWNS) != 0) return false;
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        const std::string options = std::string("size=") + size;
        if (mount("quillmate-test", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) return false;
        mounted_ = path;
        return true;
    }

    // Puts a cp of the test's own in bin, first among the folders the utilities are found in: a
    // shell script that runs first and then the real cp. (It is put first on PATH too, which the
    // file operations must not heed.) The folders and PATH are restored at the end of the test.
    bool wrap_cp(const std::string& bin, const std::string& first) { return wrap_utility(bin, "cp", first); }

    // The same for any of the utilities; those wrapped before stay wrapped.
    bool wrap_utility(const std::string& bin, const std::string& name, const std::string& first) {
        std::string real;
        for (const std::string& system : {"/bin/" + name, "/usr/bin/" + name})
            if (real.empty() && access(system.c_str(), X_OK) == 0) real = system;
        if (real.empty()) return false;
        write_file(bin + "/" + name, "#!/bin/sh\n" + first + "\nexec '" + real + "' \"$@\"\n");
        std::filesystem::permissions(bin + "/" + name, std::filesystem::perms(0755));
        const char* found = std::getenv("PATH");
        if (saved_path_.empty()) saved_path_ = found ? found : "/usr/bin:/bin";
        setenv("PATH", (bin + ":" + saved_path_).c_str(), 1);
        quiet([&] { find_utilities({bin, "/bin", "/usr/bin"}); });
        return true;
    }

    // A cp allowed to write only a few blocks: its writes beyond them fail as on a full storage.
    // With the signal ignored, a write past the limit fails (EFBIG) rather than ending cp.
    bool limit_cp(const std::string& bin) { return wrap_cp(bin, "trap '' XFSZ\nulimit -f 8"); }

    template <typename F>
    static std::string quiet(F run) {
        testing::internal::CaptureStderr();
        run();
        return testing::internal::GetCapturedStderr();
    }

    Menu& pane_menu(int p) { return model.skin.layers[kPanes].menu[static_cast<std::size_t>(p)]; }

    std::vector<std::string> names(int p) {
        std::vector<std::string> listed;
        for (const ContentItem& item : listing_of(pane_menu(p)).content) listed.push_back(item.filename());
        return listed;
    }

    bool lists(int p, const std::string& name) {
        const std::vector<std::string> listed = names(p);
        return std::find(listed.begin(), listed.end(), name) != listed.end();
    }

    void open(int p, const std::string& path) {
        quiet([&] { open_folder(p, path); });
    }

    void select(int p, const std::string& name) {
        const std::vector<std::string> listed = names(p);
        const auto found = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(found, listed.end()) << name << " is not listed";
        listing_of(pane_menu(p)).selected_index = static_cast<int>(found - listed.begin());
    }

    std::string folder;

private:
    std::string mounted_;
    std::string saved_path_;
};

