#include "ExchangeQueue.h"

#include "SMTPSocket.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <deque>
#include <utility>
#include <vector>

namespace {

struct Kept {
    wxString what;
    bool owned = false;            // an owner was named
    wxWeakRef<wxEvtHandler> owner; // null once it has gone
    std::function<void()> start;
};

std::deque<Kept> kept;
std::vector<wxString> turns; // the exchanges holding the turn, the first outermost
bool nextScheduled = false;  // a RunNext is put off until after the present event

// How soon the queue looks again when the turn was free but a wait that
// holds none was running (its hook ran the look).
constexpr int kLookAgainMs = 100;

wxString Capitalised(const wxString& text)
{
    return text.empty() ? text : text.Left(1).Upper() + text.Mid(1);
}

} // namespace

ExchangeQueue::Turn::Turn(const wxString& what) { turns.push_back(what); }

ExchangeQueue::Turn::~Turn()
{
    turns.pop_back();
    if (!turns.empty() || kept.empty() || nextScheduled)
        return;
    nextScheduled = true;
    // Not from here: the exchange that ends may still be on its way out of
    // a handler that goes on with its window. (The application object as
    // wxBase knows it: this library has no windows.)
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->CallAfter(&ExchangeQueue::RunNext);
    else
        RunNext();
}

bool ExchangeQueue::Busy() { return !turns.empty() || CSMTPSocket::Waiting(); }

std::size_t ExchangeQueue::Kept() { return kept.size(); }

bool ExchangeQueue::RunOrQueue(const wxString& what, wxEvtHandler* owner,
                               std::function<void()> start)
{
    if (!Busy()) {
        Turn turn(what);
        start();
        return true;
    }
    for (const ::Kept& k : kept)
        if (k.what == what && k.owned == (owner != nullptr) && k.owner.get() == owner)
            return false; // already waits its turn
    ::Kept k;
    k.what = what;
    k.owned = owner != nullptr;
    k.owner = owner;
    k.start = std::move(start);
    kept.push_back(std::move(k));
    return false;
}

wxString ExchangeQueue::WaitingText(const wxString& what)
{
    // The exchange holding the turn; a wait that holds none is some other
    // connection's.
    wxString running = turns.empty() ? wxString("other connection") : turns.front();
    if (running == what)
        running = "other " + what;
    return Capitalised(what) + " waits for the " + running + " to end";
}

void ExchangeQueue::RunNext()
{
    nextScheduled = false;
    if (!kept.empty() && turns.empty() && Busy()) {
        // Run from the hook of a wait that holds no turn, whose end starts
        // nothing: looked at again shortly, and so on until that wait has
        // ended. A timer, not a call put off: the hook's yield runs the calls
        // put off meanwhile before it returns, and would never return.
        wxAppConsole* app = wxAppConsole::GetInstance();
        if (!app)
            return;
        static wxTimer* lookAgain = nullptr; // made once, for the whole run
        if (!lookAgain) {
            lookAgain = new wxTimer;
            lookAgain->Bind(wxEVT_TIMER, [](wxTimerEvent&) { RunNext(); });
        }
        nextScheduled = true;
        lookAgain->StartOnce(kLookAgainMs);
        return;
    }
    while (!kept.empty() && !Busy()) {
        ::Kept next = std::move(kept.front());
        kept.pop_front();
        if (next.owned && !next.owner)
            continue; // its window or document has closed: dropped quietly
        Turn turn(next.what);
        next.start();
        return; // the end of its turn starts the one after it
    }
}
