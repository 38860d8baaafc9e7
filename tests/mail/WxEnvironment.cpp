// Starts wxBase once for a console test program: sockets and wx strings need
// an initialised library, and no event loop runs, as in a wxBase program.
#include <wx/init.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A write to a closed peer must fail with an error, never end the
        // process: keep the default SIGPIPE action so a fault shows.
        std::signal(SIGPIPE, SIG_DFL);
        init = std::make_unique<wxInitializer>();
        ASSERT_TRUE(init->IsOk());
        // Log messages go to stderr in a console program; keep them there.
        wxLog::SetActiveTarget(new wxLogStderr);
    }

    void TearDown() override
    {
        delete wxLog::SetActiveTarget(nullptr);
        init.reset();
    }

private:
    std::unique_ptr<wxInitializer> init;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace
