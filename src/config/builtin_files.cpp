/*
 * Looks files up by exact name in a table compiled into the program and inflates gzipped ones
 * afresh on each call; an unknown name and a failed unpacking both give the empty text.
 */
#include "config/builtin_files.h"

#include <zlib.h>

#include <cstring>

namespace {

const BuiltinFile* find_builtin(const std::string& name) {
    for (std::size_t i = 0; i < kBuiltinFileCount; ++i)
        if (name == kBuiltinFiles[i].name) return &kBuiltinFiles[i];
    return nullptr;
}

std::string gunzipped(const BuiltinFile& file) {
    std::string text;
    z_stream stream{};
    // Adding 16 makes zlib expect a gzip header and trailer.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return text;
    stream.next_in = const_cast<Bytef*>(file.bytes);
    stream.avail_in = static_cast<uInt>(file.size);
    char chunk[4096];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_OK || status == Z_STREAM_END) text.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    // Data cut short ends the loop with Z_BUF_ERROR; the part already unpacked is dropped, never
    // returned.
    if (status != Z_STREAM_END) text.clear();
    return text;
}

}  // namespace

std::string builtin_file(const std::string& name) {
    const BuiltinFile* file = find_builtin(name);
    if (!file) return {};
    if (!file->gzipped) return std::string(reinterpret_cast<const char*>(file->bytes), file->size);
    return gunzipped(*file);
}

// Points into the table, bytes as stored; callers must not free it.
const BuiltinFile* builtin_font() { return find_builtin("DejaVuSans-Latin1.ttf"); }

std::size_t builtin_bytes() {
    std::size_t bytes = 0;
    // Gzipped entries count at their packed size.
    for (std::size_t i = 0; i < kBuiltinFileCount; ++i) bytes += kBuiltinFiles[i].size;
    return bytes;
}
