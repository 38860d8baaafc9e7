// Full-size files that cost no disk: the length is set and only the bytes
// written at chosen offsets take room (the rest reads as zeros).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct BytesAt {
    std::int64_t offset;
    std::vector<unsigned char> bytes;
};

// Makes (or replaces) a file of the given length holding the given bytes.
inline bool WriteSparseFile(const std::string& path, std::int64_t length,
                            const std::vector<BytesAt>& cells)
{
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc);
    }
    std::error_code ec;
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length), ec);
    if (ec)
        return false;
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const BytesAt& c : cells) {
        out.seekp(c.offset);
        out.write(reinterpret_cast<const char*>(c.bytes.data()),
                  static_cast<std::streamsize>(c.bytes.size()));
    }
    return static_cast<bool>(out);
}
