// Shared pieces of the navigation tests: a settings file of our own, a
// recorder of the texts the receivers show, and a pseudo-terminal pair
// standing in for a serial device (also one that can be unplugged). The TCP peers on 127.0.0.1 come
// from the test support (LoopbackListener.h).
#pragma once

#include "LoopbackListener.h"
#include "NoticeSink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

// Settings in a scratch file, installed as the program's configuration.
class ScratchConfig {
public:
    ScratchConfig()
    {
        path = wxFileName::CreateTempFileName("navcfg");
        delete wxConfigBase::Set(
            new wxFileConfig("navtest", "", path, "", wxCONFIG_USE_LOCAL_FILE));
    }
    ~ScratchConfig()
    {
        delete wxConfigBase::Set(nullptr);
        wxRemoveFile(path);
    }
    void Write(const wxString& key, const wxString& value)
    {
        wxConfigBase::Get()->Write(key, value);
    }

private:
    wxString path;
};

// Records the texts shown while it lives.
class MessageRecorder : public NoticeSink {
public:
    MessageRecorder() { old = SetNoticeSink(this); }
    ~MessageRecorder() override { SetNoticeSink(old); }
    void Tell(const Notice& notice) override { texts.push_back(notice.text); }
    std::vector<wxString> texts;

private:
    NoticeSink* old = nullptr;
};

// A pseudo-terminal: the slave is the "serial device", the master injects
// what the device receives.
class PtyPair {
public:
    PtyPair()
    {
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            slaveName = name;
    }
    ~PtyPair()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
    void Send(const std::string& bytes) const
    {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(master, bytes.data(), bytes.size()));
    }
    struct termios SlaveSettings() const
    {
        struct termios t {};
        tcgetattr(slave, &t);
        return t;
    }
    int master = -1, slave = -1;
    std::string slaveName;
};

// A serial device under a name of its own (a link to a pseudo-terminal) that
// can be unplugged, the device and its name gone, and plugged in again as a
// new device under the same name.
class PluggableDevice {
public:
    PluggableDevice() { Plug(); }
    ~PluggableDevice() { Unplug(); }
    void Plug()
    {
        pty = std::make_unique<PtyPair>();
        ok = !pty->slaveName.empty() && ::symlink(pty->slaveName.c_str(), path.c_str()) == 0;
    }
    void Unplug()
    {
        pty.reset();
        ::unlink(path.c_str());
    }
    wxString Name() const { return wxString::FromUTF8(path.c_str()); }
    // What the device receives, while it is plugged in.
    void Send(const std::string& bytes) const { pty->Send(bytes); }

    TempFolder folder{"isovane-device"};
    const std::string path = folder.File("device");
    std::unique_ptr<PtyPair> pty;
    bool ok = false; // the last Plug made the device and its name
};

// Waits until the pty or socket has delivered (they are local, so briefly).
inline void SettleIo() { usleep(50 * 1000); }
