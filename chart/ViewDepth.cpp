// The view's commands on the elevation grids: the depth/elevation map, the
// soundings and the two 3D profiles.
#include "ChartView.h"

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include "DepthMap.h"
#include "DepthPainter.h"
#include "Document.h"
#include "RasterMap.h"

namespace {

// Every box of these commands: OK only, centred, no parent.
void Tell(const wxString& text) { wxMessageBox(text, "Message", wxOK | wxCENTRE); }

// Told by Render when the program has no elevation grid; the depth map then stays as it was.
const char* const kNoDepthData = "Ocean depth data not present.";
const char* const kSoundingsNeedData = "Ocean depth features require Bathymetric data.";
// Shared by both 3D profile commands, which need the same grid as the soundings but also say which
// files to supply.
const char* const kProfileNeedsData =
    "Ocean depth features require Bathymetric data.\n\n"
    "Put the elevation grid \"tbase.int\" or \"ETOPO2.dos.bin\" into the program's data "
    "folder and start the program again; the help book says where to find them.";

} // namespace

// Returns false, touching neither raster nor flags, when there is no grid or no document;
// otherwise paints a fresh raster around the current centre, and progress receives the renderer's
// steps.
bool WXTervaloView::RenderDepthMap(const std::function<void(int step)>& progress)
{
    const chart::ElevationFile* grid = chart::ProgramGrid();
    WXTervaloDoc* doc = Doc();
    if (!grid || !doc)
        return false;
    chart::Palette depthPalette;
    chart::DrawDepthPalette(depthPalette);

    wxImage image(chart::kRasterWidth, chart::kRasterHeight, false);
    // True only while the raster is being drawn.
    renderingDepth = true;
    chart::RenderDepthRaster(*grid, depthPalette, centreLat, centreLon, image.GetData(), progress);
    renderingDepth = false;
    raster = wxBitmap(image, 24);

    // What the raster now holds: no contours go into a depth map.
    rasterBuilt = true;
    // The raster remembers the centre it was drawn around, and the generation count rises once per
    // new raster.
    rasterCentreLat = centreLat;
    rasterCentreLon = centreLon;
    ++rasterGeneration;
    contoursDrawn = true;
    return true;
}

// A toggle: with no grid it only tells the user; when the map is on it switches off both the map
// and the colour map; otherwise it renders. RecentreOn calls it to drop a map made for an old
// centre.
void WXTervaloView::Render(wxCommandEvent& event)
{
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    if (!chart::ProgramGrid()) {
        Tell(kNoDepthData);
        return;
    }
    if (depthMap) {
        doc->showColourMap = false;
        depthMap = false;
        doc->UpdateAllViews();
        return;
    }
    depthMap = true;
    doc->OnDevid(event);

    wxBusyCursor busy;
    // Range 100: each step from the renderer goes to the dialog unchanged.
    wxProgressDialog dialog("Depth / Elevation Map Progress", "Rendering Map - Please Wait ...",
                            100, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    // The map is drawn at scale 5 (it stays) around the centre that scale
    // gives; the painting keeps it instead of sampling the colour map.
    scale = 5.0f;
    CentreOnOwnPosition(*doc);
    doc->rebuildMap = false;
    // Its result is ignored: the grid and the document were both checked above.
    RenderDepthMap([&dialog](int step) { dialog.Update(step); });
    doc->showColourMap = true;
    doc->UpdateAllViews();
}

void WXTervaloView::OnUpdateRender(wxUpdateUIEvent& event)
{
    event.Check(depthMap);
    // Greyed out while animating, as are both 3D profiles.
    event.Enable(!animate);
}

void WXTervaloView::OnViewSoundings(wxCommandEvent&)
{
    if (!chart::ProgramGrid()) {
        Tell(kSoundingsNeedData);
        return;
    }
    showSoundings = !showSoundings;
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnUpdateViewSoundings(wxUpdateUIEvent& event) { event.Check(showSoundings); }

void WXTervaloView::OnView3dplot(wxCommandEvent&)
{
    if (!chart::ProgramGrid()) {
        Tell(kProfileNeedsData);
        return;
    }
    // The two profiles exclude each other: with the left one on, choosing the right gives left
    // false and right true, and choosing the right again turns both off.
    right3d = false;
    left3d = !left3d;
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnUpdateView3dplot(wxUpdateUIEvent& event)
{
    event.Check(left3d);
    event.Enable(!animate);
}

void WXTervaloView::OnViewRight3dplot(wxCommandEvent&)
{
    if (!chart::ProgramGrid()) {
        Tell(kProfileNeedsData);
        return;
    }
    left3d = false;
    right3d = !right3d;
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnUpdateViewRight3dplot(wxUpdateUIEvent& event)
{
    event.Check(right3d);
    event.Enable(!animate);
}
