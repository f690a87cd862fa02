/*
 * Reads a folder's XML game list with libxml2's streaming reader and answers, by path inside the
 * folder, what the list says of a file. For a folder, control enters at game_list_of, which keeps
 * lists by file stamp and calls read_game_list when the stamp is new. That reads the file in
 * bounded pieces, gathers one game at a time in reused strings and packs its texts into a single
 * block. The hash table is built after the last entry, since its slots refer to entries by
 * position. The last part makes labels from file names by dropping the bracketed tags that tell no
 * names apart.
 */
#include "content/game_list.h"

#include "config/strings.h"

#include <dirent.h>
#include <libxml/xmlreader.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

namespace {

// What an entry costs beside its texts: its record (twice, as the list grows), its two slots in
// the table and the texts' block's own.
constexpr std::size_t kEntryBytes = 2 * sizeof(GameEntry) + 2 * sizeof(GameList::Slot) + 16;

// Just the four blanks XML knows, whatever the locale.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result views the same characters, so the text passed in must outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    return text;
}

// Appends text to field up to limit bytes in all, never cutting a UTF-8 character in two.
void append_bounded(std::string& field, const char* text, std::size_t limit) {
    // One child's text may come in several nodes, so this is called repeatedly and a full field
    // ignores the rest.
    if (field.size() >= limit) return;
    std::size_t length = std::strlen(text);
    if (field.size() + length > limit) {
        // Where the first byte left out is a continuation byte, the cut steps back to the start of
        // that character. With a limit of 5, an empty field and "abcd" followed by a two-byte
        // character, length goes from 5 to 4 and "abcd" is kept.
        length = limit - field.size();
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    field.append(text, length);
}

// The children of a <game> that are kept, with where each goes and its bound.
enum class Field { Path, Name, Description, Image, Thumbnail, Marquee, Date, Developer, Publisher, Genre, Players, Rating };
// The limit counts bytes, not characters.
struct FieldRule {
    const char* tag;
    Field field;
    std::size_t limit;
};
// All bounds together must keep an entry's texts below 65,536 bytes, because entry_of stores where
// each text starts in 16 bits.
constexpr FieldRule kFieldRules[] = {
    {"path", Field::Path, 1023},          {"name", Field::Name, kGameNameMax},
    {"desc", Field::Description, kGameDescriptionMax},
    {"image", Field::Image, 1023},        {"thumbnail", Field::Thumbnail, 1023},
    {"marquee", Field::Marquee, 1023},    {"releasedate", Field::Date, kGameFieldMax},
    {"developer", Field::Developer, kGameFieldMax}, {"publisher", Field::Publisher, kGameFieldMax},
    {"genre", Field::Genre, kGameFieldMax}, {"players", Field::Players, kGameFieldMax},
    {"rating", Field::Rating, kGameFieldMax},
};

// Null for a child that is not kept; read_entries then skips its text.
const FieldRule* field_rule(const char* tag) {
    for (const FieldRule& rule : kFieldRules)
        if (std::strcmp(rule.tag, tag) == 0) return &rule;
    return nullptr;
}

// The texts of one <game> as read, before they are checked and kept.
struct GameTexts {
    // One string for each Field, found by the enumerator's value, so a new Field needs the array
    // to grow with it.
    std::string texts[12];
    // The entry's path and its pictures' as paths inside the folder; each keeps its room from game to game.
    std::string path;
    // Image, thumbnail and marquee, in the order entry_of lists them.
    std::string inside[3];
    std::string& of(Field field) { return texts[static_cast<int>(field)]; }
};

// Takes the first four characters, so "19950311T000000" gives 1995. Fewer than four, a non-digit
// among them or a year below 1000 gives 0, and the highest result, 9999, fits the entry's 16 bits.
int year_of(std::string_view date) {
    if (date.size() < 4) return 0;
    int year = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (date[i] < '0' || date[i] > '9') return 0;
        year = year * 10 + (date[i] - '0');
    }
    return year >= 1000 ? year : 0;
}

