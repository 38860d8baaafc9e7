#pragma once
// Where the time of a chart paint goes, and the stopwatch that measures it.
#include <chrono>

namespace chart {

// Milliseconds of the last paint (the chart benchmark prints them). Each paint
// starts them from 0; work done between paints (a map command's resampling)
// adds to the figures of the paint before.
struct PaintTimes {
    double sampling = 0;   // the field sampled into the raster
    double contouring = 0; // contour levels and lines drawn into the raster
    double barbs = 0;      // the wind barbs
    double conversion = 0; // the raster made ready to draw and scaled
    double blit = 0;       // the raster and the kept chart copied
    double chart = 0;      // the kept chart below the AIS targets drawn anew
    double ais = 0;        // the AIS targets drawn over the kept chart
    double total = 0;      // the whole paint
    // What the paint drew anew, rather than copied from the paint before.
    bool chartDrawn = false;
    bool aisDrawn = false;
};

// Adds the time from its making to its end to a figure, in milliseconds.
class Stopwatch {
public:
    explicit Stopwatch(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~Stopwatch()
    {
        total_ +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                .count();
    }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace chart
