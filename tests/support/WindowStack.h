// How the window manager stacks the top-level windows on the X server, read
// from the server itself (_NET_CLIENT_LIST_STACKING), for the tests that run
// under a window manager (tests/support/with_window_manager.sh). A test that
// uses it links test_window_stack; Xlib stays out of this header, as its
// macros clash with other headers.
#pragma once

#include <string>
#include <vector>

namespace windowstack {

struct ClientWindow {
    unsigned long id = 0;
    long pid = -1;
    std::string title; // _NET_WM_NAME, else WM_NAME
    // _NET_WM_WINDOW_TYPE without its prefix: "NORMAL", "DIALOG", "SPLASH" ...
    std::string type;
    unsigned long transientFor = 0; // WM_TRANSIENT_FOR, 0 when none
};

// The managed top-level windows from the bottom of the stack to its top;
// empty when the display cannot be opened or no window manager lists them.
std::vector<ClientWindow> StackingOrder();

// Whether a window manager runs on the display (it names itself on the root
// window).
bool WindowManagerRunning();

} // namespace windowstack
