// A private temporary folder for one test, removed with everything in it.
// Display-free: usable by every test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
public:
    explicit TempFolder(const char* prefix = "isovane-test")
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a final "/"; empty when it could not be made.
    const std::string& Path() const { return path_; }
    // The folder with a final "/", as the program's folder settings are kept.
    std::string Slash() const { return path_ + "/"; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file byte for byte (binary, no line-end translation).
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string path_;
};
