// What every test process sets up before its tests run, with a display or
// without: the pieces both test mains (GuiTestMain.cpp, ConsoleTestMain.cpp)
// share.
#pragma once

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/string.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testprocess {

struct PrivateHome {
    std::string path;
    bool own = false; // made by this process, removed at its end
};

inline PrivateHome& TheHome()
{
    static PrivateHome home;
    return home;
}

// Gives the process a private, empty HOME (and XDG folders), so no test
// reads or writes the user's real settings. $ISOVANE_TEST_HOME is kept when
// set, so a child the test starts (a death test) shares its parent's HOME.
inline void UsePrivateHome()
{
    const char* given = std::getenv("ISOVANE_TEST_HOME");
    std::string home;
    if (given && *given) {
        home = given;
    } else {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "isovane-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        home = pattern;
        setenv("ISOVANE_TEST_HOME", home.c_str(), 1);
        TheHome().own = true;
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    TheHome().path = home;
}

// Removes the private HOME when this process made it.
inline void RemovePrivateHome()
{
    if (!TheHome().own)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(TheHome().path, ignored);
}

// Every wx assertion is a failure of the test that raised it.
inline void FailOnWxAssert(const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(static_cast<const char*>(file.utf8_str()), line)
        << "wx assertion failed in " << func.utf8_str() << ": " << cond.utf8_str() << " "
        << msg.utf8_str();
}

// A write to a closed peer must fail with an error, never end the process.
// SIGPIPE keeps its default action here, which ends the process, so a send
// in the code under test that forgets MSG_NOSIGNAL shows as a crashed test.
inline void KeepSigpipeDefault() { std::signal(SIGPIPE, SIG_DFL); }

} // namespace testprocess
