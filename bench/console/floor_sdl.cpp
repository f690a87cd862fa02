// The floor of the console's start-up figure: SDL started as the front-end starts it, the
// 320x240x16 screen opened, one frame filled and presented, and SDL ended.
#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "floor_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF);
    if (!screen) {
        std::fprintf(stderr, "floor_sdl: %s\n", SDL_GetError());
        return 2;
    }
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 40, 60));
    SDL_Flip(screen);
    SDL_Quit();
    return 0;
}
