/*
 * Builds the text line of a GRIB request from a position, two dialog entries and product flags,
 * and reads a port number from text.
 */
#include "GribRequest.h"

#include <algorithm>
#include <cmath>

const char* const kGribServiceSmtpHost = "smtp.grib-service.invalid";
const char* const kGribServiceRobotAddress = "request@grib-service.invalid";

wxString RequestWord(const wxString& entry) { return entry.BeforeFirst(' '); }

namespace {

// Whole degrees toward zero, kept within int range for any input.
int WholeDegrees(double value)
{
    // NaN or infinity gives 0, and the clamp keeps the cast to int defined, so 1e9 becomes
    // 1000000.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(value, -1.0e6, 1.0e6)));
}

} // namespace

wxString BuildRequestLine(double latitude, double longitude, const wxString& radius,
                          const wxString& fileType, bool wind, bool waves, bool pres, bool precip)
{
    const int lat = WholeDegrees(latitude);
    const int lon = WholeDegrees(longitude);
    wxString products;
    if (wind)
        products += "Wind,";
    if (waves)
        products += "Waves,";
    if (pres)
        products += "Pres,";
    if (precip)
        products += "Precip,";
    // For example, latitude -33.9 and longitude 151.2 with "600 Miles", "3day Forecast" and wind
    // only give "33S:151E:600 3day Wind,", trailing comma included.
    return wxString::Format("%i%c:%i%c:%s %s %s", std::abs(lat), lat < 0 ? 'S' : 'N', std::abs(lon),
                            lon < 0 ? 'W' : 'E', RequestWord(radius), RequestWord(fileType),
                            products);
}

int LeadingPortNumber(const wxString& text)
{
    int value = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c < '0' || c > '9')
            break;
        // Digits are read up to the first non-digit and the value saturates at 99999, so "8080x"
        // gives 8080 and empty text gives 0.
        value = std::min(99999, value * 10 + static_cast<int>(c.GetValue() - '0'));
    }
    return value;
}
