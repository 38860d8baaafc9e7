// Dead reckoning for the chart view's one-second tick: the own vessel's run
// and each AIS target's run for n ticks of 4 minutes, and the close-approach
// test between the two predictions. Plain functions returning chart points;
// the view draws what they return.
//
// The AIS "not available" codes (speed 1023, course 3600 and above,
// positions beyond 180/90 degrees) stay in the target table as received, but
// a target carrying one of them is neither dead-reckoned nor tested.
#pragma once

#include "AIS.h"
#include "AISList.h"
#include "ChartGeometry.h"

#include <vector>
#include <wx/datetime.h>

// Each tick of the view's 15-tick cycle stands for 4 minutes of run.
const long long kTickRunSeconds = 240;
// A speed at or below this (knots) does not move: no line, no test.
const double kStillSpeed = 0.05;
// Predictions nearer than this (nautical miles) are a close approach.
const double kCloseApproachMiles = 0.5;
// Runs this long or longer (nautical miles) are not drawn.
const double kLongestRunMiles = 300;
// Targets heard within this many whole minutes are dead-reckoned.
const int kRecentMinutes = 5;

// The pen of a run by its speed in knots: above 14 red, above 8 magenta,
// else blue.
enum class TrackPen { Blue, Magenta, Red };
TrackPen TrackPenFor(double knots);

bool AisSpeedAvailable(int sog);             // 1/10 knot; 1023 is "not available"
bool AisCourseAvailable(int cog);            // 1/10 degree; 3600 and above are not
bool AisPositionAvailable(int lat, int lon); // 1/10000 minute; 91/181 degrees are not

// Heard within kRecentMinutes whole minutes (5 min 59 s counts as 5), or a
// base station at any age.
bool AisTrackedNow(const CAIS::AISLog& target, const wxDateTime& now);

// The own vessel's run for one tick (what AdvancePosition draws).
struct OwnRun {
    // The predicted position, to be kept by the view for the targets' test;
    // the present position when the vessel does not move.
    float predLat = 0;
    float predLon = 0;
    bool drawLine = false;
    chart::ChartLine line; // present position to prediction, the short way
    TrackPen pen = TrackPen::Blue;
};

// ticks: the tick count of the cycle, 1 to 15. The line is drawn when the
// vessel moves, the run is shorter than kLongestRunMiles, its end is not
// the chart centre and, taken the short way round (ChartGeom::Segment), it
// does not pass the chart's edge: such a run is left out, never drawn
// across the chart. The same holds for the targets' runs.
OwnRun AdvanceOwnVessel(const chart::ChartGeom& geom, double ownLat, double ownLon, double course,
                        double speed, int ticks);

// One AIS target's run for one tick (what AdvanceAIS draws for it).
struct TargetRun {
    int slot = 0;
    bool drawLine = false;
    chart::ChartLine line; // target's position to its prediction, the short way
    TrackPen pen = TrackPen::Blue;
    // The predictions are nearer than kCloseApproachMiles: rings of 60 and 30
    // pixels around `predicted`, and a mark at the own vessel's position.
    bool closeApproach = false;
    chart::ChartPoint predicted;
};

struct TargetRuns {
    std::vector<TargetRun> runs; // the moving targets, in slot order
    bool anyClose = false;
    // The own vessel's present position, where a close approach is marked
    // (a ring of 30 pixels and a cross).
    chart::ChartPoint ownMark;
};

// The runs of the targets in slots 0 to slots - 1 (up to the first free
// slot) that are tracked now and move, tested against the own vessel's
// prediction of the same tick.
TargetRuns AdvanceTargets(const chart::ChartGeom& geom, const CAIS::AISLog* targets, int slots,
                          float ownPredLat, float ownPredLon, double ownLat, double ownLon,
                          int ticks, const wxDateTime& now);

// True when the two positions (degrees) are nearer than kCloseApproachMiles.
bool IsCloseApproach(double lat1, double lon1, double lat2, double lon2);
