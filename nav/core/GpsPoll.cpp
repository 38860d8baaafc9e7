#include "GpsPoll.h"

GpsSource GpsSourceOf(const wxString& gpsPort)
{
    if (gpsPort == "NONE" || gpsPort == "Orlasight USB")
        return GpsSource::None;
    if (gpsPort == "TCP/IP")
        return GpsSource::Tcp;
    return GpsSource::Serial;
}

std::vector<wxString> GpsPortChoices()
{
    std::vector<wxString> choices = {"NONE", "TCP/IP"};
    for (int i = 1; i <= 36; ++i)
        choices.push_back(wxString::Format("COM%d", i));
    return choices;
}

int GpsPortChoiceIndex(const wxString& comPort)
{
    const std::vector<wxString> choices = GpsPortChoices();
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == comPort)
            return static_cast<int>(i);
    return 0;
}

GpsTickResult RunGpsTick(const wxString& gpsPort, const wxString& gpsHost,
                         const wxString& gpsIpPort, int& gpsTick, bool& gpsConnected, CGpsi& gps,
                         NavLink& link, char* buffer, size_t bufferSize)
{
    GpsTickResult result;
    const GpsSource source = GpsSourceOf(gpsPort);
    ++gpsTick;

    // Only a link that was connected can be lost; the next step tries again
    // at once.
    if (gpsConnected && link.Lost()) {
        result.connectionLost = true;
        gpsConnected = false;
        link.Close();
        gps.fixValid = false;
    }

    if (source == GpsSource::Tcp && !gpsConnected) {
        gpsConnected = link.KeepConnecting(gpsHost, PortFromText(gpsIpPort));
        if (!gpsConnected)
            gps.fixValid = false;
    }

    // A port that is not open is tried again on the first tick of a cycle.
    if (source == GpsSource::Serial)
        gps.ReadGps(gpsTick == 1);
    else if (source == GpsSource::Tcp && gpsConnected)
        ReadLinkWaiting(link, buffer, bufferSize, gps.nmeaText);

    // A server not reached gives no fix, whatever text came before.
    if (gpsTick >= kGpsTicksPerCycle) {
        gpsTick = 0;
        if (source == GpsSource::Serial || (source == GpsSource::Tcp && gpsConnected))
            gps.DecodeGPS();
    }
    return result;
}