// Turns a fraction into a percentage: "0.8" gives 80, and "1.5" is clamped to 1 and gives 100. A
// text without a number gives -1, which keeps "no rating" apart from a rating of 0.
int rating_of(std::string_view text) {
    if (text.empty()) return -1;
    // strtod needs a terminating NUL, which a view does not promise.
    const std::string number(text);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // strtod also accepts "nan" and "inf"; neither may reach lround.
    if (end == number.c_str() || !std::isfinite(value)) return -1;
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 100));
}

// The texts of one <game> as kept, side by side.
GameEntry entry_of(const std::string& folder, GameTexts& game, std::string_view path) {
    GameEntry entry;
    // In GameText's order, the path first: a look-up compares it, at the texts' start.
    const Field fields[] = {Field::Path, Field::Name, Field::Description, Field::Genre, Field::Developer,
                            Field::Publisher, Field::Players, Field::Image, Field::Thumbnail, Field::Marquee};
    // These are views into game's strings, so nothing in game that is already viewed may change
    // before the texts are appended below.
    std::string_view kept[std::size(fields)];
    std::size_t size = 0;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        kept[i] = trimmed(game.of(fields[i]));
        if (fields[i] == Field::Path) {
            // The checked path inside the folder takes the place of the text as written, so that
            // look-ups compare one form: "./a.zip" is kept as "a.zip".
            kept[i] = path;
        } else if (i >= 7) {
            // A picture outside the folder is not shown.
            std::string& inside = game.inside[i - 7];
            // Each of the three pictures has a string of its own, as all three views must stay
            // valid until the append.
            kept[i] = inside_folder(folder, kept[i], inside) ? std::string_view(inside) : std::string_view();
        }
        size += kept[i].size() + 1;
    }
    // The exact size, one NUL for each text included, so the block is allocated once at most.
    entry.texts.reserve(size);
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // An empty text still takes its NUL, so every start is set. With the path "a.zip" and the
        // name "A" the first three starts are 0, 6 and 8.
        entry.starts[i] = static_cast<std::uint16_t>(entry.texts.size());
        entry.texts.append(kept[i]);
        entry.texts.push_back('\0');
    }
    entry.year = static_cast<std::int16_t>(year_of(trimmed(game.of(Field::Date))));
    entry.rating = static_cast<std::int8_t>(rating_of(trimmed(game.of(Field::Rating))));
    return entry;
}

