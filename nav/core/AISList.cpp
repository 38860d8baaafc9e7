#include "AISList.h"

const std::array<AisListColumn, kAisListColumns> kAisListColumnTable = {{
    // Names and destinations have 20 characters; positions, times and
    // speeds their longest forms.
    {"MSSI", 60, "999999999"},
    {"Ship Name", 100, "ADVENTURE HORNBLOWER"},
    {"Lat", 80, "-89 -59.9"},
    {"Lon", 80, "-179 -59.9"},
    {"1st Contact", 80, "28/12 23:59"},
    {"First Lat", 80, "-89 -59.9"},
    {"First Lon", 80, "-179 -59.9"},
    {"Last Ctct", 80, "28/12 23:59"},
    {"COG", 60, "409.5"},
    {"SOG", 60, "102.3"},
    {"Destination", 100, "ADVENTURE HORNBLOWER"},
}};

bool IsBaseStation(const CAIS::AISLog& t)
{
    // Made once: the chart asks this of every target on every paint, and a
    // comparison with a C string converts it anew each time.
    static const wxString kBaseStation("Base Station");
    return t.name == kBaseStation;
}

namespace {

AisListRow RowOf(const CAIS::AISLog& t, int slot)
{
    AisListRow row;
    row.slot = slot;
    row.cells[0] = wxString::Format("%i", t.mmsi);
    row.cells[1] = AisDisplayName(t.name, t.mmsi);
    row.cells[2] = AisDegreesMinutes(t.lat);
    row.cells[3] = AisDegreesMinutes(t.lon);
    row.cells[4] = AisContactTime(t.firstSeen);
    row.cells[5] = AisDegreesMinutes(t.firstLat);
    row.cells[6] = AisDegreesMinutes(t.firstLon);
    row.cells[7] = AisContactTime(t.lastSeen);
    row.cells[8] = wxString::Format("%3.1f", t.cog / 10.0f);
    row.cells[9] = wxString::Format("%3.1f", t.sog / 10.0f);
    row.cells[10] = t.destination;
    return row;
}

} // namespace

long AisAgeMinutes(const CAIS::AISLog& target, const wxDateTime& now)
{
    if (!target.lastSeen.IsValid() || !now.IsValid())
        return 1L << 30; // never heard: as old as can be
    return (now - target.lastSeen).GetMinutes();
}

wxString AisDisplayName(const wxString& name, int mmsi)
{
    if (name.find_first_not_of(" ") == wxString::npos)
        return wxString::Format("%i", mmsi);
    return name;
}

wxString AisDegreesMinutes(int position)
{
    const int degrees = position / 600000;
    const float minutes = (position / 600000.0f - degrees) * 60;
    return wxString::Format("%i %02.1f", degrees, minutes);
}

wxString AisContactTime(const wxDateTime& time)
{
    if (!time.IsValid())
        return wxString();
    // One conversion to local time for the four fields.
    const wxDateTime::Tm local = time.GetTm();
    return wxString::Format("%i/%i %02i:%02i", local.mday, local.mon + 1, local.hour, local.min);
}

std::vector<AisListRow> AisListRows(const CAIS::AISLog* targets, int slots, const wxDateTime& now)
{
    if (slots > CAIS::kTargets)
        slots = CAIS::kTargets;
    int used = 0;
    while (used < slots && targets[used].mmsi != 0)
        ++used;
    std::vector<AisListRow> rows;
    for (int i = 0; i < used; ++i) {
        const CAIS::AISLog& t = targets[i];
        if (IsBaseStation(t) || AisAgeMinutes(t, now) >= 6)
            continue;
        AisListRow row = RowOf(t, i);
        if (t.sog > 0)
            row.red = 255;
        else
            row.green = 255;
        rows.push_back(row);
    }
    for (int i = 0; i < used; ++i) {
        const CAIS::AISLog& t = targets[i];
        if (IsBaseStation(t) || AisAgeMinutes(t, now) <= 5)
            continue;
        AisListRow row = RowOf(t, i);
        row.red = 255;
        row.green = 255;
        row.blue = 222;
        rows.push_back(row);
    }
    return rows;
}
