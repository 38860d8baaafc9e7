// The rows of the AIS list window ("AIS Summary") worked out from the target
// table, without a window: the list control shows them as they come.
//
// Rows come in two passes over the used part of the table (slot order, that
// is the order of first contact): first the targets heard less than 6 whole
// minutes ago, then those heard longer ago. Base stations are left out.
#pragma once

#include "AIS.h"

#include <array>
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

struct AisListColumn {
    const char* heading;
    int width;          // pixels: the least the column is given
    const char* widest; // the widest content it shows, which it is sized to
};
constexpr int kAisListColumns = 11;
// "MSSI", "Ship Name", "Lat", "Lon", "1st Contact", "First Lat", "First Lon",
// "Last Ctct", "COG", "SOG", "Destination", all left-aligned.
extern const std::array<AisListColumn, kAisListColumns> kAisListColumnTable;

struct AisListRow {
    // The target as it was when the rows were worked out. The cells are
    // made from it when the list shows them (AisListCell), so a list of 300
    // targets formats only the rows in sight.
    CAIS::AISLog target{};
    // Text colour; every row's background is black.
    unsigned char red = 0, green = 0, blue = 0;
    int slot = 0; // the target's slot in the table

    // The two rows show the same cells in the same colour.
    bool operator==(const AisListRow& other) const;
    bool operator!=(const AisListRow& other) const { return !(*this == other); }
};

// The text of a row's cell in column 0 to kAisListColumns - 1 (empty beyond).
wxString AisListCell(const AisListRow& row, int column);

// The rows for the first `slots` entries of targets (at most CAIS::kTargets;
// the walk also ends at the first slot with MMSI 0), ages taken at now.
// Recent targets are red when moving (sog > 0), green otherwise; older ones
// (255, 255, 222).
std::vector<AisListRow> AisListRows(const CAIS::AISLog* targets, int slots, const wxDateTime& now);

// Whole minutes since the target was last heard (truncated toward zero).
long AisAgeMinutes(const CAIS::AISLog& target, const wxDateTime& now);

// A slot filled by a base station report (named "Base Station").
bool IsBaseStation(const CAIS::AISLog& target);

// The name a target is shown by: its name, or "%i" of its MMSI when the name
// is empty or blanks only (a type-5 message without a name).
wxString AisDisplayName(const wxString& name, int mmsi);

// A position in 1/10000 minute as "%i %02.1f" of whole degrees and minutes,
// both keeping the sign: -18300000 gives "-30 -30.0".
wxString AisDegreesMinutes(int position);

// A contact time as "%i/%i %02i:%02i": day, month 1-12, hour, minute (local).
wxString AisContactTime(const wxDateTime& time);
