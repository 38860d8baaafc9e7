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
                         NavLink& link, char* buffer, size_t bufferSize,
                         const std::function<bool()>& pauseBeforeConnect)
{
    GpsTickResult result;
    const GpsSource source = GpsSourceOf(gpsPort);
    ++gpsTick;

    // Only a link that was connected can be lost.
    if (gpsConnected && link.Lost()) {
        result.connectionLost = true;
        gpsConnected = false;
        link.Close();
        gps.fixValid = false;
    }

    if (source == GpsSource::Tcp && !gpsConnected) {
        // A pause refused inside another exchange's wait leaves the connect
        // to a later tick. One that ran let the windows work: the user may
        // have switched the source meanwhile, or a tick run from there may
        // have connected already.
        const bool paused = !pauseBeforeConnect || pauseBeforeConnect();
        if (!paused || GpsSourceOf(gpsPort) != GpsSource::Tcp) {
            gps.fixValid = false;
            return result;
        }
        if (!gpsConnected) {
            // The look-up and the connect let events run as well: a server
            // the user has switched away from meanwhile is let go, and a
            // later tick follows the source chosen now.
            const wxString host = gpsHost, portText = gpsIpPort;
            unsigned short port = PortFromText(portText);
            if (port == 0 || !link.Connect(host, port)) {
                gps.fixValid = false;
                return result;
            }
            if (GpsSourceOf(gpsPort) != GpsSource::Tcp || gpsHost != host ||
                gpsIpPort != portText) {
                link.Close();
                gps.fixValid = false;
                return result;
            }
            gpsConnected = true;
        }
    }

    // A port that is not open is tried again on the first tick of a cycle,
    // after the receiver's pause (refused inside another exchange's wait,
    // and the try with it: a later cycle tries).
    if (source == GpsSource::Serial)
        gps.ReadGps(gpsTick == 1);
    else if (source == GpsSource::Tcp)
        ReadLinkWaiting(link, buffer, bufferSize, gps.nmeaText);

    if (gpsTick >= kGpsTicksPerCycle) {
        gpsTick = 0;
        if (source != GpsSource::None)
            gps.DecodeGPS();
        result.passViewTick = gps.fixValid;
    } else {
        result.passViewTick = true;
    }
    return result;
}