// Reads the document through reader into list; false, with why, when it does not read.
bool read_entries(xmlTextReaderPtr reader, const std::string& folder, std::size_t kept_max, GameList& list,
                  std::string& why, std::size_t& outside, std::size_t& left_out) {
    // A small state machine over node depths: the root is at 0, a game at 1, its children at 2 and
    // their text at 3. A game is checked and stored when its end element arrives, so the order of
    // its children does not matter.
    bool in_list = false;
    bool in_game = false;
    const FieldRule* field = nullptr;
    GameTexts game;
    int result = 0;
    while ((result = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        const int depth = xmlTextReaderDepth(reader);
        // Entities would be declared in a document type, so its mere presence refuses the whole
        // list, as an entity node does.
        if (type == XML_READER_TYPE_DOCUMENT_TYPE || type == XML_READER_TYPE_ENTITY_REFERENCE ||
            type == XML_READER_TYPE_ENTITY) {
            why = "declares entities";
            return false;
        }
        if (type == XML_READER_TYPE_ELEMENT) {
            const char* tag = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader));
            // The reader reports no end element for <game/> or <name/>, so a state set for one
            // would not be cleared by its own end.
            const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
            if (depth == 0) {
                if (std::strcmp(tag, "gameList") != 0) {
                    why = "it holds no <gameList>";
                    return false;
                }
                in_list = true;
            } else if (depth == 1 && in_list && std::strcmp(tag, "game") == 0 && !empty) {
                in_game = true;
                // Each text is emptied but keeps its room: the next game's texts are about as long.
                for (std::string& text : game.texts) text.clear();
            } else if (depth == 2 && in_game && !empty) {
                // An unknown child sets this to null. A child that comes twice adds to the same
                // string, within the same bound.
                field = field_rule(tag);
            }
            continue;
        }
        if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
            type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE) {
            // Only text directly inside the child counts: <desc>a<b>x</b>c</desc> keeps "ac", as
            // the "x" lies at depth 4.
            if (field && depth == 3) {
                if (const xmlChar* value = xmlTextReaderConstValue(reader))
                    append_bounded(game.of(field->field), reinterpret_cast<const char*>(value), field->limit);
            }
            continue;
        }
        if (type != XML_READER_TYPE_END_ELEMENT) continue;
        if (depth == 2) field = nullptr;
        // From here on only the end of an open game is handled.
        if (depth != 1 || !in_game) continue;
        in_game = false;
        // A game without a path fails here too and is counted among those outside.
        if (!inside_folder(folder, trimmed(game.of(Field::Path)), game.path)) {
            ++outside;
            continue;
        }
        GameEntry entry = entry_of(folder, game, game.path);
        const std::size_t bytes = kEntryBytes + entry.texts.size();
        // Reading goes on past a game that does not fit, so a shorter one further down may still
        // be kept.
        if (list.bytes + bytes > kept_max) {
            ++left_out;
            continue;
        }
        list.entries.push_back(std::move(entry));
        list.bytes += bytes;
    }
    // 0 is the regular end of the document; a negative result is a parse error or a failed
    // read_piece.
    if (result < 0) {
        const xmlError* error = xmlGetLastError();
        why = "it does not parse";
        if (error) why += " (line " + std::to_string(error->line) + ")";
        return false;
    }
    if (!in_list) {
        why = "it holds no <gameList>";
        return false;
    }
    // Must follow the last push_back: find sees only the entries that were there when the table
    // was built.
    list.index();
    return true;
}

