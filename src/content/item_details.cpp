/*
 * Builds the text of the details dialog for one listed file and shows it. The selected entry is
 * turned into a title and a list of lines, from its folder's game list where that knows the file
 * and from its bare file name otherwise. The lines are then joined into one message with the key
 * hint last. Missing facts leave out their line rather than an empty one.
 */
#include "content/item_details.h"

#include "content/game_list.h"
#include "content/played_files.h"
#include "model.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// The text cut into lines of at most width characters at blanks (a word longer than a line is cut).
std::vector<std::string> wrapped(std::string_view text, std::size_t width, int most) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    std::size_t at = 0;
    while (at < text.size() && static_cast<int>(lines.size()) < most) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\t' || text[at] == '\r')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t' && text[end] != '\r') ++end;
        std::string_view word = text.substr(at, end - at);
        at = end;
        // Only blanks were left: at has reached the end of the text, so no dots are added below.
        if (word.empty()) break;
        // The 1 is the blank between them: at width 36 a line of 30 takes a word of 5 but not one
        // of 6.
        if (!line.empty() && line.size() + 1 + word.size() > width) flush();
        // A word of 80 at width 36 gives two full lines, and its last 8 characters start a line
        // that later words may join.
        while (word.size() > width) {
            flush();
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    flush();
    if (static_cast<int>(lines.size()) > most) lines.resize(static_cast<std::size_t>(most));
    // What did not fit is marked.
    if (at < text.size() && !lines.empty()) {
        std::string& last = lines.back();
        // Room is made for the dots within the width: at 36, a line of 34 is cut to 33 and ends up
        // 36 long.
        if (last.size() + 3 > width) last.resize(width > 3 ? width - 3 : 0);
        last += "...";
    }
    return lines;
}

}  // namespace

ItemDetails details_of(const ContentItem& item) {
    ItemDetails details;
    details.title = shown_name(item);
    std::vector<std::string> lines;
    if (item.kind == FT_File) {
        const std::string folder = item.fullpath();
        const std::shared_ptr<const GameList> games = game_list_of(model.game_lists, folder);
        if (const GameEntry* game = games ? games->find(item.filename().view()) : nullptr) {
            // A year of 0 or less counts as unknown; the comma is put in only when both year and
            // genre are there.
            std::string year_genre = game->year > 0 ? std::to_string(game->year) : "";
            const std::string_view genre = game->text(GameText::Genre);
            if (!genre.empty()) year_genre += (year_genre.empty() ? "" : ", ") + std::string(genre);
            if (!year_genre.empty()) lines.push_back(year_genre);
            std::string makers(game->text(GameText::Developer));
            const std::string_view publisher = game->text(GameText::Publisher);
            // A publisher that is also the developer is named once.
            if (!publisher.empty() && publisher != makers) makers += (makers.empty() ? "" : " / ") + std::string(publisher);
            if (!makers.empty()) lines.push_back(makers);
            if (const std::string_view players = game->text(GameText::Players); !players.empty())
                lines.push_back("Players: " + std::string(players));
            for (std::string& line : wrapped(game->text(GameText::Description), kDetailsLineMax, kDetailsDescriptionLines))
                lines.push_back(std::move(line));
        } else {
            lines.push_back(item.filename());
        }
        lines.push_back(played_line(play_count_of(folder + "/" + item.filename())));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) details.message += (i ? "\n " : "") + lines[i];
    // With no lines, as for a folder, the message is the hint alone, without a line break before
    // it.
    details.message += std::string(lines.empty() ? "" : "\n ") + "B=OK";
    return details;
}

void show_details(const MenuHandle& named) {
    const ContentItem* item = selected_item(named.listing);
    if (!item || item->kind != FT_File) {
        std::fprintf(stderr, "*** DETAILS: no file is selected at layer[%d].menu[%d]\n", named.layer, named.index);
        return;
    }
    const ItemDetails details = details_of(*item);
    // The answer is not used, as nothing depends on it.
    ask_yes_no(details.title, details.message);
}
