/*
 * Builds the rows of the AIS list from the target table, then formats each cell when the list asks
 * for it. AisListRows walks the used slots twice: recent targets first, older ones after, base
 * stations skipped. Each row gets its slot and a text colour. AisListCell later turns the row's
 * stored copy of the target into the text of one column, using the formatting helpers below.
 * operator== compares just what the cells and colour show, contact times to the minute, so rows
 * that compare equal are drawn alike.
 */
#include "AISList.h"

// Entry n describes column n, the same numbering as the cases of AisListCell.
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

// The colour is left black (0, 0, 0) here; AisListRows sets it.
AisListRow RowOf(const CAIS::AISLog& t, int slot)
{
    AisListRow row;
    row.target = t;
    row.slot = slot;
    return row;
}

// Contact times are shown to the minute; local time differs from UTC by
// whole minutes, so the same minute since the epoch is the same text.
bool SameMinute(const wxDateTime& a, const wxDateTime& b)
{
    // An invalid time (never heard) equals only another invalid time, so a target that gains a
    // contact time counts as changed.
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid();
    const long long minute = 60 * 1000;
    const long long ma = a.GetValue().GetValue(), mb = b.GetValue().GetValue();
    // Floor division, so times before the epoch fall in the right minute. Both -1 ms
    // ((-1-59999)/60000) and -60000 ms give minute -1, and -60001 gives -2.
    return (ma >= 0 ? ma / minute : (ma - minute + 1) / minute) ==
           (mb >= 0 ? mb / minute : (mb - minute + 1) / minute);
}

} // namespace

bool AisListRow::operator==(const AisListRow& other) const
{
    const CAIS::AISLog &a = target, &b = other.target;
    // The slot is not compared, so the same fields in another slot count as the same row.
    return red == other.red && green == other.green && blue == other.blue && a.mmsi == b.mmsi &&
           a.lat == b.lat && a.lon == b.lon && a.firstLat == b.firstLat &&
           a.firstLon == b.firstLon && a.cog == b.cog && a.sog == b.sog && a.name == b.name &&
           a.destination == b.destination && SameMinute(a.firstSeen, b.firstSeen) &&
           SameMinute(a.lastSeen, b.lastSeen);
}

wxString AisListCell(const AisListRow& row, int column)
{
    const CAIS::AISLog& t = row.target;
    switch (column) {
    case 0:
        return wxString::Format("%i", t.mmsi);
    case 1:
        return AisDisplayName(t.name, t.mmsi);
    case 2:
        return AisDegreesMinutes(t.lat);
    case 3:
        return AisDegreesMinutes(t.lon);
    case 4:
        return AisContactTime(t.firstSeen);
    case 5:
        return AisDegreesMinutes(t.firstLat);
    case 6:
        return AisDegreesMinutes(t.firstLon);
    case 7:
        return AisContactTime(t.lastSeen);
    case 8:
        // cog is in tenths of a degree: 2345 shows "234.5"; sog likewise in tenths of a knot.
        return wxString::Format("%3.1f", t.cog / 10.0f);
    case 9:
        return wxString::Format("%3.1f", t.sog / 10.0f);
    case 10:
        return t.destination;
    default:
        return wxString();
    }
}

long AisAgeMinutes(const CAIS::AISLog& target, const wxDateTime& now)
{
    if (!target.lastSeen.IsValid() || !now.IsValid())
        return 1L << 30; // never heard: as old as can be
    // GetMinutes truncates: 5 min 59 s gives 5, still recent.
    return (now - target.lastSeen).GetMinutes();
}

wxString AisDisplayName(const wxString& name, int mmsi)
{
    // No non-blank character (empty included) falls back to the MMSI digits.
    if (name.find_first_not_of(" ") == wxString::npos)
        return wxString::Format("%i", mmsi);
    return name;
}

wxString AisDegreesMinutes(int position)
{
    // Integer division truncates toward zero, so both parts keep the sign. 30300000 is 50.5
    // degrees, giving "50 30.0".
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
    // Tm months run 0 to 11.
    return wxString::Format("%i/%i %02i:%02i", local.mday, local.mon + 1, local.hour, local.min);
}

std::vector<AisListRow> AisListRows(const CAIS::AISLog* targets, int slots, const wxDateTime& now)
{
    if (slots > CAIS::kTargets)
        slots = CAIS::kTargets;
    int used = 0;
    // The walk stops at the first empty slot; filled slots after it are never listed.
    while (used < slots && targets[used].mmsi != 0)
        ++used;
    std::vector<AisListRow> rows;
    for (int i = 0; i < used; ++i) {
        const CAIS::AISLog& t = targets[i];
        // Recent pass: ages 0 to 5 minutes.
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
        // Older pass: ages 6 and up, the complement of the first pass, so each listed target
        // appears once.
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