// Reads one document; every reason it does not read is one log line.
std::optional<GameList> read_through(xmlTextReaderPtr reader, const std::string& folder, const std::string& name,
                                     std::size_t kept_max, const bool* too_large) {
    // Takes over the reader and frees it on every path, so callers must not use it afterwards.
    if (!reader) {
        std::fprintf(stderr, "*** %s passed over: it could not be read\n", name.c_str());
        return std::nullopt;
    }
    GameList list;
    std::string why;
    std::size_t outside = 0;
    std::size_t left_out = 0;
    bool read = false;
    // Caught here so that the reader is still freed and one list too big for memory costs only
    // that list.
    try {
        read = read_entries(reader, folder, kept_max, list, why, outside, left_out);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    xmlFreeTextReader(reader);
    // The parser sees the bound merely as a failed read; the flag puts the true reason in the log.
    // It is null for text in memory, whose size was checked beforehand.
    if (too_large && *too_large) why = "it is larger than " + std::to_string(kGameListBytesMax) + " bytes";
    if (!read || (too_large && *too_large)) {
        std::fprintf(stderr, "*** %s passed over: %s\n", name.c_str(), why.c_str());
        return std::nullopt;
    }
    std::fprintf(stderr, "Game list %s: %zu games", name.c_str(), list.size());
    if (outside > 0) std::fprintf(stderr, ", %zu passed over (their path leads outside the folder)", outside);
    if (left_out > 0) std::fprintf(stderr, ", %zu left out (past the %zu bytes kept of a list)", left_out, kept_max);
    std::fputc('\n', stderr);
    return list;
}

// Entities are never substituted, nothing is fetched, and libxml2's own messages stay out of the
// log; the blanks between elements make no nodes.
constexpr int kReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT |
                                 XML_PARSE_NOBLANKS;

// The file read in pieces, never past the bound: a file that grows while it is read is refused
// at the bound as one that was larger from the start.
struct BoundedSource {
    int fd = -1;
    // Counts down the bytes that may still be read.
    long long left = kGameListBytesMax;
    bool too_large = false;
};

// The callback for xmlReaderForIO: the number of bytes read, 0 at the end of the file, -1 on
// failure.
int read_piece(void* context, char* buffer, int length) {
    auto* source = static_cast<BoundedSource*>(context);
    if (source->left <= 0) {
        // At the bound one more byte is tried, which tells a file of exactly kGameListBytesMax
        // bytes, read whole, from a longer one, which is refused.
        char extra = 0;
        if (::read(source->fd, &extra, 1) > 0) {
            source->too_large = true;
            return -1;
        }
        return 0;
    }
    const std::size_t wanted = static_cast<std::size_t>(std::min<long long>(length, source->left));
    ssize_t got = 0;
    // A signal can interrupt the read before any byte arrives; taken as a failure it would lose
    // the whole list.
    do {
        got = ::read(source->fd, buffer, wanted);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return -1;
    source->left -= got;
    return static_cast<int>(got);
}

// The descriptor belongs to read_game_list, which closes it after the reader is gone.
int close_nothing(void*) { return 0; }

}  // namespace

// Any other text, an empty one included, means the thumbnail.
BoxArt box_art_of(std::string_view text) {
    if (text == "image") return BoxArt::Image;
    if (text == "marquee") return BoxArt::Marquee;
    return BoxArt::Thumbnail;
}

std::string_view GameEntry::text(GameText which) const {
    const int i = static_cast<int>(which);
    constexpr int count = static_cast<int>(GameText::Count);
    // An entry that was never filled has no texts and no usable starts, so it answers with an
    // empty view.
    if (texts.empty() || i < 0 || i >= count) return {};
    // Each text ends where the next starts, less its NUL.
    const std::size_t end = i + 1 < count ? starts[i + 1] : texts.size();
    // The NUL stays just behind the view, so for a filled entry data() can serve as a C string.
    return std::string_view(texts.data() + starts[i], end - starts[i] - 1);
}

// The bits of missing are 1 for the image, 2 for the thumbnail and 4 for the marquee, as
// mark_missing_pictures sets them. A missing picture counts as empty, so the choice falls through:
// image to thumbnail, thumbnail to image, marquee to thumbnail and then image.
std::string_view GameEntry::box_art(BoxArt art) const {
    const std::string_view image = missing & 1u ? std::string_view() : text(GameText::Image);
    const std::string_view thumbnail = missing & 2u ? std::string_view() : text(GameText::Thumbnail);
    switch (art) {
        case BoxArt::Image:
            return !image.empty() ? image : thumbnail;
        case BoxArt::Marquee:
            if (const std::string_view marquee = missing & 4u ? std::string_view() : text(GameText::Marquee);
                !marquee.empty())
                return marquee;
            break;
        case BoxArt::Thumbnail:
            break;
    }
    return !thumbnail.empty() ? thumbnail : image;
}

// No picture stays an empty string rather than becoming the folder's own path.
std::string picture_in(const std::string& folder, std::string_view inside) {
    return inside.empty() ? std::string() : folder + "/" + std::string(inside);
}

namespace {

// index and find must share this hash, or stored paths would not be found.
std::size_t path_hash(std::string_view path) { return std::hash<std::string_view>{}(path); }

}  // namespace

// Builds an open-addressing table with linear probing. Its size is a power of two, so a mask
// replaces the division, and at least twice the entries, so a free slot is there to end every
// probe: 20 entries give 64 slots.
void GameList::index() {
    std::size_t size = 16;
    while (size < entries.size() * 2) size *= 2;
    slots.assign(size, Slot{});
    distinct = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view path = entries[i].text(GameText::Path);
        const std::size_t hash = path_hash(path);
        const std::uint32_t short_hash = static_cast<std::uint32_t>(hash);
        std::size_t at = hash & (size - 1);
        bool taken = false;
        for (; slots[at].entry != 0; at = (at + 1) & (size - 1)) {
            // The first entry for a path wins. A later one stays in entries, but find does not
            // reach it.
            if (slots[at].hash == short_hash && entries[slots[at].entry - 1].text(GameText::Path) == path) {
                taken = true;
                break;
            }
        }
        if (taken) continue;
        // Positions are stored plus one, since 0 marks a free slot.
        slots[at] = Slot{short_hash, static_cast<std::uint32_t>(i + 1)};
        ++distinct;
    }
}

