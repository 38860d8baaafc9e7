#pragma once
// The menu bar that every chart window and the hidden main frame carry, and
// the numbered pictures shown on some of its items and in the About box.
#include <wx/bitmap.h>
#include <wx/menu.h>

// A new menu bar with its eight menus; the caller hands it to a frame.
wxMenuBar* MyMenuBarFunc();

// Numbered picture 0..39 (32 x 32); any other index gives a null bitmap.
wxBitmap MyBitmapsFunc(unsigned long index);

// Index of the "AIS Functions" menu, removed when AIS is not offered.
constexpr size_t kAisMenuIndex = 4;
