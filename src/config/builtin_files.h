#pragma once
// The files built into the program, for a start-up whose own cannot be read: a skin (the bundled
// one's two files without their pictures, their fonts the built-in one), the built-in font and the
// bundled configuration with its paths relative to the base directory. Made from data/ by
// cmake/builtin-files.cmake.
#include <cstddef>
#include <string>

struct BuiltinFile {
    const char* name;  // "skin_quillmate.xml", "osk_quillmate.xml", "conf_quillmate.xml", "DejaVuSans-Latin1.ttf"
    const unsigned char* bytes;
    std::size_t size;
    bool gzipped;
};
extern const BuiltinFile kBuiltinFiles[];
extern const std::size_t kBuiltinFileCount;
// The path the built-in skin names its font by; open_font opens it from the program's bytes.
extern const char* const kBuiltinFontPath;

// The file of that name as it was made: unpacked where it is kept gzipped. Nothing (the empty
// text) for a name there is none of.
std::string builtin_file(const std::string& name);
// The built-in font's bytes, where the program holds them.
const BuiltinFile* builtin_font();
// What the built-in files take in the program.
std::size_t builtin_bytes();
