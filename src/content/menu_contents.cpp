#include "content/menu_contents.h"

#include "config/log.h"
#include "config/picture_cache.h"
#include "config/strings.h"
#include "content/listing_search.h"
#include "content/shown_command.h"
#include "model.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

ContentItem make_item(int kind, const std::string& text, const std::string& thumbnail) {
    ContentItem item;
    item.kind = kind;
    item.texts = ItemTexts(text, "none");
    item.thumbnail = load_thumbnail(thumbnail);
    return item;
}

void append(Listing& listing, ContentItem item, int kind, int index) {
    item.kind = kind;
    item.index = index;
    listing.content.push_back(std::move(item));
}

// One entry per Command as it shows, kind as given, index counting within the list.
template <typename Shown>
void add_commands(Listing& listing, const std::vector<Command>& commands, int kind, bool log, Shown shown) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command command = shown(commands[i]);
        if (log) std::fprintf(stderr, "*** ADDING COMMAND: %s\n", command.label.c_str());
        append(listing, make_command_item(command), kind, static_cast<int>(i));
    }
}

Command by_own_data(const Command& command) { return shown_command(command); }

}  // namespace

SharedSurface load_thumbnail(const std::string& text) {
    const std::string path = expand_path_macros(text);
    // Every entry that names one picture (the default icon of many Groups) holds the one decoding.
    SharedSurface picture = shared_picture(&model.pictures, path);
    if (!picture) std::fprintf(stderr, "*** ERROR: %s failed to load\n", path.c_str());
    return picture;
}

ContentItem make_command_item(const Command& command) {
    return make_item(FT_Command, command.label, command.thumbnail);
}

ContentItem make_group_item(const Group& group) { return make_item(FT_Group, group.title, group.thumbnail); }

ContentItem make_bookmark_item(const Bookmark& bookmark) {
    return make_item(FT_Bookmark, bookmark.name, bookmark.thumbnail);
}

void add_group_commands(Listing& listing, const Group& group) {
    add_commands(listing, group.command, FT_GroupCommand, false, by_own_data);
}

void add_menu_commands(Listing& listing, const Menu& menu) {
    add_commands(listing, menu.command, FT_MenuCommand, true, by_own_data);
}

void add_group_bookmarks(Listing& listing, const Group& group) {
    std::fprintf(stderr, "*** This group has %d bookmarks in it.\n", static_cast<int>(group.bookmark.size()));
    for (std::size_t i = 0; i < group.bookmark.size(); ++i)
        append(listing, make_bookmark_item(group.bookmark[i]), FT_Bookmark, static_cast<int>(i));
}

void add_bookmark_commands(Listing& listing, const Bookmark& bookmark) {
    add_commands(listing, bookmark.command, FT_ContentCommand, false, by_own_data);
}

void add_context_commands(Listing& listing, const Menu& source, const Listing* source_listing) {
    // A context command acts on the Menu it was opened from (its first two data values are set so
    // when it is activated), so a "VIEW" among them shows the view mode of the source's listing.
    bool entries = !source_listing, listed_folder = !source_listing;
    if (source_listing)
        for (const ContentItem& item : source_listing->content) {
            const bool dots = item.filename() == "." || item.filename() == "..";
            entries = entries || !dots;
            listed_folder = listed_folder || item.filename() == ".";
            if (entries && listed_folder) break;
        }
    const bool unread = source_listing && !source_listing->note.empty() && !listed_folder;
    for (std::size_t i = 0; i < source.context.size(); ++i) {
        const std::string& id = source.context[i].id;
        const bool on_entry = id == "FM_RENM" || id == "FM_COPY" || id == "FM_MOVE" || id == "FM_DELT";
        if ((on_entry && !entries) || (id == "FM_NFOL" && unread)) continue;
        const Command command = shown_command(source.context[i], source_listing);
        std::fprintf(stderr, "*** ADDING COMMAND: %s\n", command.label.c_str());
        append(listing, make_command_item(command), FT_ContextCommand, static_cast<int>(i));
    }
}

void clear_menu(Listing& listing) {
    std::fprintf(stderr, " *** CLEARING MENU CONTENTS...\n");
    // The entries' lines are composed without a format and handed to the log in large pieces: a
    // listing of a million entries writes three million lines here. The entries themselves go
    // all at once after them.
    LogText lines;
    for (std::size_t i = 0; i < listing.content.size(); ++i) {
        const ContentItem& item = listing.content[i];
        // The entry's number, written once for its lines.
        char digits[16];
        const std::string_view n(digits, static_cast<std::size_t>(
                                             std::to_chars(digits, digits + sizeof digits, static_cast<int>(i)).ptr - digits));
        // Every entry carries both texts, as its maker or its scan set them.
        lines << "Freeing: thismenu.content[" << n << "].filename = " << item.filename().view()
              << ".....free\nFreeing: thismenu.content[" << n << "].fullpath = " << item.fullpath().view()
              << ".....free\n";
        // A file's own picture counts as its thumbnail also while it is not decoded.
        if (item.thumbnail || item.texts.picture() != ItemPicture::None)
            lines << "Freeing: thismenu.content[" << n << "].thumbnail.....free\n";
        if (lines.size() >= 16 * 1024) lines.write();
    }
    lines.write();
    listing.content.clear();
    listing.note.clear();
    listing.whole_names = false;
    listing.favourites.clear();
    ++listing.clears;
    let_go_of_search(listing);
    std::fprintf(stderr, " *** ...SUCCESS\n");
}
