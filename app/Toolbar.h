#pragma once
// The toolbar of a chart window and of the main frame: 20 tools, five
// separators and the record combo box (id 6003) right after "Zoom Out".
#include <wx/frame.h>

class wxComboBox;

// Replaces the frame's toolbar. Without AIS (useAis exactly "FALSE") the AIS
// tool is left out. Returns the new combo box.
wxComboBox* BuildChartToolbar(wxFrame* frame, int comboWidth, const wxString& useAis);
