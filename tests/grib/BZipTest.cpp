// Expanding bzip2 files, whole or damaged, into the work file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "BZip.h"
#include "FileBytes.h"
#include "GribTestSupport.h"
#include "OracleFiles.h"
#include "MemoryBudget.h"
#include "TempFolder.h"

namespace {

// True when stat succeeds, whatever the path names (file, folder, fifo or device), so it can show
// that the work file exists even after a failed call.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Each test gets a fresh temporary folder, with the work file "wkfile.grb" inside it. expand
// builds a new CBZip for every call, so no failure state carries over, and returns Decompress's
// result: 1 for success, 0 for failure, as the cases below show.
class BZipTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        dir = folder.Path();
        work = folder.File("wkfile.grb");
    }
    int expand(const std::string& source)
    {
        CBZip bz;
        return bz.Decompress(wxString::FromUTF8(source.c_str()), wxString::FromUTF8(work.c_str()));
    }
    TempFolder folder{"isovane-bzip"};
    std::string dir, work;
};

// Damaged, joined and oversized sources come from the fixture folder; the real files and their
// plain twins come from the shared folder instead.
std::string fixture(const std::string& name) { return oracle::fixtureGribDir() + "/" + name; }

TEST_F(BZipTest, ExpandsRealFilesToTheirPlainTwins)
{
    for (const char* name :
         {"gfs_0p5_mediterranean_8param.grb", "wam_waves_north_sea_bitmap.grb"}) {
        // Each source is its plain twin's name plus ".bz2", and the result must match that twin
        // byte for byte.
        const std::string plain = oracle::sharedGribDir() + "/" + name;
        ASSERT_EQ(expand(plain + ".bz2"), 1) << name;
        EXPECT_TRUE(ReadFileBytes(work) == ReadFileBytes(plain)) << name;
    }
}

TEST_F(BZipTest, ReadsEveryStreamOfAJoinedFile)
{
    ASSERT_EQ(expand(fixture("multistream_wind.grb.bz2")), 1);
    EXPECT_TRUE(ReadFileBytes(work) == ReadFileBytes(fixture("wind_uv_ll.grb")));
    // Decoding the expansion finds 4 records, so the streams after the first one were not dropped.
    gribtest::Decoding d = gribtest::decodeFile(work);
    EXPECT_EQ(d.records.size(), 4u);
}

TEST_F(BZipTest, ReportsDamagedInputAndKeepsWhatWasExpanded)
{
    struct Case {
        const char* file;
        int result;
        BZipFailure failure;
        bool empty; // the work file afterwards
    } cases[] = {
        {"damaged_wind.grb.bz2", 0, BZipFailure::Damaged, true},   // a damaged block is lost whole
        {"truncated_wind.grb.bz2", 0, BZipFailure::Damaged, true}, // cut short
        {"plain_wind.grb.bz2", 0, BZipFailure::Damaged, true},     // not bzip2 at all
        {"empty.grb.bz2", 1, BZipFailure::None, true},             // a valid stream holding nothing
    };
    // Stale text is written first, so an empty work file afterwards proves Decompress truncated it
    // rather than leaving it untouched.
    for (const Case& c : cases) {
        // A previous expansion is overwritten.
        std::ofstream(work) << "stale contents of an earlier file";
        CBZip bz;
        EXPECT_EQ(bz.Decompress(wxString::FromUTF8(fixture(c.file).c_str()),
                                wxString::FromUTF8(work.c_str())),
                  c.result)
            << c.file;
        EXPECT_EQ(bz.failure, c.failure) << c.file;
        ASSERT_TRUE(exists(work)) << c.file;
        EXPECT_EQ(ReadFileBytes(work).empty(), c.empty) << c.file;
    }
}

TEST_F(BZipTest, FailsWhenAFileCannotBeOpened)
{
    CBZip missing;
    EXPECT_EQ(missing.Decompress(wxString::FromUTF8((dir + "/missing.bz2").c_str()),
                                 wxString::FromUTF8(work.c_str())),
              0);
    EXPECT_EQ(missing.failure, BZipFailure::CannotOpen);
    EXPECT_TRUE(exists(work)); // created before the source is tried
    EXPECT_TRUE(ReadFileBytes(work).empty());

    CBZip bz;
    // The target folder does not exist, so the work file cannot be created and the call fails even
    // though the source is sound.
    EXPECT_EQ(bz.Decompress(wxString::FromUTF8(fixture("multistream_wind.grb.bz2").c_str()),
                            wxString::FromUTF8((dir + "/no/such/folder/wkfile.grb").c_str())),
              0);
    // Every failing call closed its files: many calls in a row still work.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(expand(dir + "/missing.bz2"), 0) << i;
    // After 2000 failures, a sound expansion still succeeds.
    EXPECT_EQ(expand(fixture("multistream_wind.grb.bz2")), 1);
}

