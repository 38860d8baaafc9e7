#pragma once
// Time labels of the loaded records, the items they give the record combo
// box, and stepping through them. Plain wxBase: no window needed.
#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

#include "WaveData.h"

// Most records of one list that get a label.
constexpr int kLabelledRecordLimit = 300;

// "%b-%d %H:00" of a field's instant in the computer's local time zone.
// validTime is the instant itself (worked out in UTC from the message); the
// local offset of that instant (not of the moment of loading) decides the
// hour, which keeps labels right across a daylight-saving change. Empty for
// an invalid time.
wxString MakeRecordLabel(const wxDateTime& validTime);

struct RecordLabel {
    wxString text;
    int recordIndex = 0; // index of the record in its list
    bool listed = true;  // offered in the combo box (scatterometer times are not)
};

struct RecordLabels {
    std::vector<RecordLabel> vector; // one per first component or wave direction
    std::vector<RecordLabel> bitmap; // one per scalar record
};

// True for the vector parameters that get a label: the first component of a
// pair (33, 49, 190), and the wave directions (101, 104, 107, 109).
bool IsLabelledVectorParameter(double parameter);

// Labels of the sorted lists; only the first count records of a list, and
// at most kLabelledRecordLimit of them, are looked at.
RecordLabels MakeRecordLabels(const vectorData& vectors, int vectorCount, const bitmapData& bitmaps,
                              int bitmapCount);

// The texts the combo box receives after a load when it already holds
// itemsPresent items: vector labels first, then scalar labels, each only
// while the combo box holds no more items than the label's record index.
// After a fresh load that gives one item per step of the longer list.
std::vector<wxString> NewComboItems(const RecordLabels& labels, size_t itemsPresent);

// The record after / before current; Next stops at the last label of the
// longer list, Previous at 0.
int NextRecord(int current, int vectorLabelCount, int bitmapLabelCount);
int PreviousRecord(int current);
// The record the animation shows after current: back to 0 from the last
// label of either list (so it turns back at the shorter list's end, whose
// records are the last ones both lists can show), else one further while
// either list has one.
int AnimationNextRecord(int current, int vectorLabelCount, int bitmapLabelCount);