// The pointer leads into entries, so it holds only while the list lives and its entries are not
// moved.
const GameEntry* GameList::find(std::string_view path) const {
    // Without slots the mask would wrap round to the largest value and the probe would read
    // outside the table.
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    const std::size_t hash = path_hash(path);
    const std::uint32_t short_hash = static_cast<std::uint32_t>(hash);
    for (std::size_t at = hash & mask; slots[at].entry != 0; at = (at + 1) & mask) {
        // The stored half of the hash spares most text comparisons; the path itself still decides.
        if (slots[at].hash != short_hash) continue;
        const GameEntry& entry = entries[slots[at].entry - 1];
        if (entry.text(GameText::Path) == path) return &entry;
    }
    return nullptr;
}

std::optional<std::string> path_inside(const std::string& folder, std::string_view path) {
    std::string inside;
    if (!inside_folder(folder, path, inside)) return std::nullopt;
    return inside;
}

// Works on the text alone and asks the file system nothing. For the folder "/roms/nes",
// "./sub//a.zip" gives "sub/a.zip" and "/roms/nes/a.zip" gives "a.zip", while "/roms/nes2/a.zip"
// is refused because no '/' follows the folder's name. After false, inside may hold the parts
// accepted so far and must not be used.
bool inside_folder(const std::string& folder, std::string_view path, std::string& inside) {
    // Cleared first, so path must not be a view of inside.
    inside.clear();
    if (path.empty()) return false;
    if (path.front() == '/') {
        // An absolute path is taken only where it lies in the folder.
        if (folder.empty() || path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder ||
            path[folder.size()] != '/')
            return false;
        path.remove_prefix(folder.size() + 1);
    }
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (part.empty() || part == ".") continue;
        // ".." is refused even where the path would stay in the folder, as in "a/../b", because it
        // is not resolved here.
        if (part == ".." || part.front() == '~' || part.find('\0') != std::string_view::npos) return false;
        if (!inside.empty()) inside += '/';
        inside += part;
    }
    // A path such as "." names the folder itself and no file in it, so it fails.
    return !inside.empty();
}

// The same reading from memory, but without a look at the disk: no picture is marked missing.
std::optional<GameList> parse_game_list(const std::string& folder, const std::string& text, const std::string& name,
                                        std::size_t kept_max) {
    if (text.size() > static_cast<std::size_t>(kGameListBytesMax)) {
        std::fprintf(stderr, "*** %s passed over: it is larger than %lld bytes\n", name.c_str(), kGameListBytesMax);
        return std::nullopt;
    }
    xmlTextReaderPtr reader =
        xmlReaderForMemory(text.data(), static_cast<int>(text.size()), name.c_str(), nullptr, kReaderOptions);
    return read_through(reader, folder, name, kept_max, nullptr);
}

