#include "listing/item_texts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>

// A block of texts: this header, then the texts. Each entry's record is a four-byte tag (where
// the name lies from the block's start, shifted left by five; in bit 4 whether a label follows;
// in the next three bits where the entry's own picture lies; in the lowest bit whether a path of
// the entry's own follows the name), the name and its NUL, that path and its NUL, the label and
// its NUL, and for a Listed picture its path and NUL. The path
// the block's entries share, if any, lies at shared_path.
struct TextBlock {
    std::uint32_t holders;
    std::uint32_t capacity;
    std::uint32_t used;
    std::uint32_t shared_path;
};

namespace {

// Blocks that a writer fills are at most this large, so that an entry kept on alone (a copy
// handed to a launch) keeps little alive; each block holds the shared path once.
constexpr std::size_t kLargestBlock = 32 * 1024;
// Once the bytes expected are written, further blocks take at least this much.
constexpr std::size_t kSmallestBlock = 1024;
constexpr std::size_t kTagBytes = sizeof(std::uint32_t);

char* bytes_of(TextBlock* block) { return reinterpret_cast<char*>(block); }

TextBlock* new_block(std::size_t capacity) {
    if (capacity > UINT32_MAX / 32) throw std::bad_alloc();
    TextBlock* block = static_cast<TextBlock*>(::operator new(capacity));
    block->holders = 1;
    block->capacity = static_cast<std::uint32_t>(capacity);
    block->used = sizeof(TextBlock);
    block->shared_path = 0;
    return block;
}

void release(TextBlock* block) {
    if (block && --block->holders == 0) ::operator delete(block);
}

char* put_text(TextBlock* block, std::string_view text) {
    char* at = bytes_of(block) + block->used;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    block->used += static_cast<std::uint32_t>(text.size() + 1);
    return at;
}

constexpr std::uint32_t kShift = 5;
constexpr std::uint32_t kLabelBit = 1u << 4;

bool has_label(const ShownAs* shown) { return shown && !shown->label.empty(); }
bool has_picture(const ShownAs* shown) { return shown && !shown->picture.empty(); }

std::size_t bytes_for(std::string_view name, const std::string_view* own_path, const ShownAs* shown = nullptr) {
    return kTagBytes + name.size() + 1 + (own_path ? own_path->size() + 1 : 0) +
           (has_label(shown) ? shown->label.size() + 1 : 0) + (has_picture(shown) ? shown->picture.size() + 1 : 0);
}

// Writes a record into a block that has room for it; the name it returns holds the block.
const char* put_record(TextBlock* block, std::string_view name, const std::string_view* own_path,
                       ItemPicture picture = ItemPicture::None, const ShownAs* shown = nullptr) {
    if (has_picture(shown)) picture = ItemPicture::Listed;
    else if (picture == ItemPicture::Listed) picture = ItemPicture::None;  // a Listed picture names its path
    const std::uint32_t at = block->used + static_cast<std::uint32_t>(kTagBytes);
    const std::uint32_t tag = at << kShift | (has_label(shown) ? kLabelBit : 0u) |
                              static_cast<std::uint32_t>(picture) << 1 | (own_path ? 1u : 0u);
    std::memcpy(bytes_of(block) + block->used, &tag, kTagBytes);
    block->used += static_cast<std::uint32_t>(kTagBytes);
    const char* stored = put_text(block, name);
    if (own_path) put_text(block, *own_path);
    if (has_label(shown)) put_text(block, shown->label);
    if (has_picture(shown)) put_text(block, shown->picture);
    ++block->holders;
    return stored;
}

std::uint32_t tag_of(const char* name) {
    std::uint32_t tag = 0;
    std::memcpy(&tag, name - kTagBytes, kTagBytes);
    return tag;
}

TextBlock* block_of(const char* name) {
    return reinterpret_cast<TextBlock*>(const_cast<char*>(name) - (tag_of(name) >> kShift));
}

void hold(const char* name) {
    if (name) ++block_of(name)->holders;
}

void let_go(const char* name) {
    if (name) release(block_of(name));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, ItemText text) { return out << text.view(); }

ItemTexts::ItemTexts() : name_(nullptr) {}

ItemTexts::ItemTexts(std::string_view name, std::string_view path, ItemPicture picture) : name_(nullptr) {
    TextBlock* block = new_block(sizeof(TextBlock) + bytes_for(name, &path));
    name_ = put_record(block, name, &path, picture);
    release(block);  // the record holds it now
}

ItemTexts::ItemTexts(const ItemTexts& other) noexcept : name_(other.name_) { hold(name_); }

ItemTexts::ItemTexts(ItemTexts&& other) noexcept : name_(other.name_) { other.name_ = nullptr; }

ItemTexts& ItemTexts::operator=(ItemTexts other) noexcept {
    std::swap(name_, other.name_);
    return *this;
}

ItemTexts::~ItemTexts() { let_go(name_); }

ItemTexts::ItemTexts(std::string_view name, std::string_view path, ItemPicture picture, const ShownAs& shown)
    : name_(nullptr) {
    TextBlock* block = new_block(sizeof(TextBlock) + bytes_for(name, &path, &shown));
    name_ = put_record(block, name, &path, picture, &shown);
    release(block);
}

ItemPicture ItemTexts::picture() const {
    return name_ ? static_cast<ItemPicture>(tag_of(name_) >> 1 & 7u) : ItemPicture::None;
}

bool ItemTexts::labelled() const { return name_ && (tag_of(name_) & kLabelBit); }

namespace {

// The text after the name and its own path, where the label lies.
const char* after_path(const char* name) {
    const char* at = name + std::strlen(name) + 1;
    if (tag_of(name) & 1u) at += std::strlen(at) + 1;
    return at;
}

}  // namespace

ItemText ItemTexts::label() const {
    if (!labelled()) return name();
    return ItemText(after_path(name_));
}

ItemText ItemTexts::listed_picture() const {
    if (picture() != ItemPicture::Listed) return ItemText("");
    const char* at = after_path(name_);
    if (labelled()) at += std::strlen(at) + 1;
    return ItemText(at);
}

ItemTexts ItemTexts::relabelled(std::string_view label) const {
    const std::string listed(listed_picture().view());
    const ShownAs shown{label, listed};
    return ItemTexts(name().view(), path().view(), picture(), shown);
}

ItemText ItemTexts::path() const {
    if (!name_) return ItemText("");
    if (tag_of(name_) & 1u) return ItemText(name_ + std::strlen(name_) + 1);
    TextBlock* block = block_of(name_);
    return ItemText(bytes_of(block) + block->shared_path);
}

SharedPathTexts::SharedPathTexts(std::string path, std::size_t expected_bytes)
    : path_(std::move(path)), expected_(expected_bytes) {}

SharedPathTexts::~SharedPathTexts() { release(block_); }

std::size_t SharedPathTexts::record_bytes(std::string_view name) { return bytes_for(name, nullptr); }

ItemTexts SharedPathTexts::with_shared_path(std::string_view name, ItemPicture picture, const ShownAs* shown) {
    return append(name, nullptr, picture, shown);
}

ItemTexts SharedPathTexts::with_own_path(std::string_view name, std::string_view path) {
    return append(name, &path, ItemPicture::None);
}

ItemTexts SharedPathTexts::append(std::string_view name, const std::string_view* own_path, ItemPicture picture,
                                  const ShownAs* shown) {
    const std::size_t needed = bytes_for(name, own_path, shown);
    if (!block_ || block_->capacity - block_->used < needed) {
        const std::size_t fixed = sizeof(TextBlock) + path_.size() + 1;
        const std::size_t room = std::clamp(expected_, std::max(needed, kSmallestBlock), std::max(needed, kLargestBlock));
        TextBlock* fresh = new_block(fixed + room);
        release(block_);
        block_ = fresh;
        block_->shared_path = block_->used;
        put_text(block_, path_);
    }
    expected_ -= std::min(expected_, needed);
    return ItemTexts(put_record(block_, name, own_path, picture, shown));
}
