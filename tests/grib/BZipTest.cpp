// Expanding bzip2 files, whole or damaged, into the work file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "BZip.h"
#include "GribTestSupport.h"
#include "OracleFiles.h"

namespace
{

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class BZipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/bziptestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        work = dir + "/wkfile.grb";
    }
    void TearDown() override
    {
        std::remove(work.c_str());
        rmdir(dir.c_str());
    }
    int expand(const std::string& source)
    {
        CBZip bz;
        return bz.Decompress(wxString::FromUTF8(source.c_str()), wxString::FromUTF8(work.c_str()));
    }
    std::string dir, work;
};

std::string fixture(const std::string& name) { return oracle::fixtureGribDir() + "/" + name; }

TEST_F(BZipTest, ExpandsRealFilesToTheirPlainTwins)
{
    for (const char* name : {"gfs_0p5_mediterranean_8param.grb", "wam_waves_north_sea_bitmap.grb"}) {
        const std::string plain = oracle::sharedGribDir() + "/" + name;
        ASSERT_EQ(expand(plain + ".bz2"), 1) << name;
        EXPECT_TRUE(gribtest::readFile(work) == gribtest::readFile(plain)) << name;
    }
}

TEST_F(BZipTest, ReadsEveryStreamOfAJoinedFile)
{
    ASSERT_EQ(expand(fixture("multistream_wind.grb.bz2")), 1);
    EXPECT_TRUE(gribtest::readFile(work) == gribtest::readFile(fixture("wind_uv_ll.grb")));
    gribtest::Decoding d = gribtest::decodeFile(work);
    EXPECT_EQ(d.records.size(), 4u);
}

TEST_F(BZipTest, ReportsDamagedInputAndKeepsWhatWasExpanded)
{
    struct Case
    {
        const char* file;
        int result;
        bool empty;  // the work file afterwards
    } cases[] = {
        {"damaged_wind.grb.bz2", 0, true},    // a damaged block is lost whole
        {"truncated_wind.grb.bz2", 0, true},  // cut short
        {"plain_wind.grb.bz2", 0, true},      // not bzip2 at all
        {"empty.grb.bz2", 1, true},           // a valid stream holding nothing
    };
    for (const Case& c : cases) {
        // A previous expansion is overwritten.
        std::ofstream(work) << "stale contents of an earlier file";
        EXPECT_EQ(expand(fixture(c.file)), c.result) << c.file;
        ASSERT_TRUE(exists(work)) << c.file;
        EXPECT_EQ(gribtest::readFile(work).empty(), c.empty) << c.file;
    }
}

TEST_F(BZipTest, FailsWhenAFileCannotBeOpened)
{
    EXPECT_EQ(expand(dir + "/missing.bz2"), 0);
    EXPECT_TRUE(exists(work));  // created before the source is tried
    EXPECT_TRUE(gribtest::readFile(work).empty());

    CBZip bz;
    EXPECT_EQ(bz.Decompress(wxString::FromUTF8(fixture("multistream_wind.grb.bz2").c_str()),
                            wxString::FromUTF8((dir + "/no/such/folder/wkfile.grb").c_str())),
              0);
    // Every failing call closed its files: many calls in a row still work.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(expand(dir + "/missing.bz2"), 0) << i;
    EXPECT_EQ(expand(fixture("multistream_wind.grb.bz2")), 1);
}

TEST_F(BZipTest, ReportsAFullDisk)
{
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CBZip bz;
    EXPECT_EQ(bz.Decompress(wxString::FromUTF8(fixture("multistream_wind.grb.bz2").c_str()), "/dev/full"), 0);
}

}  // namespace
