// Expands a bzip2 file into a plain file before it is read as GRIB.
#pragma once

#include <cstdio>

#include <bzlib.h>
#include <wx/string.h>

class CBZip
{
public:
    CBZip() = default;
    virtual ~CBZip();
    CBZip(const CBZip&) = delete;
    CBZip& operator=(const CBZip&) = delete;

    // Expands every bzip2 stream of the source, one after another, into the
    // destination (created or truncated). Returns 1 when the whole source
    // was expanded and written, 0 when a file cannot be opened, the data is
    // damaged or cut short, or a write fails; what was expanded before the
    // failure stays in the destination.
    int Decompress(const wxString& source, const wxString& destination);

private:
    void Close();

    FILE* input = nullptr;     // the compressed file
    BZFILE* bzFile = nullptr;  // libbz2's handle on it, one stream at a time
    FILE* output = nullptr;    // the expanded file
};
