/*
 * Turns an elevation look-up into what the soundings layer and the 3D depth profile draw, placing
 * each chart pixel with ChartGeom::PixToPos. Soundings walks a 30 x 20 pixel grid and keeps the
 * depths. DepthProfileLayout walks chart rows 4 pixels apart and draws each as a polyline shifted
 * sideways and downwards, so the rows stack into a slanted view. The two Lookup functions build
 * each layout's look-up over the columns that layout walks.
 */
#include "DepthFeatures.h"

#include "TextFormat.h"

namespace chart {

namespace {

// The chart columns each layer looks up in: the soundings every 30 pixels
// from the left one, the profile every 2 pixels.
constexpr int kSoundingsLeft = -640, kSoundingsRight = 639;
constexpr int kProfileLeft = -440, kProfileRight = 639;

} // namespace

std::vector<ChartText> Soundings(const ChartGeom& geom, const ElevationLookup& elevation)
{
    std::vector<ChartText> texts;
    if (!elevation)
        return texts;
    for (int x = kSoundingsLeft; x <= kSoundingsRight; x += 30) {
        for (int y = -480; y <= 479; y += 20) {
            float lat = 0, lon = 0;
            geom.PixToPos({x, y}, &lat, &lon);
            const int e = elevation(lat, lon);
            // Only depths below sea level are written, so land and an elevation of exactly 0 give
            // no text.
            if (e < 0)
                texts.push_back({x, y, Printf("%i", e)});
        }
    }
    return texts;
}

ElevationLookup SoundingsLookup(const ChartGeom& geom, const ElevationFile* grid)
{
    return GridLookup(grid, geom, kSoundingsLeft, kSoundingsRight);
}

namespace {

// The own vessel in the profile: a mast of two vertical lines from the
// profile point up to the yard, and a yard of two lines 40 pixels wide.
void AddMast(DepthProfile& profile, int x, int y, int top)
{
    profile.lines.push_back({{x, y}, {x, top - 25}, ProfilePen::Red});
    profile.lines.push_back({{x - 1, y}, {x - 1, top - 26}, ProfilePen::Red});
    profile.lines.push_back({{x - 20, top - 25}, {x + 20, top - 25}, ProfilePen::Red});
    profile.lines.push_back({{x - 20, top - 26}, {x + 20, top - 26}, ProfilePen::Red});
}

} // namespace

DepthProfile DepthProfileLayout(const ChartGeom& geom, ChartPoint own, ProfileSide side,
                                const ElevationLookup& elevation)
{
    DepthProfile profile;
    const float s = geom.scale;
    if (elevation) {
        const bool left = side == ProfileSide::Left;
        // The left side starts at -190 and moves 4 pixels right each row, ending after 318 (128
        // rows, yc -200..308). The right side starts at 220 and moves 4 left, ending after -188
        // (103 rows, yc -200..208).
        const int rowStep = left ? 4 : -4;
        int px = left ? -190 : 220;
        int py = 10;
        for (int yc = -200; px > -191 && px < 321; yc += 4, px += rowStep) {
            // Each later chart row is drawn 4 pixels lower in the window.
            py += 4;
            ChartPoint previous{};
            int i = 0;
            for (int xc = kProfileLeft; xc <= kProfileRight; xc += 2, i += 2) {
                float lat = 0, lon = 0;
                geom.PixToPos({xc, yc}, &lat, &lon);
                const int e = elevation(lat, lon);
                // The 9000 offset keeps depths down to -9000 non-negative. Above scale 1 it is
                // divided by 40 * s / 3: at scale 5, sea level gives 9000 / 66.7 = 135 pixels,
                // against 225 at scale 1 or below.
                int h = e + 9000;
                if (s > 1)
                    h = static_cast<int>(static_cast<float>(h) / ((s / 3) * 40));
                else
                    h = h / 40;
                const ChartPoint point{px + i, py - h + 200};
                // The first column only sets the starting point. Each segment takes its pen from
                // the elevation at its right end: brown for land or sea level, blue below.
                if (i > 0)
                    profile.lines.push_back(
                        {previous, point, e >= 0 ? ProfilePen::Brown : ProfilePen::Blue});
                // Integer division truncates toward zero, so own.x of -1, 0 and 1 all match column
                // 0. The mast's top is py, 25 pixels above the row's baseline.
                if (xc / 2 == own.x / 2 && yc / 4 == own.y / 4)
                    AddMast(profile, px + i, point.y, py);
                previous = point;
            }
        }
    }
    // The scale bar appears only at exactly scale 5.
    if (s == 5.0f) {
        profile.rects.push_back({10, 10, 120, 20, ProfilePen::Green});
        profile.lines.push_back({{10, 11}, {130, 11}, ProfilePen::Green});
        profile.lines.push_back({{10, 12}, {130, 12}, ProfilePen::Green});
        profile.texts.push_back({15, 15, "300 Miles"});
    }
    return profile;
}

ElevationLookup ProfileLookup(const ChartGeom& geom, const ElevationFile* grid)
{
    return GridLookup(grid, geom, kProfileLeft, kProfileRight);
}

} // namespace chart
