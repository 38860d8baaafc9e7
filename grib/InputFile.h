// Opening a file the user named for reading as GRIB or bzip2 data.
#pragma once

#include <cstdio>

#include <wx/string.h>

// Opens path for reading when it is a regular file; nullptr otherwise. A
// FIFO, a device such as /dev/zero or a folder is refused without waiting:
// the open does not block on a FIFO that nobody writes, and nothing is read
// from a source that never ends.
std::FILE* OpenInputFile(const wxString& path);
