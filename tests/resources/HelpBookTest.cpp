// The help book the build packs: a zip whose project file lists every page,
// whose contents and index lead to pages (and anchors) that are in the book,
// and whose pages link only inside it.
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::map<std::string, std::string> ReadBook(const std::string& path)
{
    std::map<std::string, std::string> entries;
    wxFFileInputStream file(path);
    if (!file.IsOk())
        return entries;
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry) {
        std::string text;
        char buf[4096];
        while (zip.Read(buf, sizeof buf).LastRead() > 0)
            text.append(buf, zip.LastRead());
        entries[entry->GetName().ToStdString()] = text;
    }
    return entries;
}

// Targets of `pattern`'s first group (page) and optional second (anchor).
std::set<std::pair<std::string, std::string>> Links(const std::string& text,
                                                    const std::regex& pattern)
{
    std::set<std::pair<std::string, std::string>> links;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        links.insert({(*it)[1].str(), (*it)[2].str()});
    return links;
}

TEST(HelpBookTest, EveryPageListedAndEveryLinkInTheBook)
{
    const auto book = ReadBook(ISOVANE_BUILD_RESOURCES "/wxtervalo.htb");
    ASSERT_FALSE(book.empty()) << "no help book in " ISOVANE_BUILD_RESOURCES;
    ASSERT_TRUE(book.count("wxtervalo.hhp"));

    // The project: its options name files of the book, [FILES] lists every page.
    std::set<std::string> listed;
    std::istringstream project(book.at("wxtervalo.hhp"));
    bool inFiles = false;
    std::map<std::string, std::string> options;
    for (std::string line; std::getline(project, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] == '[') {
            inFiles = line == "[FILES]";
            continue;
        }
        if (inFiles)
            listed.insert(line);
        else if (line.find('=') != std::string::npos)
            options[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    for (const char* key : {"Contents file", "Index file", "Default topic"}) {
        ASSERT_TRUE(options.count(key)) << key;
        EXPECT_TRUE(book.count(options[key])) << key << " " << options[key];
    }
    for (const auto& [name, text] : book) {
        if (name.size() > 5 && name.substr(name.size() - 5) == ".html") {
            EXPECT_TRUE(listed.count(name)) << name << " is not in [FILES]";
            EXPECT_NE(text.find("<title>"), std::string::npos) << name;
        }
    }
    for (const std::string& page : listed)
        EXPECT_TRUE(book.count(page)) << page;

    // Contents, index and pages lead only to pages and anchors of the book.
    const std::regex local(R"re(name="Local" value="([^"#]*)#?([^"]*)")re");
    const std::regex href(R"re(href="([^"#]*)#?([^"]*)")re");
    std::set<std::pair<std::string, std::string>> targets =
        Links(book.at(options["Contents file"]), local);
    EXPECT_GE(targets.size(), listed.size());
    for (const auto& t : Links(book.at(options["Index file"]), local))
        targets.insert(t);
    for (const std::string& page : listed)
        for (const auto& t : Links(book.at(page), href))
            targets.insert(t);
    for (const auto& [page, anchor] : targets) {
        ASSERT_TRUE(book.count(page)) << "link to " << page;
        if (!anchor.empty()) {
            EXPECT_NE(book.at(page).find("name=\"" + anchor + "\""), std::string::npos)
                << page << "#" << anchor;
        }
    }
}

} // namespace
