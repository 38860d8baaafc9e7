// Runs tests/fixtures/nav/ftp_server.py (Debian's pyftpdlib) on 127.0.0.1
// for one test, serving a temporary folder.
#pragma once

#include "FileBytes.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

inline bool FtpServerAvailable(std::string* why)
{
    return PythonModuleAvailable("pyftpdlib", "python3-pyftpdlib", why);
}

class FtpServer {
public:
    // Serves a fresh temporary folder to user/password; Port() is 0 when the
    // server did not come up. options: further arguments of the script.
    FtpServer(const std::string& user, const std::string& password,
              const std::vector<std::string>& options = {})
        : folder("isovane-ftp"), root(folder.File("home"))
    {
        if (folder.Path().empty())
            return;
        mkdir(root.c_str(), 0700);
        std::vector<std::string> args = {
            kTestPython,  std::string(ISOVANE_FIXTURES_DIR) + "/nav/ftp_server.py",
            "--root",     root,
            "--user",     user,
            "--password", password};
        args.insert(args.end(), options.begin(), options.end());
        server.Start(args, folder.File("server.log"));
    }

    int Port() const { return server.Port(); }
    const std::string& Root() const { return root; }

    // The files in the served folder, name to content.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        DIR* d = opendir(root.c_str());
        if (!d)
            return files;
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            files[name] = ReadFileBytes(root + "/" + name);
        }
        closedir(d);
        return files;
    }

private:
    TempFolder folder; // outlives the server, which is stopped first
    std::string root;
    ServerProcess server;
};