std::optional<GameList> read_game_list(const std::string& folder, const std::string& path) {
    const int fd = open_regular_file(path);
    if (fd < 0) {
        std::fprintf(stderr, "*** %s passed over: it is no regular file that opens\n", path.c_str());
        return std::nullopt;
    }
    struct stat status {};
    // Spares the parsing of a file already too large; read_piece holds the bound again for one
    // that grows.
    if (fstat(fd, &status) == 0 && status.st_size > kGameListBytesMax) {
        ::close(fd);
        std::fprintf(stderr, "*** %s passed over: it is larger than %lld bytes\n", path.c_str(), kGameListBytesMax);
        return std::nullopt;
    }
    // The reader keeps this address, so source must live until read_through has freed the reader.
    BoundedSource source;
    source.fd = fd;
    xmlTextReaderPtr reader = xmlReaderForIO(read_piece, close_nothing, &source, path.c_str(), nullptr, kReaderOptions);
    std::optional<GameList> list = read_through(reader, folder, path, kGameListKeptMax, &source.too_large);
    // Done while the list can still be changed; game_list_of shares it as const.
    if (list) mark_missing_pictures(*list, folder);
    ::close(fd);
    return list;
}

void mark_missing_pictures(GameList& list, const std::string& folder) {
    // The names of each picture folder, read once: a folder that is not there holds none, one that
    // cannot be read (or one past the bound) is taken to hold every picture.
    // The names side by side in one buffer, found through a table of their hashes and places: a
    // folder of 20,000 pictures costs two allocations that grow, not 20,000.
    struct Names {
        bool known = false;
        std::string buffer;
        std::vector<std::uint32_t> starts;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> table;  // hash, index + 1
        // A name ends one byte before the next one starts, and that byte is its NUL.
        std::string_view at(std::uint32_t i) const {
            const std::uint32_t end = (i + 1 < starts.size() ? starts[i + 1] : static_cast<std::uint32_t>(buffer.size())) - 1;
            return std::string_view(buffer).substr(starts[i], end - starts[i]);
        }
        void index() {
            std::size_t size = 16;
            while (size < starts.size() * 2) size *= 2;
            table.assign(size, {0, 0});
            for (std::uint32_t i = 0; i < starts.size(); ++i) {
                const std::size_t hash = std::hash<std::string_view>{}(at(i));
                std::size_t slot = hash & (size - 1);
                while (table[slot].second != 0) slot = (slot + 1) & (size - 1);
                table[slot] = {static_cast<std::uint32_t>(hash), i + 1};
            }
        }
        // Before index has run the table is empty and holds nothing, which is also the state of a
        // folder that does not exist.
        bool holds(std::string_view name) const {
            if (table.empty()) return false;
            const std::size_t hash = std::hash<std::string_view>{}(name);
            for (std::size_t slot = hash & (table.size() - 1); table[slot].second != 0; slot = (slot + 1) & (table.size() - 1))
                if (table[slot].first == static_cast<std::uint32_t>(hash) && at(table[slot].second - 1) == name) return true;
            return false;
        }
    };
    std::unordered_map<std::string, Names> folders;
    // The order gives the bits that box_art tests: position k sets bit k.
    const GameText pictures[] = {GameText::Image, GameText::Thumbnail, GameText::Marquee};
    for (GameEntry& entry : list.entries) {
        for (std::size_t k = 0; k < std::size(pictures); ++k) {
            const std::string_view inside = entry.text(pictures[k]);
            if (inside.empty()) continue;
            const std::size_t slash = inside.rfind('/');
            // "media/images/a.png" has the parent "media/images" and the name "a.png"; without a
            // slash the parent is empty and stands for the list's own folder.
            const std::string parent(slash == std::string_view::npos ? std::string_view() : inside.substr(0, slash));
            auto found = folders.find(parent);
            if (found == folders.end()) {
                if (folders.size() >= kPictureFoldersMax) continue;
                // Recorded before it is opened, so a folder that fails to open is tried once and
                // not again for each picture.
                found = folders.emplace(parent, Names{}).first;
                const std::string path = parent.empty() ? folder : folder + "/" + parent;
                if (DIR* opened = opendir(path.c_str())) {
                    found->second.known = true;
                    Names& names = found->second;
                    while (const dirent* name = readdir(opened)) {
                        // Links and entries of unknown type count as pictures without a status
                        // read, so a dangling link is not marked missing.
                        if (name->d_type != DT_REG && name->d_type != DT_LNK && name->d_type != DT_UNKNOWN) continue;
                        if (names.buffer.size() > UINT32_MAX / 2) break;
                        names.starts.push_back(static_cast<std::uint32_t>(names.buffer.size()));
                        names.buffer.append(name->d_name);
                        names.buffer.push_back('\0');
                    }
                    closedir(opened);
                    names.index();
                } else {
                    // A folder that is not there is known and empty, so its pictures are all
                    // marked. After any other error it stays unknown and none are.
                    found->second.known = errno == ENOENT || errno == ENOTDIR;
                }
            }
            const std::string_view name = slash == std::string_view::npos ? inside : inside.substr(slash + 1);
            if (found->second.known && !found->second.holds(name))
                entry.missing = static_cast<std::uint8_t>(entry.missing | 1u << k);
        }
    }
}

