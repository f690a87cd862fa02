#pragma once
// PNG files of pictures: the screenshots of `quillmate --screenshot`, and pictures that tests make.
#include <SDL/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a PNG file of w x h pixels given as red, green, blue and alpha bytes, row by row.
std::vector<std::uint8_t> encode_png(int w, int h, const std::vector<std::uint8_t>& rgba);

// Writes the surface's pixels, opaque, as a PNG file. Returns the empty text, or why it failed.
std::string save_png(SDL_Surface* surface, const std::string& path);
