/*
 * Parses the text dumps of the independent decoder into inventories and point listings, and lists
 * the files of a folder. readInventory takes the latest line that starts with count as the column
 * keys, and turns each later line with the same number of words into a row. number reads numeric
 * values from such rows. readValues starts a new block at each three-word Latitude header and
 * files the following three-word lines into it.
 */
#include "OracleFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace oracle {

// Both folders come from preprocessor macros defined at build time.
std::string sharedGribDir() { return std::string(ISOVANE_SHARED_DATA_DIR) + "/grib"; }
std::string fixtureGribDir() { return std::string(ISOVANE_FIXTURES_DIR) + "/grib"; }

namespace {
// Splits on any whitespace, so runs of spaces never yield empty words.
std::vector<std::string> split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}
} // namespace

Inventory readInventory(const std::string& path)
{
    Inventory inv;
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> keys;
    while (std::getline(in, line)) {
        // Lines that report an unreadable message are counted before splitting and never become
        // rows.
        if (line.find("unreadable message") != std::string::npos) {
            ++inv.unreadableMessages;
            continue;
        }
        std::vector<std::string> words = split(line);
        if (words.empty())
            continue;
        // A line of the form N of M messages in sets messagesInFile to M. A later such line
        // overwrites it, and atoi gives 0 for a non-number.
        if (words.size() >= 5 && words[1] == "of" && words[3] == "messages" && words[4] == "in") {
            inv.messagesInFile = std::atoi(words[2].c_str());
            continue;
        }
        if (words[0] == "count") {
            // Colon suffixes are cut, so a key such as level:i is stored as level.
            keys = words;
            for (auto& k : keys) {
                std::string::size_type colon = k.find(':');
                if (colon != std::string::npos)
                    k.erase(colon);
            }
            continue;
        }
        // Lines before the first header, and lines whose word count differs from the header's, are
        // skipped.
        if (keys.empty() || words.size() != keys.size())
            continue; // file name, totals
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < keys.size(); ++i)
            row[keys[i]] = words[i];
        inv.rows.push_back(row);
    }
    return inv;
}

bool number(const std::map<std::string, std::string>& row, const std::string& key, double& value)
{
    auto it = row.find(key);
    if (it == row.end())
        return false;
    char* end = nullptr;
    value = std::strtod(it->second.c_str(), &end);
    // Succeeds only when strtod consumed the whole text and at least one character, so 12abc
    // returns false even though value was written.
    return end && *end == '\0' && end != it->second.c_str();
}

std::vector<std::vector<Point>> readValues(const std::string& path)
{
    std::vector<std::vector<Point>> blocks;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> words = split(line);
        if (words.size() == 3 && words[0] == "Latitude") {
            blocks.emplace_back();
            continue;
        }
        // Data lines before the first Latitude header are dropped.
        if (words.size() != 3 || blocks.empty())
            continue;
        Point p;
        p.lat = std::strtod(words[0].c_str(), nullptr);
        p.lon = std::strtod(words[1].c_str(), nullptr);
        p.value = std::strtod(words[2].c_str(), nullptr);
        // A point is missing when its value is printed exactly as 9999, or when it is 1e29 or
        // above.
        p.missing = words[2] == "9999" || p.value >= 1e29;
        blocks.back().push_back(p);
    }
    return blocks;
}

std::vector<std::string> listFiles(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            struct stat st;
            // stat follows links, so links to regular files count. The . and .. entries are
            // directories and are excluded.
            if (stat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                names.push_back(name);
        }
        closedir(d);
    }
    // readdir gives no particular order; sorting gives callers a stable one.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace oracle