// The result is shared: a caller's list stays valid after the cache has dropped it. Null means
// that there is no list or that it could not be read.
std::shared_ptr<const GameList> game_list_of(GameListCache& cache, const std::string& folder, bool known_missing) {
    const auto kept = cache.folders.find(folder);
    if (known_missing && kept == cache.folders.end()) return nullptr;  // the common case: nothing to compose
    const std::string path = folder + "/" + kGameListName;
    FileStamp stamp;
    if (known_missing || !file_stamp(path, stamp)) {
        if (kept != cache.folders.end()) {
            // cache.bytes must lose the list's size before the record goes, or the total would
            // drift and push out lists too early.
            cache.bytes -= kept->second.list ? kept->second.list->bytes : 0;
            cache.folders.erase(kept);
        }
        return nullptr;
    }
    // Serves as a clock: the record with the lowest used value was asked for longest ago.
    ++cache.asked;
    // A refused file is kept too, with a null list, so it is neither read nor logged again until
    // its stamp changes.
    if (kept != cache.folders.end() && kept->second.stamp == stamp) {
        kept->second.used = cache.asked;
        return kept->second.list;
    }
    std::optional<GameList> read = read_game_list(folder, path);
    std::shared_ptr<const GameList> list = read ? std::make_shared<const GameList>(std::move(*read)) : nullptr;
    GameListCache::Kept& slot = cache.folders[folder];
    // The list being replaced is subtracted first; a record just created has none and subtracts 0.
    cache.bytes -= slot.list ? slot.list->bytes : 0;
    slot = GameListCache::Kept{stamp, list, cache.asked};
    cache.bytes += list ? list->bytes : 0;
    // The oldest lists are let go first; the one just read stays, whatever it takes.
    while (cache.bytes > kGameListsKeptMax) {
        auto oldest = cache.folders.end();
        for (auto at = cache.folders.begin(); at != cache.folders.end(); ++at)
            if (at->first != folder && at->second.list && (oldest == cache.folders.end() || at->second.used < oldest->second.used))
                oldest = at;
        // Only the list just read is left, so the total may stay above the bound.
        if (oldest == cache.folders.end()) break;
        cache.bytes -= oldest->second.list->bytes;
        cache.folders.erase(oldest);
    }
    return list;
}

