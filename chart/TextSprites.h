#pragma once
// Texts of the chart drawn once each into a small bitmap of their own (the
// glyphs' coverage as its alpha) and afterwards copied onto the chart. A
// text of the toolkit costs its layout every time it is drawn, about twenty
// times the copy; the AIS layer draws a label for each of up to 300 targets
// whenever a target moves. On a memory DC the copy gives the pixels the
// text itself gives: a glyph's coverage blends its colour over what lies
// below in the same way, and the copy is placed at the same whole pixel.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

#include <unordered_map>

namespace chart {

class TextSprites {
public:
    // Draws text with its top left at (x, y) in the DC's font and text
    // colour; a DC that draws texts on a solid background draws it itself.
    void Draw(wxDC& dc, const wxString& text, int x, int y);

    // Texts kept before the store is emptied (and filled again as drawn).
    static constexpr std::size_t kMostKept = 1000;

private:
    struct Sprite {
        wxBitmap bitmap; // 32 bits, transparent where no glyph covers
        int margin = 0;  // pixels around the text's box
    };
    Sprite Make(wxDC& dc, const wxString& text) const;

    std::unordered_map<wxString, Sprite> sprites_;
    wxFont font_; // the font and colour the sprites were drawn in
    wxColour colour_;
};

} // namespace chart
