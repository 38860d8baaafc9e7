// Feeds arbitrary octets to the GRIB reader as a file and decodes every
// message it finds; the reader must neither crash, read outside its buffers
// nor end the process.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GribFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FILE* fp = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!fp)
        return 0;
    CGribFile reader;
    double sum = 0;
    // Every call consumes input, so the loop ends; the bound is a safety net.
    for (int i = 0; i < 10000; ++i) {
        if (reader.unpackgrib(fp, reader.record) != 0)
            break;
        const auto& rec = reader.record;
        if (rec.gridRowCount > 0 && rec.nx > 0)
            sum += rec.grid[rec.gridRowCount - 1][rec.nx - 1];
    }
    reader.CleanUp(reader.record);
    std::fclose(fp);
    return sum == 1.2345 ? 1 : 0;
}
