// Runs tests/fixtures/mail/smtp_sink.py (Debian's aiosmtpd) with
// /usr/bin/python3 on 127.0.0.1 for one test, and reads what it recorded.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// A temporary folder removed with its files.
class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/isovane-mail-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~TempDir()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

inline bool SinkAvailable(std::string* why)
{
    if (access("/usr/bin/python3", X_OK) != 0)
    {
        *why = "/usr/bin/python3 is missing";
        return false;
    }
    if (std::system("/usr/bin/python3 -c 'import aiosmtpd' >/dev/null 2>&1") != 0)
    {
        *why = "Debian's python3-aiosmtpd is not installed";
        return false;
    }
    return true;
}

// Runs a program with arguments, waiting for it; true on exit status 0.
inline bool RunProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SmtpSink
{
public:
    // Starts the sink with extra options; Port() is 0 when it did not come up.
    SmtpSink(const std::string& folder, const std::vector<std::string>& options)
        : record(folder + "/record.txt"), log(folder + "/sink.log")
    {
        std::vector<std::string> args = {"/usr/bin/python3",
                                         std::string(ISOVANE_FIXTURES_DIR) + "/mail/smtp_sink.py",
                                         "--record", record};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The server's own log (tracebacks of refused handshakes included)
        // goes to a file beside the record, to keep the test output clean.
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0)
        {
            pid = -1;
            close(out[0]);
            return;
        }
        // Wait for "PORT n", at most 20 s.
        std::string line;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit)
        {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0)
                continue;
            char buf[64];
            const ssize_t r = read(out[0], buf, sizeof buf);
            if (r <= 0)
                break;
            line.append(buf, static_cast<std::size_t>(r));
        }
        close(out[0]);
        if (line.rfind("PORT ", 0) == 0)
            port = std::atoi(line.c_str() + 5);
    }

    ~SmtpSink()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 50; ++i)
        {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    int Port() const { return port; }

    // The recorded lines, waiting briefly until `expected` lines came (the
    // sink writes after it answered).
    std::vector<std::string> Lines(std::size_t expected = 0) const
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            lines.clear();
            std::ifstream in(record);
            std::string l;
            while (std::getline(in, l))
                lines.push_back(l);
            if (lines.size() >= expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return lines;
    }

private:
    std::string record;
    std::string log;
    pid_t pid = -1;
    int port = 0;
};
