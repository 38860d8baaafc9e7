// The NMEA receiver: sentence decoding (expected values worked out by hand
// from the sentences and checked with an independent NMEA parser), the
// checksum, and opening and reading a serial device on a pseudo-terminal.
#include "Gpsi.h"
#include "NavTestSupport.h"
#include "SerialPort.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

// A complete RMC sentence of 70 characters with its CR LF. That is enough for a batch on its own,
// since a batch of 63 characters is dropped undecoded (see ShortBatchIsDroppedAndFixTurnsInvalid).
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
// 72 characters with no '$'. Appended to a sentence, it lifts the batch past the short-batch drop
// without adding a sentence to decode.
const std::string kFiller = std::string(70, '-') + "\r\n";

// Fix fields such as utcTime are fixed-size char arrays that need not end in a NUL, so exactly n
// characters are copied for comparison.
std::string Text(const char* a, std::size_t n) { return std::string(a, n); }

// One row of the decode table. A NaN or nullptr field means the batch sets nothing there, and
// FixFromBatch skips that check.
struct DecodeCase {
    const char* what;
    std::string batch;
    bool valid;
    const char* time;     // utcTime, 6 characters
    const char* date;     // "ddmmyyyy", or nullptr when not set by the batch
    double lat, lon;      // degrees; NaN when the batch sets no position
    double speed, course; // NaN when not set
    const char* hemis;    // latHemi + lonHemi
};

// NaN marks an unchecked number: FixFromBatch tests it with std::isnan and skips the comparison.
const double kNone = std::nan("");

// Positions are ddmm.mmm converted to degrees, e.g. 4807.038 N gives 48 + 7.038/60 = 48.1173, and
// 07920.379823 W gives -(79 + 20.379823/60) = -79.339664. Two-digit years below 80 become 20xx (79
// gives 2079) and 80 gives 1980. In these rows only RMC status A sets the fix valid, and the last
// RMC in a batch decides validity and time.
const DecodeCase kDecodeCases[] = {
    {"RMC, course given", kRmc, true, "123519", "23031994", 48.1173, 11.516667, 22.4, 84.4, "NE"},
    {"RMC, lower-case checksum",
     "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a\r\n" + kFiller, false,
     "000000", nullptr, kNone, kNone, kNone, kNone, ""},
    {"RMC with a bare LF",
     "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n" + kFiller, true,
     "123519", "23031994", 48.1173, 11.516667, 22.4, 84.4, "NE"},
    {"RMC with no line end in its window",
     "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A" + kFiller, false,
     "000000", nullptr, kNone, kNone, kNone, kNone, ""},
    {"RMC, empty course",
     "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,,230394,003.1,W*4C\r\n" + kFiller, true,
     "123519", "23031994", 48.1173, 11.516667, 22.4, 0.0, "NE"},
    {"RMC, time with decimals, south and west",
     "$GPRMC,123519.00,A,4807.038,S,01131.000,W,022.4,084.4,230394,003.1,W*4B\r\n" + kFiller, true,
     "123519", "23031994", -48.1173, -11.516667, 22.4, 84.4, "SW"},
    {"RMC, decimals and empty course",
     "$GPRMC,142754.0,A,4302.539570,N,07920.379823,W,0.0,,070617,0.0,E,A*3F\r\n" + kFiller, true,
     "142754", "07062017", 43.042326, -79.339664, 0.0, 0.0, "NW"},
    {"RMC, year 79",
     "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230379,003.1,W*69\r\n" + kFiller, true,
     "123519", "23032079", 48.1173, 11.516667, 22.4, 84.4, "NE"},
    {"RMC, year 80",
     "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230380,003.1,W*6F\r\n" + kFiller, true,
     "123519", "23031980", 48.1173, 11.516667, 22.4, 84.4, "NE"},
    {"RMC of another talker",
     "$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*74\r\n" + kFiller, true,
     "123519", "23031994", 48.1173, 11.516667, 22.4, 84.4, "NE"},
    {"status V right after status A",
     kRmc + "$GPRMC,123520,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*77\r\n", false,
     "123520", "23031994", 48.1173, 11.516667, 22.4, 84.4, "NE"},
    {"status A after status V",
     "$GPRMC,123520,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*77\r\n" + kRmc, true,
     "123519", "23031994", 48.1173, 11.516667, 22.4, 84.4, "NE"},
    // A receiver without a fix sends empty fields: the stored fix stays.
    {"status V with empty fields after a fix", kRmc + "$GPRMC,120001,V,,,,,,,,,,N*51\r\n" + kFiller,
     false, "120001", "23031994", 48.1173, 11.516667, 22.4, 84.4, "NE"},
    {"GLL", "$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n" + kFiller, false, "225444", nullptr,
     49.274167, -123.185333, kNone, kNone, "NW"},
    // A latitude without its letter is no latitude (and the reader stops there).
    {"GLL with an empty hemisphere after a fix",
     kRmc + "$GPGLL,4916.45,,12311.12,W,225444,A,*53\r\n" + kFiller, true, "123519", "23031994",
     48.1173, 11.516667, 22.4, 84.4, "NE"},
    {"GGA south",
     "$GPGGA,034225.077,3356.4650,S,15124.5567,E,1,03,9.7,-25.0,M,21.0,M,,0000*51\r\n" + kFiller,
     false, "034225", nullptr, -33.941083, 151.409278, kNone, kNone, "SE"},
    {"GGA before ten o'clock",
     "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76\r\n" + kFiller, false,
     "092750", nullptr, 53.361337, -6.505620, kNone, kNone, "NW"},
};

