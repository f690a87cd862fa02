#pragma once
// An RGBA PNG writer, so that tests and benchmarks can make images with an alpha channel that
// IMG_Load reads (SDL 1.2 saves no alpha in its BMP files).
#include "render/png_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Writes a w x h RGBA PNG; pixel(x, y) gives its colour.
template <typename PixelOf>
void write_png(const std::string& path, int w, int h, PixelOf pixel) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            for (int v : {c.r, c.g, c.b, c.a}) rgba.push_back(static_cast<std::uint8_t>(v));
        }
    }
    const std::vector<std::uint8_t> file = encode_png(w, h, rgba);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

inline void write_png(const std::string& path, int w, int h, Rgba colour) {
    write_png(path, w, h, [&](int, int) { return colour; });
}
