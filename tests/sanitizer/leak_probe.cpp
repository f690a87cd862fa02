// Leaks on purpose, once through SDL and once on its own, so that a test can check that the
// sanitizer build's leak suppressions leave leaks of the program's own reported.
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {
// Kept from the optimiser by being written and read through a volatile pointer.
char* volatile leaked_text = nullptr;
SDL_Surface* volatile leaked_surface = nullptr;
}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    leaked_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 16, 0xF800, 0x07E0, 0x001F, 0);
    leaked_text = new char[100];
    std::strcpy(leaked_text, "the probe's own leak");
    std::printf("leaked %p and %p\n", static_cast<void*>(leaked_surface), static_cast<void*>(leaked_text));
    leaked_surface = nullptr;
    leaked_text = nullptr;
    SDL_Quit();
    return 0;
}
