// Folders as a hostile memory card fills them: pictures too large to decode, and FIFOs, sockets
// and devices where the thumbnail search looks for pictures.
#include "content/folder_scan.h"

#include "content/scan_fixture.h"
#include "render/menu_render.h"
#include "support/picture_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class HostileFolderTest : public SdlTest {
public:
    void SetUp() override {
        SdlTest::SetUp();
        make_skin_dir();
        alarm(60);  // a scan that blocks ends the test instead of holding it
    }
    void TearDown() override {
        alarm(0);
        for (int sock : sockets_) close(sock);
        SdlTest::TearDown();
    }

    // A listening-less Unix socket bound at path.
    void make_socket(const std::string& path) {
        const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(sock, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        sockets_.push_back(sock);
    }

private:
    std::vector<int> sockets_;
};

TEST_F(HostileFolderTest, PicturesOverTheBoundAreLeftOutAndShowTheDefaultIcon) {
    const std::string folder = base / "pictures";
    write_zero_png(folder + "/tall.png", 64, 40000);
    write_zero_png(folder + "/wide.png", 40000, 64);
    write_zero_png(folder + "/huge.png", 16000, 60000, 1, 0);
    save_image(folder + "/fine.png", 6, 6);

    ListedMenu menu = plain_menu();
    MenuCache cache;
    menu.behavior[0].icontype = 1;
    menu.behavior[0].iconsize = 32;
    menu.behavior[0].limits = {1, 0};
    menu.behavior[0].spacing = {40, 40};
    CaptureStderr();
    model.folders.push_back(folder_entry(folder));
    scan_folders(menu, listing_of(menu), "png");
    std::string log = GetCapturedStderr();
    EXPECT_EQ(log.find(" is a picture of "), std::string::npos) << "the scan decodes nothing";

    // Drawn, each is left out with its line and shows the skin's default icon, as a picture that
    // does not decode.
    CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    const Surface screen(SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32, 0xff0000, 0xff00, 0xff, 0));
    draw_contents(screen.get(), menu, listing_of(menu), cache, 0, 0);
    log = GetCapturedStderr();
    for (const char* name : {"tall.png", "wide.png", "huge.png"}) {
        SCOPED_TRACE(name);
        const ContentItem* item = find_item(menu, name);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(log.find("*** ERROR: " + folder + "/" + name + " is a picture of "), std::string::npos);
        EXPECT_NE(log.find(std::string("*** ERROR LOADING ICON: ") + name + "\n"), std::string::npos);
        ASSERT_TRUE(item->thumbnail);
        EXPECT_EQ(item->thumbnail->w, 32);  // the default icon, brought to the icon size
    }
    ASSERT_NE(find_item(menu, "fine.png"), nullptr);
    ASSERT_TRUE(find_item(menu, "fine.png")->thumbnail);
    EXPECT_EQ(find_item(menu, "fine.png")->thumbnail->w, 32);
}

// Wherever the search looks (beside the file, under $BASE$/icons, the Bookmark's default), a
// candidate that is no regular file does not count, and the search goes on to the next.
TEST_F(HostileFolderTest, FifosSocketsAndDevicesNamedAsCandidatesDoNotCount) {
    const struct {
        const char* kind;
        std::function<void(HostileFolderTest&, const std::string&)> make;
    } kinds[] = {
        {"fifo", [](HostileFolderTest&, const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"socket", [](HostileFolderTest& t, const std::string& p) { t.make_socket(p); }},
        {"endless device", [](HostileFolderTest&, const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"empty device", [](HostileFolderTest&, const std::string& p) { fs::create_symlink("/dev/null", p); }},
        {"folder", [](HostileFolderTest&, const std::string& p) { fs::create_directories(p); }},
    };
    for (const auto& kind : kinds) {
        for (const char* where : {"beside", "icons", "both"}) {
            SCOPED_TRACE(std::string(kind.kind) + " " + where);
            TempDir folder;
            write_file(folder / "game.gpe", "game\n");
            const bool beside = std::string(where) != "icons";
            const bool icons = std::string(where) != "beside";
            if (beside) kind.make(*this, folder / "game.png");
            if (icons) {
                fs::create_directories(base / "icons");
                kind.make(*this, base / "icons/game.png");
            }
            // Behind a blocked candidate, one that counts.
            if (!icons) save_image(base / "icons/game.png", 7, 7);
            const ListedMenu menu = scan_one(folder.path(), "gpe");
            const ContentItem* item = find_item(menu, "game.gpe");
            ASSERT_NE(item, nullptr);
            const SharedSurface picture = drawn_thumbnail(item);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->w, icons ? kDefaultIconWidth : 7);
            fs::remove(base / "icons/game.png");
        }
    }
}

// The listing itself holds regular files and folders only.
TEST_F(HostileFolderTest, FifosSocketsAndDevicesInAListedFolderAreNotListed) {
    const std::string folder = base / "card";
    fs::create_directories(folder);
    ASSERT_EQ(mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
    make_socket(folder + "/sock.png");
    fs::create_symlink("/dev/zero", folder + "/zero.png");
    fs::create_symlink("loop.png", folder + "/loop.png");  // a link to itself
    fs::create_symlink("..", folder + "/up");              // a link that loops back up
    write_file(folder + "/real.png", "not a picture");
    const ListedMenu menu = scan_one(folder, "ALL");
    std::set<std::string> names;
    for (const ContentItem& item : listing_of(menu).content) names.insert(item.filename());
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "up", "real.png"}));
}

}  // namespace
