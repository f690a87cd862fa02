#pragma once
// Owning handles for SDL surfaces and SDL_ttf fonts: each is freed once, when its owner (or, for a
// shared picture, its last holder) lets go of it (a cleared menu, a replaced rendering, a reset model).
// Kept with the device, below every layer that loads, lists or draws a picture, so that each of
// them holds its surfaces the same way.
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstddef>
#include <memory>
#include <utility>

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A picture that several owners may hold at once, as the items that show the same icon do: freed
// once, when the last of them lets go. A surface held this way is never drawn on: it may be
// anyone's. The count of holders is the surface's own reference count, which SDL_FreeSurface
// lowers and frees at zero, so a handle is one pointer: a listing of a million items holds a
// million of them.
class SharedSurface {
public:
    SharedSurface() = default;
    SharedSurface(std::nullptr_t) {}
    SharedSurface(Surface owned) : surface_(owned.release()) {}
    SharedSurface(const SharedSurface& other) : surface_(other.surface_) {
        if (surface_) ++surface_->refcount;
    }
    SharedSurface(SharedSurface&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }
    SharedSurface& operator=(SharedSurface other) noexcept {
        std::swap(surface_, other.surface_);
        return *this;
    }
    ~SharedSurface() { reset(); }
    // Takes the surface over; SDL_FreeSurface frees it once nobody holds it any more.
    void reset(SDL_Surface* surface = nullptr) {
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = surface;
    }
    SDL_Surface* get() const { return surface_; }
    SDL_Surface* operator->() const { return surface_; }
    explicit operator bool() const { return surface_ != nullptr; }
    long holders() const { return surface_ ? surface_->refcount : 0; }
    friend bool operator==(const SharedSurface& picture, std::nullptr_t) { return !picture; }

private:
    SDL_Surface* surface_ = nullptr;
};

struct FontClose {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontFace = std::unique_ptr<TTF_Font, FontClose>;

// A font that several Fonts may hold at once, as the menus that name one file at one size do:
// closed once, when the last of them lets go. Nothing changes a face's style once it is open, so
// sharing it changes no drawing.
class SharedFont {
public:
    SharedFont() = default;
    SharedFont(std::nullptr_t) {}
    SharedFont(FontFace owned) : handle_(std::move(owned)) {}
    // Takes the font over; TTF_CloseFont closes it once nobody holds it any more.
    void reset(TTF_Font* font = nullptr) {
        if (font) handle_.reset(font, FontClose{});
        else handle_.reset();
    }
    TTF_Font* get() const { return handle_.get(); }
    explicit operator bool() const { return handle_ != nullptr; }
    long holders() const { return handle_.use_count(); }
    // A handle that holds nothing open: it tells a font closed since from one open at its address.
    std::weak_ptr<TTF_Font> watch() const { return handle_; }
    friend bool operator==(const SharedFont& font, std::nullptr_t) { return !font; }

private:
    std::shared_ptr<TTF_Font> handle_;
};

// The bytes of a surface's pixels (none for no surface), as the drawing's budgets count them.
inline std::size_t surface_bytes(const SDL_Surface* surface) {
    return surface ? static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h) : 0;
}
