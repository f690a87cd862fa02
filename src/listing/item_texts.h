#pragma once
// The two texts of a menu entry, its name and its path, held compactly. The entries that a scan
// makes from one folder keep their names side by side in a few shared blocks, each of which holds
// the folder's path once: an entry costs one pointer and little more than its name's bytes, where
// two strings of its own cost over a hundred. A block is freed with the last entry that refers to
// it; copies of an entry share its block.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// One of an entry's texts, read in place: valid while the entry it came from lives unchanged.
class ItemText {
public:
    explicit ItemText(const char* text) : text_(text) {}
    const char* c_str() const { return text_; }
    std::string_view view() const { return text_; }
    std::string str() const { return text_; }
    operator std::string_view() const { return text_; }
    operator std::string() const { return text_; }
    std::size_t size() const { return view().size(); }
    bool empty() const { return *text_ == '\0'; }

    friend bool operator==(ItemText a, std::string_view b) { return a.view() == b; }
    friend bool operator==(ItemText a, const char* b) { return a.view() == b; }
    friend bool operator==(ItemText a, const std::string& b) { return a.view() == b; }
    friend bool operator==(ItemText a, ItemText b) { return a.view() == b.view(); }
    friend std::string operator+(ItemText a, std::string_view b) { return std::string(a.view()) += b; }
    friend std::string operator+(const std::string& a, ItemText b) { return std::string(a) += b.view(); }
    friend std::string operator+(const char* a, ItemText b) { return std::string(a) += b.view(); }
    friend std::ostream& operator<<(std::ostream& out, ItemText text);

private:
    const char* text_;
};

// Where a listed file's own picture lies, as its texts tell it: the file itself (its path, "/" and
// its name), the ".png" of its base name beside it, or that ".png" in the base directory's icons
// folder. The picture is decoded when the entry is first drawn; None for every other entry.
// Listed: the picture a folder's game list names for the entry, whose path the texts hold.
enum class ItemPicture : unsigned char { None = 0, Own = 1, Beside = 2, Icons = 3, Listed = 4 };

// What an entry shows in place of its name, where something describes it: a label (empty: its
// name) and the path of a picture inside the entry's folder, its path (empty: none; else the
// entry's picture is Listed).
struct ShownAs {
    std::string_view label;
    std::string_view picture;
};

class ItemTexts {
public:
    // An empty name and an empty path.
    ItemTexts();
    // A name and a path in a block of their own, and where the entry's own picture lies.
    ItemTexts(std::string_view name, std::string_view path, ItemPicture picture = ItemPicture::None);
    // The same, shown as described (a label, a picture of its own from a game list).
    ItemTexts(std::string_view name, std::string_view path, ItemPicture picture, const ShownAs& shown);
    ItemTexts(const ItemTexts& other) noexcept;
    ItemTexts(ItemTexts&& other) noexcept;
    ItemTexts& operator=(ItemTexts other) noexcept;
    ~ItemTexts();

    ItemText name() const { return ItemText(name_ ? name_ : ""); }
    ItemText path() const;
    ItemPicture picture() const;
    // The text the entry shows: its label where it has one, else its name.
    ItemText label() const;
    bool labelled() const;
    // The path of a Listed picture inside the entry's folder; empty for every other entry.
    ItemText listed_picture() const;
    // A copy in a block of its own, with this label in place of any it had.
    ItemTexts relabelled(std::string_view label) const;

private:
    friend class SharedPathTexts;
    explicit ItemTexts(const char* name) : name_(name) {}
    // Into a block: the name, ended by a NUL, after it the path when the entry has one of its
    // own, then its label and its listed picture's path where it has them. The four bytes before
    // the name say where its block starts, which path and label it has and where its own picture lies.
    const char* name_;
};

// Writes the texts of many entries into shared blocks: those whose path is the one given here
// share it, others carry their own.
class SharedPathTexts {
public:
    // expected_bytes: about how many bytes of records will be written (record_bytes each), so
    // that the first block takes what a small folder needs and no more.
    SharedPathTexts(std::string path, std::size_t expected_bytes);
    SharedPathTexts(const SharedPathTexts&) = delete;
    SharedPathTexts& operator=(const SharedPathTexts&) = delete;
    ~SharedPathTexts();

    // What an entry of this name takes in a block, when its path is the shared one.
    static std::size_t record_bytes(std::string_view name);

    ItemTexts with_shared_path(std::string_view name, ItemPicture picture = ItemPicture::None,
                               const ShownAs* shown = nullptr);
    ItemTexts with_own_path(std::string_view name, std::string_view path);

private:
    ItemTexts append(std::string_view name, const std::string_view* own_path, ItemPicture picture,
                     const ShownAs* shown = nullptr);
    std::string path_;
    std::size_t expected_ = 0;           // bytes of names still expected
    struct TextBlock* block_ = nullptr;  // the block being filled; held by this writer too
};