namespace {

// A name split into its text outside brackets and its bracketed tags, the extension left out.
struct TaggedName {
    std::string base;
    std::vector<std::string> tags;
};

// "Game (USA) [!].zip" gives the base "Game" and the tags "(USA)" and "[!]", brackets included.
TaggedName split_tags(std::string_view name) {
    if (const std::optional<std::string> extension = file_extension(std::string(name)))
        name = name.substr(0, name.size() - extension->size() - 1);
    TaggedName split;
    std::string base;
    for (std::size_t i = 0; i < name.size();) {
        const char open = name[i];
        const char close = open == '(' ? ')' : open == '[' ? ']' : '\0';
        // The first closing bracket of the same kind ends a tag, so tags do not nest. An opening
        // bracket that is never closed is ordinary text.
        const std::size_t end = close ? name.find(close, i + 1) : std::string_view::npos;
        if (end != std::string_view::npos) {
            split.tags.emplace_back(name.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        base += name[i++];
    }
    // Blanks the tags stood between run together.
    std::string tidy;
    for (char c : base) {
        // Skips leading blanks and the second of two in a row, so "Game (USA) II" becomes "Game
        // II".
        if (blank(c) && (tidy.empty() || tidy.back() == ' ')) continue;
        tidy += blank(c) ? ' ' : c;
    }
    while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    // A name made of tags alone keeps them as its base, or it would be shown empty. The tags are
    // then cleared, so that untagged_labels does not add them a second time.
    split.base = tidy.empty() ? std::string(name) : tidy;
    if (tidy.empty()) split.tags.clear();
    return split;
}

}  // namespace

std::string without_tags(std::string_view name) { return split_tags(name).base; }

// Gives one label for each name, in the same order. "Game (USA) [!].zip" and "Game (Europe)
// [!].zip" share a base and "[!]", so they become "Game (USA)" and "Game (Europe)".
std::vector<std::string> untagged_labels(const std::vector<std::string_view>& names) {
    std::vector<TaggedName> split;
    split.reserve(names.size());
    std::unordered_map<std::string, std::vector<std::size_t>> by_base;
    for (std::size_t i = 0; i < names.size(); ++i) {
        split.push_back(split_tags(names[i]));
        by_base[split.back().base].push_back(i);
    }
    std::vector<std::string> labels(names.size());
    for (const auto& [base, members] : by_base) {
        if (members.size() == 1) {
            // With no other name on this base, all its tags can go.
            labels[members.front()] = base;
            continue;
        }
        // The tags every name of the group has tell none apart.
        std::unordered_map<std::string, std::size_t> holders;
        for (std::size_t member : members) {
            // A set, so that a tag repeated within one name counts once; holders must count names
            // for the comparison with the group's size.
            const std::unordered_set<std::string> own(split[member].tags.begin(), split[member].tags.end());
            for (const std::string& tag : own) ++holders[tag];
        }
        std::unordered_map<std::string, std::size_t> shown;
        for (std::size_t member : members) {
            std::string label = base;
            for (const std::string& tag : split[member].tags)
                if (holders[tag] < members.size()) label += " " + tag;
            labels[member] = label;
            // Counted over the whole group before any label is replaced, so all names that share a
            // label are shown whole, not just the later ones.
            ++shown[label];
        }
        // Where even those are the same, the name is shown whole.
        for (std::size_t member : members)
            if (shown[labels[member]] > 1) labels[member] = std::string(names[member]);
    }
    return labels;
}

// Works on the items from first to the end, so only those are compared with each other.
void label_untagged(std::vector<ContentItem>& content, std::size_t first) {
    try {
        std::vector<std::size_t> unlabelled;
        std::vector<std::string_view> names;
        for (std::size_t i = first; i < content.size(); ++i) {
            // An item that already has a label keeps it and takes no part in the grouping.
            if (content[i].kind != FT_File || content[i].texts.labelled()) continue;
            unlabelled.push_back(i);
            // These views lead into the items' own texts, so content must not change until the
            // labels are made.
            names.push_back(content[i].filename().view());
        }
        // The labels are strings of their own, so replacing the items' texts below does not
        // disturb them.
        const std::vector<std::string> labels = untagged_labels(names);
        for (std::size_t k = 0; k < unlabelled.size(); ++k) {
            ContentItem& item = content[unlabelled[k]];
            item.texts = item.texts.relabelled(labels[k]);
        }
    } catch (const std::bad_alloc&) {
        // Out of memory the names stay as they are: every one is still told apart.
        std::fprintf(stderr, "*** ERROR: out of memory - the tags stay in the names\n");
    }
}
