// Fuzz target for the NMEA sentence decoding and the AIS decoder: the input
// is taken as a received stream, decoded as a GPS batch and, split into
// lines, fed to the AIS receiver.
#include "AIS.h"
#include "Gpsi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The decoders work sentence by sentence; a few KB reach every path and
    // keep the runs fast.
    if (size > 8192)
        size = 8192;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CGpsi gps;
    gps.nmeaText = bytes;
    gps.DecodeGPS();
    NmeaCheckSum("GP", bytes.data(), bytes.size());

    static CAIS* ais = new CAIS; // kept across inputs: the table fills up
    const wxDateTime now(1, wxDateTime::Jan, 2026, 0, 0,
                         static_cast<wxDateTime::wxDateTime_t>(size % 60));
    ais->receivedText += wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    std::vector<wxString> lines;
    TakeReceivedLines(ais->receivedText, lines);
    for (const wxString& line : lines)
        ais->Process(line, now);
    int count = 0;
    ais->DecodeAISSentence(wxString(bytes.data(), wxConvISO8859_1, bytes.size()), &count);
    if (size > 0 && data[0] == 'C')
        ais->ClearAIS();
    return 0;
}