// Runs FixFromBatch once per row of kDecodeCases, each row on a fresh CGpsi.
class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, FixFromBatch)
{
    const DecodeCase& c = GetParam();
    // A row this short would test the short-batch drop instead of decoding, so it is rejected
    // before any expectation.
    ASSERT_GT(c.batch.size(), 63u);
    CGpsi gps;
    gps.nmeaText = c.batch;
    gps.DecodeGPS();
    // Each decode consumes the whole buffer, whether or not the batch held a valid sentence.
    EXPECT_TRUE(gps.nmeaText.empty());
    EXPECT_EQ(c.valid, gps.fixValid);
    EXPECT_EQ(c.time, Text(gps.utcTime, 6));
    if (c.date) {
        // The date is compared as ddmmyyyy, joined from the 2-, 2- and 4-character fields.
        EXPECT_EQ(c.date, Text(gps.utcDay, 2) + Text(gps.utcMonth, 2) + Text(gps.utcYear, 4));
    }
    if (!std::isnan(c.lat)) {
        EXPECT_NEAR(c.lat, gps.fixLat, 1e-4);
        EXPECT_NEAR(c.lon, gps.fixLon, 1e-4);
        // latDeg and latMin hold the unsigned magnitude, with the sign carried by latHemi. For
        // kRmc, 48 + 7.038/60 must match |fixLat|.
        EXPECT_NEAR(std::fabs(c.lat), gps.latDeg + gps.latMin / 60.0, 1e-4);
        EXPECT_NEAR(std::fabs(c.lon), gps.lonDeg + gps.lonMin / 60.0, 1e-4);
    }
    if (!std::isnan(c.speed)) {
        EXPECT_NEAR(c.speed, gps.speed, 1e-4);
        EXPECT_NEAR(c.course, gps.course, 1e-4);
    }
    // The two hemisphere letters joined, e.g. "NE". An empty string means neither was set.
    EXPECT_EQ(wxString(c.hemis), gps.latHemi + gps.lonHemi);
}

