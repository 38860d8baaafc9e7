// A scripted SMTP peer on 127.0.0.1 for the tests of the exchange: a thread
// that accepts one client and plays a table of steps, each "wait for a line
// starting with this, then answer that", with optional splitting and
// delays. It records every byte the client sent. Plain POSIX calls, on the
// loopback listener of the test support.
#pragma once

#include "LoopbackListener.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SmtpStep {
    // What the client must send before the reply: a prefix of the next
    // line; "" for none (the greeting); "<DATA>" for the message text up to
    // and including the line with the single dot.
    std::string expect;
    std::string reply;
    // When >= 0, the reply goes out in two writes split at this offset,
    // pauseMs apart.
    int splitAt = -1;
    int pauseMs = 0;
};

class ScriptedSmtpServer {
public:
    // closeAtEnd: close the connection right after the last step instead of
    // waiting for the client to close.
    explicit ScriptedSmtpServer(std::vector<SmtpStep> steps, bool closeAtEnd = false)
        : script(std::move(steps)), closeWhenDone(closeAtEnd)
    {
        worker = std::thread([this] { Run(); });
    }

    ~ScriptedSmtpServer()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
    }

    int Port() const { return listener.port; }

    // Everything the client sent, once it has closed (or after 10 s).
    std::string Transcript()
    {
        if (worker.joinable())
            worker.join();
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    // Whether the script ran to its end with every expectation met.
    bool Completed()
    {
        if (worker.joinable())
            worker.join();
        return completed && mismatch.empty();
    }
    std::string Mismatch()
    {
        if (worker.joinable())
            worker.join();
        return mismatch;
    }

private:
    // Reads until `terminator` has arrived after `from`; false on close,
    // stop or 10 s of silence.
    bool ReadUntil(int fd, const std::string& terminator, std::size_t from, std::size_t* end)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                const std::size_t at = received.find(terminator, from);
                if (at != std::string::npos) {
                    *end = at + terminator.size();
                    return true;
                }
            }
            if (stop || std::chrono::steady_clock::now() > limit)
                return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[4096];
            const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
            if (r <= 0)
                return false;
            std::lock_guard<std::mutex> lock(mutex);
            received.append(buf, static_cast<std::size_t>(r));
        }
    }

    void Run()
    {
        const int fd = listener.Accept(10000);
        if (fd < 0) {
            mismatch = "no client";
            return;
        }
        std::size_t consumed = 0;
        for (const SmtpStep& step : script) {
            if (!step.expect.empty()) {
                const std::string terminator = step.expect == "<DATA>" ? "\r\n.\r\n" : "\r\n";
                std::size_t end = 0;
                if (!ReadUntil(fd, terminator, consumed, &end)) {
                    mismatch = "client stopped before: " + step.expect;
                    break;
                }
                std::string got;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    got = received.substr(consumed, end - consumed);
                }
                consumed = end;
                if (step.expect != "<DATA>" &&
                    got.compare(0, step.expect.size(), step.expect) != 0) {
                    mismatch = "expected " + step.expect + " got " + got;
                    break;
                }
            }
            if (step.splitAt >= 0 && static_cast<std::size_t>(step.splitAt) < step.reply.size()) {
                SendAll(fd, step.reply.substr(0, step.splitAt));
                std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
                SendAll(fd, step.reply.substr(step.splitAt));
            } else {
                if (step.pauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
                SendAll(fd, step.reply);
            }
        }
        completed = mismatch.empty();
        if (!closeWhenDone) {
            // Keep reading until the client closes.
            std::size_t end = 0;
            ReadUntil(fd, std::string("\0never\0", 7), 0, &end);
        }
        ::close(fd);
    }

    LoopbackListener listener;
    std::vector<SmtpStep> script;
    bool closeWhenDone;
    std::thread worker;
    std::mutex mutex;
    std::string received;
    std::string mismatch;
    bool completed = false;
    std::atomic<bool> stop{false};
};
