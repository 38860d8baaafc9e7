// Fuzz target for the fleet report reader and the report's page layout: the
// input is taken as the bytes of a report file.
#include "ReportPages.h"
#include "Yotreps.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A few rows reach every path; long inputs only repeat them.
    if (size > 16384)
        size = 16384;
    const wxString text(reinterpret_cast<const char*>(data), wxConvISO8859_1, size);
    static CYotreps* store = new CYotreps; // 4000 entries: kept across inputs
    store->ParseData(text);
    for (int i = 0; i < store->count; ++i)
        if (!store->times[i].IsValid())
            __builtin_trap();
    ReportPages(text, 1 + static_cast<int>(size % 60));
    return 0;
}