// Test names may hold only letters, digits and '_', so every other character of the row's text
// becomes '_', e.g. "RMC, course given" becomes "RMC__course_given".
INSTANTIATE_TEST_SUITE_P(Sentences, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Checks the raw parts of kRmc: whole degrees, minutes and the stored position texts. The latitude
// text is kept as sent, while the longitude text is expected as "1131".
TEST(GpsiDecode, FieldsOfTheExampleRmc)
{
    CGpsi gps;
    gps.nmeaText = kRmc;
    gps.DecodeGPS();
    EXPECT_EQ(48, gps.latDeg);
    EXPECT_NEAR(7.038, gps.latMin, 1e-4);
    EXPECT_EQ(11, gps.lonDeg);
    EXPECT_NEAR(31.0, gps.lonMin, 1e-4);
    EXPECT_STREQ("4807.038", gps.latText);
    EXPECT_STREQ("1131", gps.lonText);
}

// The distance is read up to its comma (zero-filled when shorter than four
// characters) and the letter after it; the last sentence decides.
TEST(GpsiDecode, CrossTrackError)
{
    // xte is four characters with no terminator, so "1.5" is stored with a trailing NUL. An XTE
    // with empty fields leaves the earlier distance and letter in place, as the third case shows.
    const struct {
        std::string batch;
        std::string xte; // the four characters of xte
        char steer;
    } cases[] = {
        {"$GPXTE,V,V,10.1,L,N*6E\r\n", "10.1", 'L'},
        {"$GPXTE,A,A,0.7,L,N*59\r\n$GPXTE,A,A,1.5,R,N*44\r\n", std::string("1.5\0", 4), 'R'},
        {"$GPXTE,A,A,0.7,L,N*59\r\n$GPXTE,V,V,,,N*3C\r\n", std::string("0.7\0", 4), 'L'},
    };
    for (const auto& c : cases) {
        CGpsi gps;
        // The first case alone is only 24 characters, so the filler keeps every batch above the
        // drop size.
        gps.nmeaText = c.batch + kFiller;
        gps.DecodeGPS();
        EXPECT_EQ(c.xte, Text(gps.xte, 4)) << c.batch;
        EXPECT_EQ(c.steer, gps.xteSteer) << c.batch;
    }
}

// A too-short batch resets the time to "000000", clears validity and empties the buffer. It keeps
// the stored position texts, from which the degrees come back again.
TEST(GpsiDecode, ShortBatchIsDroppedAndFixTurnsInvalid)
{
    CGpsi gps;
    gps.nmeaText = kRmc;
    gps.DecodeGPS();
    ASSERT_TRUE(gps.fixValid);
    // Exactly 63 characters, the size the decode table's guard excludes.
    gps.nmeaText = kRmc.substr(0, 63);
    gps.DecodeGPS();
    EXPECT_FALSE(gps.fixValid);
    EXPECT_EQ("000000", Text(gps.utcTime, 6));
    EXPECT_TRUE(gps.nmeaText.empty());
    EXPECT_EQ(48, gps.latDeg); // derived again from the previous texts
}

// Overflowing, NaN, infinite and huge negative numbers must leave the degrees at 0 rather than
// wrap or convert out of range.
TEST(GpsiDecode, HostileNumbersStayBounded)
{
    CGpsi gps;
    gps.nmeaText = "$GPGGA,9999999999999999999999,1e38,N,-1e38,W,1*00\r\n$GPGLL,nan,S,inf,E,-"
                   "99999999999,A*00\r\n" +
                   kFiller;
    gps.DecodeGPS();
    EXPECT_EQ(0, gps.latDeg);
    EXPECT_EQ(0, gps.lonDeg);
}

// Whole receiver captures, their lines delivered with CR LF: the fix after
// one decode equals gpsd's last report for the same capture.
TEST(GpsiDecode, CapturesAgreeWithGpsd)
{
    // gpsd test captures: only lines starting with '$' are fed, and CR LF is put back because
    // getline strips the LF.
    for (const char* name : {"garmin17n.log", "humminbird-M37.log"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(ISOVANE_SHARED_DATA_DIR) + "/nmea_ais/gpsd/" + name;
        std::ifstream log(base), chk(base + ".chk");
        ASSERT_TRUE(log && chk);
        CGpsi gps;
        for (std::string l; std::getline(log, l);)
            if (!l.empty() && l[0] == '$')
                gps.nmeaText += l + "\r\n";
        // Keeps the last TPV report, which matches the fix that remains after decoding the whole
        // capture at once.
        std::string tpv;
        for (std::string l; std::getline(chk, l);)
            if (l.find("\"class\":\"TPV\"") != std::string::npos)
                tpv = l;
        // Skips the key's two quotes and colon, e.g. for "lat" the text parsed starts 6 characters
        // after the match. A missing key gives NaN, which fails the EXPECT_NEAR that follows.
        auto number = [&tpv](const char* key) {
            size_t at = tpv.find(std::string("\"") + key + "\":");
            return at == std::string::npos
                       ? std::nan("")
                       : std::strtod(tpv.c_str() + at + std::strlen(key) + 3, nullptr);
        };
        size_t t = tpv.find("\"time\":\"");
        ASSERT_NE(std::string::npos, t);
        // 8 skips the `"time":"` prefix, and the next 19 characters cover the date and time to
        // whole seconds.
        const std::string when = tpv.substr(t + 8, 19); // yyyy-mm-ddThh:mm:ss
        gps.DecodeGPS();
        EXPECT_TRUE(gps.fixValid);
        EXPECT_NEAR(number("lat"), gps.fixLat, 1e-4);
        EXPECT_NEAR(number("lon"), gps.fixLon, 1e-4);
        EXPECT_NEAR(number("track"), gps.course, 1e-3);
        // gpsd reports speed in m/s while the receiver keeps knots, with 1 knot = 0.514444 m/s.
        // For example, 5.14444 m/s must read as 10 knots.
        EXPECT_NEAR(number("speed") / 0.514444, gps.speed, 0.01);
        // Rebuilds hhmmss from the hour, minute and second at offsets 11, 14 and 17.
        EXPECT_EQ(when.substr(11, 2) + when.substr(14, 2) + when.substr(17, 2),
                  Text(gps.utcTime, 6));
        // Rebuilds ddmmyyyy from offsets 8, 5 and 0 of the ISO date.
        EXPECT_EQ(when.substr(8, 2) + when.substr(5, 2) + when.substr(0, 4),
                  Text(gps.utcDay, 2) + Text(gps.utcMonth, 2) + Text(gps.utcYear, 4));
    }
}

struct CheckSumCase {
    const char* talker;
    const char* sentence;
    bool ok;
};

TEST(GpsiCheckSum, Table)
{
    // The talker is passed apart from the sentence yet counts in the sum: the same body gives 6A
    // with "GP" and 74 with "GN". Lower-case hex and a wrong digit are refused. A lone LF or CR
    // ends a sentence, but no line end or no '*' fails.
    const CheckSumCase cases[] = {
        {"GP", "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n", true},
        {"GP", "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a\r\n", false},
        {"GP", "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B\r\n", false},
        {"GP", "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n", true},
        {"GP", "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", false},
        {"GP", "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W\r\n", false},
        {"GN", "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*74\r\n", true},
        {"GP", "GLL,4916.45,N,12311.12,W,225444,A,*1D\r", true},
        {"GP", "\r*", false},
        {"GP", "X*\r", false},
    };
    for (const CheckSumCase& c : cases) {
        // An exact-size copy, so reading past the text shows under the sanitizer.
        std::vector<char> copy(c.sentence, c.sentence + std::strlen(c.sentence));
        // The length is passed explicitly, so the check must stay inside those bytes.
        EXPECT_EQ(c.ok, NmeaCheckSum(c.talker, copy.data(), copy.size())) << c.talker << c.sentence;
    }
    // The member form takes no talker and still accepts the GP sentence.
    CGpsi gps;
    EXPECT_TRUE(
        gps.CheckSum("RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"));
}

// --- Opening and reading the serial port ---------------------------------

// Without the one-second pause of a serial open (any bound below it shows that).
TEST(GpsiOpen, NoSerialPortChosenReturnsAtOnce)
{
    ScratchConfig config;
    MessageRecorder messages;
    // Names that are no serial device give -1, show no message and leave the port closed.
    for (const char* name : {"NONE", "TCP/IP", "Orlasight USB"}) {
        config.Write("Com Port", name);
        CGpsi gps;
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(-1, gps.Open()) << name;
        // 900 ms stays below the one-second pause a serial open takes, so any wait on that path
        // would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900)) << name;
        EXPECT_FALSE(gps.portOpen);
    }
    EXPECT_TRUE(messages.texts.empty());
}

// Unlike a non-serial choice, a refused device path returns 1. Every refusal except COM1 also
// shows a message.
TEST(GpsiOpen, RefusedDevicePaths)
{
    ScratchConfig config;
    wxString plainFile = wxFileName::CreateTempFileName("navplain");
    struct Case {
        wxString port;
        bool message; // "Only COM1- COM4 allowed in UNIX" is shown
    } cases[] = {
        {"COM1", false},                     // maps to /dev/cua0, which this system lacks
        {plainFile, true},                   // an ordinary file is no terminal
        {"/dev/" + wxString('x', 40), true}, // longer than the device path field
        {"COM7", true},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        config.Write("Com Port", c.port);
        CGpsi gps;
        EXPECT_EQ(1, gps.Open()) << c.port;
        EXPECT_FALSE(gps.portOpen);
        std::vector<wxString> expected;
        if (c.message)
            expected.push_back("Only COM1- COM4 allowed in UNIX");
        EXPECT_EQ(expected, messages.texts) << c.port;
    }
    wxRemoveFile(plainFile);
}

TEST(GpsiOpen, PtyAt4800RawReadsWhatWaitsAndCloseRestores)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.empty());
    // Distinctive settings that the close must give back.
    struct termios before = pty.SlaveSettings();
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    before.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(0, tcsetattr(pty.slave, TCSANOW, &before));

    ScratchConfig config;
    config.Write("Com Port", pty.slaveName);
    MessageRecorder messages;
    {
        CGpsi gps;
        ASSERT_EQ(0, gps.Open());
        EXPECT_TRUE(gps.portOpen);
        EXPECT_EQ(pty.slaveName, gps.devicePath);
        EXPECT_STREQ("4800 8N1", gps.portSettings);
        struct termios live = pty.SlaveSettings();
        EXPECT_EQ(B4800, cfgetispeed(&live));
        EXPECT_EQ(0u, live.c_lflag & (ICANON | ECHO));
        EXPECT_EQ(CS8, live.c_cflag & CSIZE);
        EXPECT_EQ(0u, live.c_cflag & (PARENB | CSTOPB | CRTSCTS));

        // The read does not block: with nothing waiting it returns with the buffer still empty.
        gps.ReadGps(); // nothing waits: returns at once with nothing
        EXPECT_TRUE(gps.nmeaText.empty());
        pty.Send(kRmc);
        // Lets the bytes written to the master reach the slave side before the read.
        SettleIo();
        gps.ReadGps();
        EXPECT_EQ(kRmc, gps.nmeaText);
        gps.DecodeGPS();
        EXPECT_TRUE(gps.fixValid);
    }
    // Leaving the scope destroyed the CGpsi, whose close must put back the 9600 baud and line
    // flags set above.
    struct termios after = pty.SlaveSettings();
    EXPECT_EQ(B9600, cfgetispeed(&after));
    EXPECT_EQ(before.c_lflag & (ICANON | ECHO), after.c_lflag & (ICANON | ECHO));
}

TEST(SerialPortLayer, ClosedPortReadsFailAndCloseTwiceIsHarmless)
{
    SerialPort port;
    char buf[8];
    // A port never opened fails its reads and its settings query, and closing it twice must do no
    // harm.
    EXPECT_LT(port.Read(buf, sizeof buf), 0);
    EXPECT_EQ(-1, port.GetSettingsText(buf, sizeof buf));
    port.Close();
    port.Close();
    // /dev/null is not a terminal, so opening it as a serial port fails with -1.
    EXPECT_EQ(-1, port.Open("/dev/null", SerialSettings())); // not a terminal
}

} // namespace
