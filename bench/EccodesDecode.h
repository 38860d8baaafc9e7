// The baseline of the GRIB benchmarks: eccodes' bare decode of a file, a
// handle made from the file for each message and its values read as
// doubles. Only where the benchmark was built with eccodes (HAVE_ECCODES).
#pragma once

#ifdef HAVE_ECCODES
#include <cstdio>
#include <string>
#include <vector>

#include <eccodes.h>

// Decodes every message of the file; adds the messages and values decoded.
inline void EccodesDecode(const std::string& path, long& messages, long& values)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return;
    std::vector<double> buffer;
    int err = 0;
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
        std::size_t n = 0;
        if (codes_get_size(h, "values", &n) == 0) {
            buffer.resize(n);
            if (codes_get_double_array(h, "values", buffer.data(), &n) == 0) {
                ++messages;
                values += long(n);
            }
        }
        codes_handle_delete(h);
    }
    std::fclose(f);
}
#endif
