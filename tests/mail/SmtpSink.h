// Runs tests/fixtures/mail/smtp_sink.py (Debian's aiosmtpd) on 127.0.0.1 for
// one test, and reads what it recorded.
#pragma once

#include "ServerProcess.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

inline bool SinkAvailable(std::string* why)
{
    return PythonModuleAvailable("aiosmtpd", "python3-aiosmtpd", why);
}

class SmtpSink {
public:
    // Starts the sink with extra options, keeping its record and its log in
    // `folder`; Port() is 0 when it did not come up.
    SmtpSink(const std::string& folder, const std::vector<std::string>& options)
        : record(folder + "/record.txt")
    {
        std::vector<std::string> args = {kTestPython,
                                         std::string(ISOVANE_FIXTURES_DIR) + "/mail/smtp_sink.py",
                                         "--record", record};
        args.insert(args.end(), options.begin(), options.end());
        server.Start(args, folder + "/sink.log");
    }

    int Port() const { return server.Port(); }

    // The recorded lines, waiting briefly until `expected` lines came (the
    // sink writes after it answered).
    std::vector<std::string> Lines(std::size_t expected = 0) const
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 20; ++attempt) {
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
    ServerProcess server;
};
