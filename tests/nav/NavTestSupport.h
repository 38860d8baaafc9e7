// Shared pieces of the navigation tests: wx set up once, a settings file of
// our own, a recorder of the texts the receivers show, a pseudo-terminal
// pair standing in for a serial device, and a TCP listener on 127.0.0.1.
#ifndef TESTS_NAV_NAVTESTSUPPORT_H
#define TESTS_NAV_NAVTESTSUPPORT_H

#include "NavMessage.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <vector>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/socket.h>

class WxEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    wxInitialize();
    wxSocketBase::Initialize();
  }
  void TearDown() override {
    delete wxConfigBase::Set(nullptr);
    wxSocketBase::Shutdown();
    wxUninitialize();
  }
};

// Settings in a scratch file, installed as the program's configuration.
class ScratchConfig {
public:
  ScratchConfig() {
    path = wxFileName::CreateTempFileName("navcfg");
    delete wxConfigBase::Set(new wxFileConfig("navtest", "", path, "", wxCONFIG_USE_LOCAL_FILE));
  }
  ~ScratchConfig() {
    delete wxConfigBase::Set(nullptr);
    wxRemoveFile(path);
  }
  void Write(const wxString &key, const wxString &value) { wxConfigBase::Get()->Write(key, value); }

private:
  wxString path;
};

// Records the texts shown while it lives.
class MessageRecorder {
public:
  MessageRecorder() {
    old = SetNavMessageHandler([this](const wxString &t) { texts.push_back(t); });
  }
  ~MessageRecorder() { SetNavMessageHandler(old); }
  std::vector<wxString> texts;

private:
  NavMessageHandler old;
};

// A pseudo-terminal: the slave is the "serial device", the master injects
// what the device receives.
class PtyPair {
public:
  PtyPair() {
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
      slaveName = name;
  }
  ~PtyPair() {
    if (master >= 0)
      close(master);
    if (slave >= 0)
      close(slave);
  }
  void Send(const std::string &bytes) const {
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(master, bytes.data(), bytes.size()));
  }
  struct termios SlaveSettings() const {
    struct termios t {};
    tcgetattr(slave, &t);
    return t;
  }
  int master = -1, slave = -1;
  std::string slaveName;
};

// A listener on 127.0.0.1 at a free port; connects complete in the kernel
// backlog, so the test accepts them afterwards on its own thread.
class LoopbackListener {
public:
  LoopbackListener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(fd, 4);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~LoopbackListener() {
    CloseClient();
    if (fd >= 0)
      close(fd);
  }
  // True when a connection waits to be accepted, within ms milliseconds.
  bool Pending(int ms) const {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  }
  bool Accept() {
    CloseClient();
    client = accept(fd, nullptr, nullptr);
    return client >= 0;
  }
  void Send(const std::string &bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      ASSERT_GT(n, 0);
      done += static_cast<size_t>(n);
    }
  }
  void CloseClient() {
    if (client >= 0)
      close(client);
    client = -1;
  }
  int fd = -1, client = -1;
  unsigned short port = 0;
};

// A free port on 127.0.0.1 that nobody listens on.
inline unsigned short UnusedLoopbackPort() {
  LoopbackListener l;
  unsigned short p = l.port;
  return p; // the listener closes here
}

// Waits until the pty or socket has delivered (they are local, so briefly).
inline void SettleIo() { usleep(50 * 1000); }

#endif
