#include "TextSprites.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstring>

namespace chart {

namespace {

// True when a pixel of the bitmap's outermost margin pixels has some alpha:
// a glyph reached past the text's box that far.
bool InkInMargin(const wxBitmap& bitmap, int margin)
{
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* alpha = image.GetAlpha();
    if (!alpha)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x < margin || y < margin || x >= w - margin || y >= h - margin) &&
                alpha[y * w + x] != 0)
                return true;
    return false;
}

} // namespace

TextSprites::Sprite TextSprites::Make(wxDC& dc, const wxString& text) const
{
    const wxSize box = dc.GetTextExtent(text);
    // A glyph may reach a little past the text's box; the margin grows until
    // nothing of the text lies in its outer half.
    constexpr int kWidestMargin = 64;
    for (int margin = 4;; margin *= 2) {
        const int w = box.x + 2 * margin, h = box.y + 2 * margin;
        wxImage clear(w, h);
        clear.InitAlpha();
        std::memset(clear.GetAlpha(), 0, static_cast<std::size_t>(w) * h);
        Sprite sprite{wxBitmap(clear, 32), margin};
        {
            wxMemoryDC out(sprite.bitmap);
            out.SetFont(font_);
            out.SetTextForeground(colour_);
            out.DrawText(text, margin, margin);
        }
        if (margin >= kWidestMargin || !InkInMargin(sprite.bitmap, margin / 2))
            return sprite;
    }
}

void TextSprites::Draw(wxDC& dc, const wxString& text, int x, int y)
{
    if (dc.GetBackgroundMode() == wxBRUSHSTYLE_SOLID) {
        dc.DrawText(text, x, y);
        return;
    }
    if (!(dc.GetFont() == font_) || dc.GetTextForeground() != colour_) {
        sprites_.clear();
        font_ = dc.GetFont();
        colour_ = dc.GetTextForeground();
    }
    auto found = sprites_.find(text);
    if (found == sprites_.end()) {
        if (sprites_.size() >= kMostKept)
            sprites_.clear();
        found = sprites_.emplace(text, Make(dc, text)).first;
    }
    const Sprite& sprite = found->second;
    dc.DrawBitmap(sprite.bitmap, x - sprite.margin, y - sprite.margin, true);
}

} // namespace chart
