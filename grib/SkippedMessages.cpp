#include "SkippedMessages.h"

wxString SkipReasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::ComplexPacking:
        return "complex packing";
    case SkipReason::SphericalHarmonics:
        return "spherical harmonics";
    case SkipReason::GridTypeUnknown:
        return "grid type not understood";
    case SkipReason::NotLatLon:
        return "not a latitude/longitude grid";
    case SkipReason::QuasiRegular:
        return "quasi-regular grid";
    case SkipReason::Rotated:
        return "rotated grid";
    case SkipReason::NoGridDescription:
        return "no grid description";
    case SkipReason::Edition0:
        return "GRIB edition 0";
    case SkipReason::PredefinedBitMap:
        return "predefined bit map";
    case SkipReason::TooWide:
        return "values wider than 32 bits";
    case SkipReason::SectionLengths:
        return "section lengths do not fit";
    case SkipReason::BitMapShort:
        return "bit map shorter than the grid";
    case SkipReason::TooFewValues:
        return "fewer values than grid points";
    case SkipReason::GridTooLarge:
        return "grid too large";
    case SkipReason::BadDate:
        return "invalid date";
    }
    return "unknown";
}

int SkippedMessages::Total() const
{
    int total = 0;
    for (int count : counts)
        total += count;
    return total;
}

wxString SkippedMessages::Summary(const wxString& fileName) const
{
    const wxString counts = Counts();
    return counts.empty() ? counts : fileName + ": " + counts;
}

wxString SkippedMessages::Counts() const
{
    const int total = Total();
    if (total == 0)
        return wxString();
    wxString reasons;
    int kinds = 0;
    for (int count : counts)
        kinds += count > 0;
    for (int r = 0; r < kSkipReasonCount; ++r) {
        const int count = counts[static_cast<size_t>(r)];
        if (count == 0)
            continue;
        if (!reasons.empty())
            reasons += ", ";
        if (kinds > 1)
            reasons += wxString::Format("%d ", count);
        reasons += SkipReasonText(static_cast<SkipReason>(r));
    }
    return wxString::Format("%d of %d %s skipped (%s)", total, found,
                            found == 1 ? "message" : "messages", reasons);
}
