// The turns of the user's exchanges with a server: one at a time, the rest
// kept in order and started after the one before has ended, nothing dropped
// but what belonged to a window that has gone.
#include "ExchangeQueue.h"

#include "LoopbackListener.h"
#include "SMTPSocket.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs what was put off until after the present event, as the program's
// event loop does once a handler has returned.
void RunPutOffCalls()
{
    for (int i = 0; i < 20 && ExchangeQueue::Kept() > 0; ++i)
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    wxAppConsole::GetInstance()->ProcessPendingEvents();
}

// What the hook of a socket's wait runs once: an exchange asked for
// inside that wait.
std::function<void()> insideTheWait;
void RunInsideTheWait()
{
    if (std::function<void()> call = std::exchange(insideTheWait, nullptr))
        call();
}

} // namespace

TEST(ExchangeQueue, OneAtATimeTheRestInOrderOnceTheTurnEnds)
{
    ASSERT_TRUE(wxAppConsole::GetInstance());
    std::vector<std::string> ran;
    const auto note = [&ran](const char* what) {
        return [&ran, what] {
            // Each runs holding the turn, with nothing else running.
            EXPECT_TRUE(ExchangeQueue::Busy());
            ran.push_back(what);
        };
    };

    // Free: at once.
    EXPECT_TRUE(ExchangeQueue::RunOrQueue("upload", nullptr, note("first upload")));
    EXPECT_FALSE(ExchangeQueue::Busy());

    // While an upload runs, and inside its wait, the others are kept and
    // told what they wait for.
    LoopbackListener server;
    CSMTPSocket exchange;
    ASSERT_TRUE(exchange.Connect("127.0.0.1", server.port));
    std::vector<wxString> told;
    {
        ExchangeQueue::Turn turn("upload");
        EXPECT_FALSE(ExchangeQueue::RunOrQueue("GRIB request", nullptr, note("request")));
        told.push_back(ExchangeQueue::WaitingText("GRIB request"));
        insideTheWait = [&] {
            EXPECT_FALSE(ExchangeQueue::RunOrQueue("upload", nullptr, note("second upload")));
            told.push_back(ExchangeQueue::WaitingText("upload"));
        };
        CSMTPSocket::SetWaitHook(&RunInsideTheWait);
        exchange.WaitForData(200);
        CSMTPSocket::SetWaitHook(nullptr);
        EXPECT_FALSE(insideTheWait) << "the hook did not run";
        EXPECT_EQ(2u, ExchangeQueue::Kept());
        RunPutOffCalls(); // nothing starts while the turn is held
        EXPECT_EQ(std::vector<std::string>{"first upload"}, ran);
    }
    EXPECT_EQ((std::vector<wxString>{"GRIB request waits for the upload to end",
                                     "Upload waits for the other upload to end"}),
              told);
    // Not from inside the ending turn: after the present event.
    EXPECT_EQ(std::vector<std::string>{"first upload"}, ran);
    RunPutOffCalls();
    EXPECT_EQ((std::vector<std::string>{"first upload", "request", "second upload"}), ran);
    EXPECT_EQ(0u, ExchangeQueue::Kept());
}

// One kept for a window is kept once, and goes quietly when the window has
// closed before its turn; the others still go.
TEST(ExchangeQueue, WhatBelongsToAClosedWindowIsDroppedQuietly)
{
    std::vector<std::string> ran;
    auto window = std::make_unique<wxEvtHandler>();
    wxEvtHandler other;
    {
        ExchangeQueue::Turn turn("GRIB request");
        EXPECT_FALSE(ExchangeQueue::RunOrQueue("upload", window.get(),
                                               [&] { ran.push_back("closed window"); }));
        EXPECT_FALSE(ExchangeQueue::RunOrQueue("upload", window.get(),
                                               [&] { ran.push_back("closed window again"); }));
        EXPECT_FALSE(
            ExchangeQueue::RunOrQueue("upload", &other, [&] { ran.push_back("other window"); }));
        EXPECT_EQ(2u, ExchangeQueue::Kept());
        EXPECT_EQ("Upload waits for the GRIB request to end", ExchangeQueue::WaitingText("upload"));
        window.reset();
    }
    RunPutOffCalls();
    EXPECT_EQ(std::vector<std::string>{"other window"}, ran);
    EXPECT_EQ(0u, ExchangeQueue::Kept());
}

namespace {

// The hook of a wait that holds no turn (a pause, say): it runs what was put
// off, as the program's hook does.
void RunPutOffCallsInTheWait() { wxAppConsole::GetInstance()->ProcessPendingEvents(); }

} // namespace

// The start of what was kept can come inside the wait of a connection that
// holds no turn, where nothing may start: it starts once that wait has
// ended, with no turn to end first.
TEST(ExchangeQueue, KeptExchangeStartsOnceAWaitWithoutATurnHasEnded)
{
    std::vector<std::string> ran;
    {
        ExchangeQueue::Turn turn("upload");
        EXPECT_FALSE(ExchangeQueue::RunOrQueue("GRIB request", nullptr, [&] {
            EXPECT_FALSE(CSMTPSocket::Waiting());
            ran.push_back("request");
        }));
    }
    CSMTPSocket::SetWaitHook(&RunPutOffCallsInTheWait);
    CSMTPSocket::Pause(200);
    CSMTPSocket::SetWaitHook(nullptr);
    EXPECT_TRUE(ran.empty()) << "started inside the wait";
    EXPECT_EQ(1u, ExchangeQueue::Kept());

    // The program's event loop, running on with nothing else to do.
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ran.empty() && std::chrono::steady_clock::now() < end) {
        loop.DispatchTimeout(50);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }
    EXPECT_EQ(std::vector<std::string>{"request"}, ran);
    EXPECT_EQ(0u, ExchangeQueue::Kept());
}
