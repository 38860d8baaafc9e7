// Why a message of a GRIB file was skipped, and the count of each reason
// over one reading of a file, so that the user can be told afterwards (the
// texts on standard error reach no one in a windowed program).
#pragma once

#include <array>

#include <wx/string.h>

enum class SkipReason {
    ComplexPacking,     // complex (second-order) packing
    SphericalHarmonics, // spherical harmonic coefficients
    GridTypeUnknown,    // a grid type the reader does not understand
    NotLatLon,          // a projected grid: nothing to place on the chart
    QuasiRegular,       // rows of different lengths
    Rotated,            // a rotated latitude/longitude grid
    NoGridDescription,  // a catalogued grid without its description
    Edition0,           // GRIB edition 0
    PredefinedBitMap,   // a bit map by catalogue number
    TooWide,            // packed values wider than 32 bits
    SectionLengths,     // sections that do not fit the message
    BitMapShort,        // a bit map shorter than the grid
    TooFewValues,       // fewer packed values than grid points
    GridTooLarge,       // more points than the reader builds
    BadDate,            // a reference date that does not exist
};
constexpr int kSkipReasonCount = static_cast<int>(SkipReason::BadDate) + 1;

// A few words on a reason for the user: "complex packing", ...
wxString SkipReasonText(SkipReason reason);

// The messages met while reading a file and the reasons any were skipped.
class SkippedMessages {
public:
    // Counts a message found (skipped or not).
    void Found() { ++found; }
    // Counts a skipped message under its reason.
    void Skip(SkipReason reason) { ++counts[static_cast<size_t>(reason)]; }
    void Clear() { *this = SkippedMessages(); }

    int FoundCount() const { return found; }
    int Count(SkipReason reason) const { return counts[static_cast<size_t>(reason)]; }
    int Total() const;

    // What to tell the user after reading the file called fileName, e.g.
    // "gfs.grb: 3 of 102 messages skipped (complex packing)"; with several
    // reasons each is counted: "(2 complex packing, 1 rotated grid)".
    // Empty when nothing was skipped.
    wxString Summary(const wxString& fileName) const;
    // The same without the file's name: "3 of 102 messages skipped (complex
    // packing)".
    wxString Counts() const;

private:
    int found = 0;
    std::array<int, kSkipReasonCount> counts{};
};
