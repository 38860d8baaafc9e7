// A file's bytes read whole, with no line-end translation. Display-free:
// usable by every test.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The whole content of a file; "" when it cannot be read.
inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
