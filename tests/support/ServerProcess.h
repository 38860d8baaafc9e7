// Local servers for the tests, run as child processes: the Python scripts
// under tests/fixtures/ (on Debian's aiosmtpd, pyftpdlib) listen on
// 127.0.0.1 at a port they bind themselves and print "PORT <n>" once they
// accept connections. The server holds its port from the start, so no other
// test can take it in between. Display-free: usable by every test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The Python every server script runs with: Debian's, not whatever comes
// first on PATH, as the python3-* packages are installed for it.
inline const char* const kTestPython = "/usr/bin/python3";

// Whether Debian's Python can import `module` (from the Debian package
// `package`); why not in *why.
inline bool PythonModuleAvailable(const std::string& module, const std::string& package,
                                  std::string* why)
{
    if (::access(kTestPython, X_OK) != 0) {
        *why = std::string(kTestPython) + " is missing";
        return false;
    }
    const std::string check =
        std::string(kTestPython) + " -c 'import " + module + "' >/dev/null 2>&1";
    if (std::system(check.c_str()) != 0) {
        *why = "Debian's " + package + " is not installed (tools/install-deps.sh)";
        return false;
    }
    return true;
}

// Runs a program with arguments (args[0] is its path) and waits for it;
// true on exit status 0.
inline bool RunProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One server process for one test; it ends with the object.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts args[0] with args; its standard error (tracebacks of refused
    // handshakes included) goes to logFile, to keep the test output clean.
    // Waits at most 20 s for "PORT <n>"; false (and Port() 0) when the
    // server did not come up.
    bool Start(const std::vector<std::string>& args, const std::string& logFile)
    {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);

        int out[2];
        if (::pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            pid = -1;
            ::close(out[0]);
            return false;
        }

        std::string line;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            char buf[64];
            const ssize_t r = ::read(out[0], buf, sizeof buf);
            if (r <= 0)
                break;
            line.append(buf, static_cast<std::size_t>(r));
        }
        ::close(out[0]);
        if (line.rfind("PORT ", 0) == 0)
            port = std::atoi(line.c_str() + 5);
        return port != 0;
    }

    int Port() const { return port; }

    // Ends the server: asked to stop first, killed when it is still there
    // after 5 s (a server frozen on purpose in the middle of an answer).
    void Stop()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int port = 0;
};