// A full disk is told as such, with the folder written to: the file itself
// is not at fault.
TEST_F(BZipTest, ReportsAFullDisk)
{
    // /dev/full opens like a file, but every write to it fails with ENOSPC.
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CBZip bz;
    const wxString source = wxString::FromUTF8(fixture("multistream_wind.grb.bz2").c_str());
    EXPECT_EQ(bz.Decompress(source, "/dev/full"), 0);
    EXPECT_EQ(bz.failure, BZipFailure::WriteFailed);
    EXPECT_EQ(bz.writeError, ENOSPC);
    // The text names only the source's base name and the target's folder ("/dev"), not the full
    // paths.
    EXPECT_EQ(bz.WriteFailureText(source, "/dev/full"),
              "The disk is full: multistream_wind.grb.bz2 could not be expanded into /dev. Make "
              "room on that disk and open the file again; the file itself may well be sound.");
}

TEST_F(BZipTest, StopsPastOneGibibyteWithoutHoldingIt)
{
    // 3 KB of bzip2 (sixteen streams) that would expand to 4 GiB.
    const std::string source = fixture("expands_to_4gib.bz2");
    // The peak is reset first so that any growth measured comes from this Decompress alone.
    testmemory::ResetPeakResident();
    const long before = testmemory::PeakResidentKiB();
    std::uint64_t lastDone = 0, total = 0;
    int asked = 0;
    CBZip bz;
    const int result =
        bz.Decompress(wxString::FromUTF8(source.c_str()), wxString::FromUTF8(work.c_str()),
                      [&](std::uint64_t done, std::uint64_t size) {
                          ++asked;
                          EXPECT_GE(done, lastDone);
                          lastDone = done;
                          total = size;
                          return true;
                      });
    const long peak = testmemory::PeakResidentKiB();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bz.failure, BZipFailure::TooLarge);
    EXPECT_LE(bz.expandedOctets, kMaxExpandedOctets);
    // The expansion stops within the last MiB below kMaxExpandedOctets, never above it.
    EXPECT_GT(bz.expandedOctets, kMaxExpandedOctets - (1 << 20));
    struct stat st;
    ASSERT_EQ(stat(work.c_str(), &st), 0);
    // The work file keeps exactly the octets expanded before the limit was hit.
    EXPECT_EQ(std::uint64_t(st.st_size), bz.expandedOctets);
    // Streamed through: nothing like the expanded size is ever held.
    EXPECT_LT(peak - before, 32 * 1024) << "KiB";
    EXPECT_GT(asked, 100);
    EXPECT_EQ(total, ReadFileBytes(source).size());
    EXPECT_LE(lastDone, total);
}

TEST_F(BZipTest, ProgressMayCancelTheExpansion)
{
    int asked = 0;
    CBZip bz;
    EXPECT_EQ(bz.Decompress(wxString::FromUTF8(fixture("expands_to_4gib.bz2").c_str()),
                            wxString::FromUTF8(work.c_str()),
                            [&](std::uint64_t, std::uint64_t) { return ++asked < 3; }),
              0);
    EXPECT_EQ(bz.failure, BZipFailure::Cancelled);
    EXPECT_EQ(asked, 3);
    // Cancelling stops the work quickly: at most 3 << 16 = 196608 octets were expanded by then.
    EXPECT_LE(bz.expandedOctets, 3u << 16);
}

// Sources that never end or would hold the open: refused at once, as a
// file that cannot be opened.
TEST_F(BZipTest, OnlyARegularFileIsExpanded)
{
    const std::string fifo = dir + "/fifo.grb.bz2";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A fifo would block the open, /dev/zero never ends and a folder is not a file; all three fail
    // with CannotOpen.
    for (const std::string& source : {fifo, std::string("/dev/zero"), dir}) {
        CBZip bz;
        EXPECT_EQ(
            bz.Decompress(wxString::FromUTF8(source.c_str()), wxString::FromUTF8(work.c_str())), 0)
            << source;
        EXPECT_EQ(bz.failure, BZipFailure::CannotOpen) << source;
    }
}

// A source of many streams that expand to nothing asks the progress too,
// and may be cancelled.
TEST_F(BZipTest, EmptyStreamsAskTheProgress)
{
    char empty[64];
    char nothing[1] = {};
    unsigned length = sizeof empty;
    // Compressing zero bytes at block size 9 gives one complete bzip2 stream, and the call sets
    // length to its size in octets.
    ASSERT_EQ(BZ2_bzBuffToBuffCompress(empty, &length, nothing, 0, 9, 0, 0), BZ_OK);
    const std::string source = dir + "/empty_streams.bz2";
    {
        std::ofstream out(source, std::ios::binary);
        // The stream is repeated until the file holds about 4 MiB, (4 << 20) / length copies, so
        // that progress is asked many times before any octet comes out.
        for (int i = 0; i < (4 << 20) / int(length); ++i)
            out.write(empty, length);
    }
    int asked = 0;
    CBZip bz;
    EXPECT_EQ(bz.Decompress(wxString::FromUTF8(source.c_str()), wxString::FromUTF8(work.c_str()),
                            [&](std::uint64_t done, std::uint64_t total) {
                                EXPECT_LE(done, total);
                                return ++asked < 3;
                            }),
              0);
    EXPECT_EQ(bz.failure, BZipFailure::Cancelled);
    EXPECT_EQ(asked, 3);
    // The empty streams give nothing, so the count of expanded octets stays 0.
    EXPECT_EQ(bz.expandedOctets, 0u);
}

} // namespace
