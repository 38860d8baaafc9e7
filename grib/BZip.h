// Expands a bzip2 file into a plain file before it is read as GRIB.
#pragma once

#include <cstdint>
#include <cstdio>

#include <bzlib.h>
#include <wx/string.h>

#include "LoadProgress.h"

// The most a file may expand to: far beyond any GRIB file a sailor is sent,
// and a bound on the disk a few kilobytes made to expand without end can take.
constexpr std::uint64_t kMaxExpandedOctets = std::uint64_t(1) << 30;

// Why an expansion failed.
enum class BZipFailure { None, CannotOpen, Damaged, TooLarge, Cancelled, WriteFailed };

class CBZip {
public:
    CBZip() = default;
    virtual ~CBZip();
    CBZip(const CBZip&) = delete;
    CBZip& operator=(const CBZip&) = delete;

    // Expands every bzip2 stream of the source, one after another, into the
    // destination (created or truncated). Returns 1 when the whole source
    // was expanded and written, 0 when a file cannot be opened, the data is
    // damaged or cut short, the expansion would pass kMaxExpandedOctets,
    // progress answers false, or a write fails (failure says which); what
    // was expanded before the failure stays in the destination. progress,
    // when given, is asked after each piece with the source octets read.
    int Decompress(const wxString& source, const wxString& destination,
                   const LoadProgress& progress = LoadProgress());

    BZipFailure failure = BZipFailure::None; // of the last Decompress
    std::uint64_t expandedOctets = 0;        // written by the last Decompress
    int writeError = 0; // errno of the write that failed (WriteFailed), as ENOSPC

    // What to tell the user when the expansion of source into destination
    // failed to write (WriteFailed): that the disk is full, where it is,
    // and what to do; or, for another error, what the system says of it.
    wxString WriteFailureText(const wxString& source, const wxString& destination) const;

private:
    void Close();

    FILE* input = nullptr;    // the compressed file
    BZFILE* bzFile = nullptr; // libbz2's handle on it, one stream at a time
    FILE* output = nullptr;   // the expanded file
};
