// Runs tests/fixtures/nav/ftp_server.py (Debian's pyftpdlib) with
// /usr/bin/python3 on 127.0.0.1 for one test, serving a temporary folder.
#ifndef TESTS_NAV_FTPSERVER_H
#define TESTS_NAV_FTPSERVER_H

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

inline bool FtpServerAvailable(std::string *why) {
  if (access("/usr/bin/python3", X_OK) != 0) {
    *why = "/usr/bin/python3 is missing";
    return false;
  }
  if (std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") != 0) {
    *why = "Debian's python3-pyftpdlib is not installed (tools/install-deps.sh)";
    return false;
  }
  return true;
}

// Starts a program with its standard output on a pipe and its errors in
// logFile; the pid, or -1.
inline pid_t SpawnWithPipe(const std::vector<std::string> &args, const std::string &logFile,
                           int *outFd) {
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  *outFd = out[0];
  return pid;
}

class FtpServer {
public:
  // Serves a fresh temporary folder to user/password; Port() is 0 when the
  // server did not come up. options: further arguments of the script.
  FtpServer(const std::string &user, const std::string &password,
            const std::vector<std::string> &options = {}) {
    char pattern[] = "/tmp/isovane-ftp-XXXXXX";
    if (!mkdtemp(pattern))
      return;
    folder = pattern;
    root = folder + "/home";
    mkdir(root.c_str(), 0700);
    std::vector<std::string> args = {"/usr/bin/python3",
                                     std::string(ISOVANE_FIXTURES_DIR) + "/nav/ftp_server.py",
                                     "--root",
                                     root,
                                     "--user",
                                     user,
                                     "--password",
                                     password};
    args.insert(args.end(), options.begin(), options.end());
    int out = -1;
    pid = SpawnWithPipe(args, folder + "/server.log", &out);
    if (pid < 0)
      return;
    // "PORT n" comes once the server listens; at most 20 s.
    std::string line;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit) {
      pollfd p{out, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0)
        continue;
      char buf[64];
      const ssize_t r = read(out, buf, sizeof buf);
      if (r <= 0)
        break;
      line.append(buf, static_cast<size_t>(r));
    }
    close(out);
    if (line.rfind("PORT ", 0) == 0)
      port = std::atoi(line.c_str() + 5);
  }

  ~FtpServer() {
    if (pid > 0) {
      kill(pid, SIGKILL); // also ends a server frozen on purpose
      waitpid(pid, nullptr, 0);
    }
    if (!folder.empty())
      std::system(("rm -rf '" + folder + "'").c_str());
  }

  int Port() const { return port; }
  const std::string &Root() const { return root; }

  // The files in the served folder, name to content.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    DIR *d = opendir(root.c_str());
    if (!d)
      return files;
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..")
        continue;
      std::ifstream in(root + "/" + name, std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      files[name] = content.str();
    }
    closedir(d);
    return files;
  }

private:
  std::string folder, root;
  pid_t pid = -1;
  int port = 0;
};

#endif
