// The main of every test that needs no display (test_support_core). Once per
// process, before the tests run:
//  - gives the process a private, empty HOME (TestProcess.h);
//  - starts wxBase, as a console program does: wx strings, dates and sockets
//    need an initialised library, and no event loop runs;
//  - turns every wx assertion into a test failure;
//  - keeps log messages on standard error, as in a console program;
//  - keeps SIGPIPE at its default action.
#include "TestProcess.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // listing needs no set-up
    testprocess::UsePrivateHome();
    testprocess::KeepSigpipeDefault();

    int result = 0;
    {
        wxInitializer wx;
        if (!wx.IsOk()) {
            std::fprintf(stderr, "Cannot start wxBase\n");
            return 1;
        }
        wxSetAssertHandler(testprocess::FailOnWxAssert);
        delete wxLog::SetActiveTarget(new wxLogStderr);
        result = RUN_ALL_TESTS();
        delete wxLog::SetActiveTarget(nullptr);
    }
    testprocess::RemovePrivateHome();
    return result;
}
