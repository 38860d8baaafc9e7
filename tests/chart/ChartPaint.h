// Painting a chart view into a bitmap and probing its pixels, for the tests
// of the chart's layers.
#pragma once

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ChartView.h"

namespace charttest {

struct Colour {
    int r, g, b;
};

inline ::testing::AssertionResult IsColour(const wxImage& img, int x, int y, Colour c)
{
    const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
    if (r == c.r && g == c.g && b == c.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is (" << r << "," << g << "," << b << "), expected ("
           << c.r << "," << c.g << "," << c.b << ")";
}

// Pixels of a colour in a rectangle of the image.
inline int CountIn(const wxImage& img, const wxRect& r, Colour c)
{
    int n = 0;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (img.GetRed(x, y) == c.r && img.GetGreen(x, y) == c.g && img.GetBlue(x, y) == c.b)
                ++n;
    return n;
}

// Pixels in a rectangle that are not white.
inline int InkIn(const wxImage& img, const wxRect& r)
{
    return r.width * r.height - CountIn(img, r, {255, 255, 255});
}

// The view painted on a black bitmap of the given size, as its window would.
inline wxImage Paint(WXTervaloView* view, int width, int height)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        view->OnDraw(&dc);
    }
    return bitmap.ConvertToImage();
}

} // namespace charttest
