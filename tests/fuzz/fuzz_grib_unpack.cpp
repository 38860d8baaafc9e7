// Feeds arbitrary octets to the GRIB reader as a file and decodes every
// message it finds, then loads them into the weather fields as the program
// does (large messages read section by section) and asks the value query
// across each field; neither may crash, read outside its buffers nor end the
// process.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <sys/mman.h>
#include <unistd.h>

#include "FieldQuery.h"
#include "GribFile.h"
#include "WindComponent.h"

namespace {

// The octets as a regular file, as the program opens one.
FILE* AsFile(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::memfd_create("fuzz.grb", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::write(fd, data, size) != static_cast<ssize_t>(size) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

} // namespace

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

    CWindComponent fields;
    fields.stream = AsFile(data, size);
    if (fields.stream) {
        fields.UnpackWaveData();
        fields.CloseFile();
        for (int i = 0; i < fields.bitmapCount; ++i) {
            const FieldQuery query(fields.bitmapRecords[i]);
            for (double lat = -90; lat <= 90; lat += 15)
                for (double lon = -540; lon <= 540; lon += 7.5) {
                    double value = 0;
                    if (query.ValueAt(lat, lon, &value))
                        sum += value;
                    sum += fields.ScattsTime(fields.bitmapRecords[i], lat, lon);
                }
        }
    }
    return sum == 1.2345 ? 1 : 0;
}
