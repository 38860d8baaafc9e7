#pragma once
// How wide a dialog's text boxes and choices are on this platform: the width
// the layout gives them is the least, and each grows to show its widest
// content whole in its own font, as the toolkit measures it (frame, padding,
// a choice's arrow).
#include <wx/control.h>
#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <vector>

// Makes `control` at least `leastWidth` pixels wide, and wide enough for
// each of `texts`. GTK knows a text box's inner margins only once the box
// is on the screen, so the width is measured again when the dialog shows,
// and the dialog then grows to fit.
inline void FitWidthToTexts(wxControl* control, int leastWidth, const std::vector<wxString>& texts)
{
    auto fit = [control, leastWidth, texts] {
        int width = leastWidth;
        for (const wxString& text : texts)
            width = std::max(width, control->GetSizeFromText(text).x);
        control->SetMinSize(wxSize(width, control->GetMinSize().y));
    };
    fit();
    wxWindow* dialog = wxGetTopLevelParent(control);
    if (!dialog)
        return;
    dialog->Bind(wxEVT_SHOW, [dialog, fit](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        fit();
        if (wxSizer* sizer = dialog->GetSizer())
            sizer->SetSizeHints(dialog);
    });
}
