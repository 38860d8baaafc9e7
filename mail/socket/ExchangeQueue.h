// The user's own exchanges with a server (the GRIB request's mail, the
// hourly upload, an AIS source opened by its switch) wait for their server
// with the windows running. They go one at a time and never start inside
// another's wait, where their own waits could not let the windows run: one
// that comes meanwhile is kept, in order, and starts once the exchange before
// it has ended. Nothing asked for is dropped, except what belonged to a
// window or document that has closed meanwhile.
//
// GUI thread only. Display-free: the next exchange is started as a call put
// off until the present event has been handled (or at once in a program
// without an application object).
#pragma once

#include <wx/event.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <cstddef>
#include <functional>

class ExchangeQueue {
public:
    // Holds the turn for the exchange named `what` while it lives; others
    // asked for meanwhile are kept. When the last turn ends, the first one
    // kept starts after the present event.
    class Turn {
    public:
        explicit Turn(const wxString& what);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
    };

    // Runs start at once, holding a turn named `what` ("upload", "GRIB
    // request"), when no exchange holds the turn and no wait is in progress,
    // and returns true. Otherwise keeps it for later and returns false; the
    // caller tells the user (WaitingText). owner is the window or document
    // the exchange belongs to (null: none): when it has gone by its turn the
    // exchange is dropped quietly, and while one of the same name is kept
    // for it a second is not kept again.
    static bool RunOrQueue(const wxString& what, wxEvtHandler* owner, std::function<void()> start);

    // True while an exchange holds the turn or a wait's hook runs.
    static bool Busy();
    // What the user is told of an exchange kept for later, such as "GRIB
    // request waits for the upload to end".
    static wxString WaitingText(const wxString& what);
    // How many exchanges are kept.
    static std::size_t Kept();

private:
    // Starts the first exchange kept whose owner still lives, if the turn is
    // free. Run inside the wait of a connection that holds no turn, it looks
    // again shortly, until that wait has ended.
    static void RunNext();
};
