// GRIB edition 1 message reader: finds the messages of a file one after
// another and decodes each into a grid of doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "FieldLayout.h"
#include "LoadProgress.h"
#include "SkippedMessages.h"

class CGribFile {
public:
    // One decoded message. Header fields keep their value until a later
    // message overwrites them.
    struct GRIBRecord {
        int totalLength = 0;
        int pdsLength = 0;
        int pdsExtLength = 0;
        int gdsLength = 0;
        int bdsLength = 0;
        int edition = 0;
        int tableVersion = 0;
        int centre = 0;
        int generatingProcess = 0;
        int gridId = 0;
        int parameter = 0;
        int levelType = 0;
        int level1 = 0;
        int level2 = 0;
        int timeUnit = 0;
        int p1 = 0;
        int p2 = 0;
        int timeRange = 0;
        int averageCount = 0;
        int missingCount = 0;
        int subCentre = 0;
        int bdsFlags = 0;
        int packWidth = 0;
        int gdsIncluded = 0;
        int bmsIncluded = 0;
        int year = 0;
        int month = 0;
        int day = 0;
        int time = 0;              // hour * 100 + minute
        std::size_t bitOffset = 0; // from the first bit of the message
        int decimalScale = 0;
        int dataRepresentation = 0;
        int nx = 0;
        int ny = 0;
        int resolutionFlags = 0;
        // Scanning mode after normalisation: the grid is always stored row by
        // row with column 0 at the western edge, so 0x80 and 0x20 are cleared
        // once applied; 0x40 (rows south to north) is kept.
        int scanMode = 0;
        int projectionFlag = 0;
        double la1 = 0, lo1 = 0, la2 = 0, lo2 = 0;
        double dj = 0; // degrees; for Gaussian grids the number of parallels N
        double di = 0;
        double lov = 0;
        int dx = 0, dy = 0;
        unsigned char* buffer = nullptr;         // the message (messageBuffer); see MessageOctets
        std::vector<unsigned char> pdsExtension; // PDS octets beyond the standard part
        double referenceValue = 0;               // R / 10^D
        std::vector<std::vector<double>> grid;   // ny rows of nx values
        int gridRowCount = 0;

        // How the values of the message are packed, as its sections say:
        // what DecodeValues reads. Points into buffer, so it holds until the
        // next message is read.
        struct Packing {
            const unsigned char* bitmap = nullptr; // a bit a point in the file's order, or null
            std::uint64_t dataBit = 0;             // the first packed value, from bit 0 of buffer
            unsigned width = 0;                    // bits a value; 0 for a constant field
            double base = 0;                       // a value is base + X * scale
            double scale = 0;
            bool mirrored = false;    // the file's columns run east to west
            bool columnMajor = false; // the file's consecutive points run down a column
            // Where the packed values are read from: buffer (fd -1), or the
            // file fd, the message's first octet at fileOffset, when only
            // the sections before them were read into buffer.
            int fd = -1;
            std::uint64_t fileOffset = 0;
        } packing;

        // The layout of a latitude/longitude or Gaussian grid as a field
        // keeps it: ni and nj from nx and ny, and the row increment in
        // degrees also for a Gaussian grid (whose dj is the number of
        // parallels).
        FieldLayout Layout() const;
    };

    CGribFile();
    virtual ~CGribFile();
    CGribFile(const CGribFile&) = delete;
    CGribFile& operator=(const CGribFile&) = delete;

    // Opens the file for reading, closing a stream still open. 1 on success.
    int OpenFile(const wxString& path);
    // Closes the stream. Always 1.
    int CloseFile();
    // Reads and decodes the next usable message: 0 decoded, -1 end of data,
    // 1 read error or message cut short, kStopped when progress said to stop.
    // Messages that cannot be decoded are reported on standard error (each
    // reason once for a file), counted in skipped with their reason, and
    // skipped. progress, when given, is asked every few megabytes of octets
    // passed over on the way (searched through for a message, or of
    // messages skipped), and at least every tenth of a second.
    int unpackgrib(FILE* stream, GRIBRecord& record, const LoadProgress& progress = LoadProgress());
    static constexpr int kStopped = 2;
    // How much of a message ReadMessage reads into buffer: all of it, or,
    // for a large message of a file, the sections before its packed values
    // (which DecodeValues then reads from the file, only those it decodes).
    enum class MessageOctets { Whole, SectionsFirst };
    // As unpackgrib, without decoding the values: the record's header
    // fields and packing are set, its grid is left as it was. DecodeValues
    // then puts the values where the caller keeps them.
    int ReadMessage(FILE* stream, GRIBRecord& record, const LoadProgress& progress = LoadProgress(),
                    MessageOctets octets = MessageOctets::Whole);
    // The values of the first rows rows and columns columns of the message
    // read last, laid out as unpackgrib lays out its grid (row 0 first,
    // column 0 at the western edge), written to rowStarts[row][column]. The
    // points beyond them are neither decoded nor read. rows and columns are
    // at most ny and nx.
    void DecodeValues(const GRIBRecord& record, int rows, int columns,
                      double* const* rowStarts) const;
    // Releases the message buffer, the grid and the PDS extension.
    void CleanUp(GRIBRecord& record);
    // Writes one line to standard error that sums up the messages skipped
    // since the file was opened (each reason is written out only the first
    // time it comes up); nothing when none was skipped.
    void WarnSkippedSummary() const;

    // What the first sections of a message say of its values.
    struct MessageGrid {
        int parameter = 0;
        int dataRepresentation = 0;
        int nx = 0;
        int ny = 0;
    };
    // Reads the headers of the messages from the stream's position on and
    // calls seen for each that has a grid description, without decoding
    // anything or moving the stream. Finds the messages as unpackgrib does:
    // octets between them are searched through, edition 0 messages passed
    // over, and an edition 2 message ends the edition 1 data. progress, when
    // given, is asked every few megabytes searched through and at least
    // every tenth of a second; false when it said to stop.
    bool LookAhead(const std::function<void(const MessageGrid&)>& seen,
                   const LoadProgress& progress = LoadProgress()) const;

    // Unsigned value of count bits (at most 32) at bitPos, most significant
    // bit first. A count of 0 leaves result untouched; a wider count writes an
    // error and returns false.
    static bool getBits(const unsigned char* octets, unsigned int* result, std::size_t bitPos,
                        int count);
    // IBM System/360 single-precision number at bitPos.
    static double ibm2real(const unsigned char* octets, std::size_t bitPos);
    // Reverses each group of groupSize octets (word conversion on
    // little-endian hosts); the reader itself reads octets big-endian.
    static void byteSwap(unsigned char* octets, std::size_t length, int groupSize);

    std::vector<unsigned char> messageBuffer; // the current message plus padding
    bool ownsMessageBuffer = false;
    double missingValue = kMaskedValue; // what an absent point of a bit map becomes
    GRIBRecord record;
    FILE* stream = nullptr;
    // The messages found since the file was opened, and why any were skipped.
    SkippedMessages skipped;

protected:
    // Result of a section step: empty (SectionOk) when the section was
    // decoded, else why the message is skipped.
    using SectionResult = std::optional<SkipReason>;
    static constexpr std::nullopt_t SectionOk = std::nullopt;

    // The octets a search passes over without a message to show for them,
    // for a load's progress: it is asked each time a few more megabytes of
    // them have gone by, and at the latest a tenth of a second after it was
    // last asked, however few octets that was, so that a long search can be
    // followed and stopped.
    class PassedOctets {
    public:
        // fd: the file searched, whose size the progress is told (0 when
        // it cannot be known).
        PassedOctets(const LoadProgress& progress, int fd);
        // Counts octets passed over, the search having reached position;
        // false when the progress was asked and said to stop.
        bool Pass(std::uint64_t octets, std::uint64_t position);

    private:
        const LoadProgress& progress;
        int fd;
        std::uint64_t sinceAsked = 0;
        std::uint64_t sinceClock = 0; // octets since the clock was last read
        unsigned callsSinceClock = 0;
        std::int64_t askedAt = 0; // steady clock, nanoseconds
    };

    // Writes a warning about the current message to standard error, the
    // first time a warning of its kind (its text) comes up since the file
    // was opened: a file of a million broken messages writes a line, not a
    // million.
    void Warn(const char* text) const;
    // The same for a printf format with one number.
    void Warn(const char* format, int number) const;

    int unpackIS(FILE* stream, GRIBRecord& record, PassedOctets& passed, MessageOctets octets);
    // Reads the sections of a message of total octets at the file offset
    // start before its packed values into the buffer, which holds have
    // octets of it (its first), and moves the stream past the message.
    // False when the stream fails.
    bool ReadSections(FILE* stream, std::uint64_t start, std::size_t total, std::size_t have);
    // The octets that hold bits first to end of the message read last, with
    // 8 more readable behind them: the pointer stands for octet first / 8.
    const unsigned char* DataOctets(const GRIBRecord& record, std::uint64_t first,
                                    std::uint64_t end) const;
    SectionResult unpackPDS(GRIBRecord& record);
    SectionResult unpackGDS(GRIBRecord& record);
    // Checks the bit-map and data sections and sets the record's packing;
    // the values are decoded by DecodeValues.
    SectionResult unpackBDS(GRIBRecord& record);

    // The warnings written since the file was opened, by their text.
    mutable std::vector<const char*> warned;
    // Packed values of a message read in sections, as DataOctets read them
    // from the file: the octets from the file offset windowStart on.
    mutable std::vector<unsigned char> window;
    mutable std::uint64_t windowStart = 0;
    mutable std::size_t windowLength = 0;
};
