// The AIS receiver: decoding compared with other decoders' output (the
// recorded gpsd decodes in the shared data, and the values of two decoders
// listed beside the sentences below), recognition of sentences, the target
// table, the line splitting, and reading from a pty and a local TCP feed.
#include "AIS.h"
#include "NavTestSupport.h"
#include "SMTPSocket.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

namespace {

const int kSkip = -99999;
const wxDateTime kT0(1, wxDateTime::Jan, 2026, 12, 0, 0);

// A sentence body ("!AIVDM,...,0") with its checksum worked out here.
std::string WithCheckSum(const std::string& body)
{
    unsigned x = 0;
    for (size_t i = 1; i < body.size(); ++i)
        x ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", x);
    return body + tail;
}

int UsedSlots(const CAIS& ais)
{
    int n = 0;
    while (n < CAIS::kTargets && ais.targets[n].mmsi != 0)
        ++n;
    return n;
}

wxString Trimmed(wxString s) { return s.Trim(true); }

struct OracleCase {
    std::vector<std::string> lines;
    int type, mmsi;
    int status = kSkip, sog = kSkip, lon = kSkip, lat = kSkip, cog = kSkip, heading = kSkip,
        second = kSkip;                                     // types 1-4 (kSkip: not listed)
    int year = 0, month = 0, day = 0, hour = 0, minute = 0; // type 4
    int imo = kSkip, shipType = 0, etaMonth = 0, etaDay = 0, etaHour = 0, etaMinute = 0,
        draught = 0; // type 5
    const char *callSign = "", *name = "", *destination = "";
};

// Values as gpsdecode -u prints them (raw units), the same in a second decoder.
const OracleCase kOracle[] = {
    {{"!AIVDM,1,1,,A,13M@ah0025QdPDTCOl`K6`nV00Sv,0*52"},
     1,
     232008128,
     0,
     133,
     14221970,
     20444321,
     2842,
     283,
     19},
    {{"!AIVDM,1,1,,A,13aGt0PP0jPN@9fMPKVDJgwfR>`<,0*55"},
     1,
     244710402,
     0,
     50,
     3965239,
     30940057,
     1130,
     511,
     55},
    {{"!AIVDM,1,1,,A,14VIk0002sMM04vE>V9jGimn08RP,0*0D"},
     1,
     308704000,
     0,
     187,
     -21364577,
     22259239,
     607,
     58,
     59},
    {{"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"},
     1,
     477553000,
     5,
     0,
     -73407500,
     28549700,
     510,
     181,
     15},
    {{"!AIVDM,1,1,,B,35MsUdPOh8JwI:0HUwquiIFH21>i,0*09"},
     3,
     366929330,
     0,
     8,
     -42022592,
     25788391,
     3525,
     299,
     12},
    {{"!AIVDM,1,1,,A,27Ol>0001u:l;VIdWd01hQJt0000,0*69"},
     2,
     503123456,
     kSkip,
     125,
     90725580,
     -20321280,
     450,
     45,
     30},
    {{"!AIVDM,1,1,,B,1:U6uPG0?wLrGd9jq8<>4?wp0000,0*5E"},
     1,
     710000001,
     7,
     1023,
     -25903740,
     -13744080,
     3600,
     511,
     60},
    {{"!AIVDM,1,1,,1,139>JhP000OueQ1wed8000000000,0*50"},
     1,
     211000002,
     kSkip,
     0,
     -300000,
     -300000,
     kSkip,
     kSkip,
     kSkip},
    // Base stations; the first carries the "not available" codes 181/91 degrees.
    {{"!AIVDM,1,1,,A,403Ovl@000Htt<tSF0l4Q@100`Pq,0*28"},
     4,
     3669713,
     10,
     0,
     108600000,
     54600000,
     0,
     0,
     0,
     0,
     0,
     0,
     24,
     60},
    {{"!AIVDM,1,1,,A,403OviQuMGCqWrRO9>E6fE700@GO,0*4D"},
     4,
     3669702,
     10,
     0,
     -45811417,
     22130260,
     0,
     0,
     0,
     2007,
     5,
     14,
     19,
     57},
    {{"!AIVDM,2,1,9,A,55MkD8000001L@7?37L4AHDqAE8F0Pu8p8huLE8t28P,0*1E",
      "!AIVDM,2,2,9,A,666v<04ThC`12AAkp0hH88888880,2*7A"},
     5,
     366793760,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     0,
     60,
     11,
     28,
     12,
     0,
     18,
     "WDA3017",
     "ADVENTURE HORNBLOWER",
     "SAN DIEGO CA"},
    {{"!AIVDM,2,1,2,B,5KNp?6@00000=Phb220u1@Tlv0TV22222222220N0h:22400000000000000,0*2A",
      "!AIVDM,2,2,2,B,00000000000,2*25"},
     5,
     770576153,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     30,
     0,
     0,
     0,
     0,
     0,
     "CXLJ",
     "OPTIMO II",
     ""},
    {{"!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C",
      "!AIVDM,2,2,1,A,88888888880,2*25"},
     5,
     351759000,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     kSkip,
     9134270,
     70,
     5,
     15,
     14,
     0,
     122,
     "3FOF8",
     "EVER DIADEM",
     "NEW YORK"},
};

void ExpectField(int expected, int actual, const char* name, int mmsi)
{
    if (expected != kSkip) {
        EXPECT_EQ(expected, actual) << name << " of " << mmsi;
    }
}

TEST(AisDecode, AgreesWithOtherDecoders)
{
    for (const OracleCase& c : kOracle) {
        CAIS ais;
        for (const std::string& line : c.lines)
            ais.Process(line, kT0);
        ASSERT_EQ(1, UsedSlots(ais)) << c.lines[0];
        const CAIS::AISLog& t = ais.targets[0];
        EXPECT_EQ(c.mmsi, t.mmsi);
        if (c.type <= 4) {
            ExpectField(c.status, t.navStatus, "status", c.mmsi);
            ExpectField(c.sog, t.sog, "sog", c.mmsi);
            ExpectField(c.lon, t.lon, "lon", c.mmsi);
            ExpectField(c.lat, t.lat, "lat", c.mmsi);
            ExpectField(c.cog, t.cog, "cog", c.mmsi);
            ExpectField(c.heading, t.heading, "heading", c.mmsi);
            ExpectField(c.second, t.utcSecond, "second", c.mmsi);
            EXPECT_EQ(t.lat, t.firstLat);
            EXPECT_EQ(t.lon, t.firstLon);
        }
        if (c.type == 4) {
            EXPECT_EQ("Base Station", t.name);
            EXPECT_EQ(c.year, t.baseYear);
            EXPECT_EQ(c.month, t.baseMonth);
            EXPECT_EQ(c.day, t.baseDay);
            EXPECT_EQ(c.hour, t.baseHour);
            EXPECT_EQ(c.minute, t.baseMinute);
        }
        if (c.type == 5) {
            ExpectField(c.imo, t.imo, "imo", c.mmsi);
            EXPECT_EQ(c.shipType, t.shipType);
            EXPECT_EQ(c.etaMonth, t.etaMonth);
            EXPECT_EQ(c.etaDay, t.etaDay);
            EXPECT_EQ(c.etaHour, t.etaHour);
            EXPECT_EQ(c.etaMinute, t.etaMinute);
            EXPECT_EQ(c.draught, t.draught);
            EXPECT_EQ(wxString(c.callSign), Trimmed(t.callSign));
            EXPECT_EQ(wxString(c.name), Trimmed(t.name));
            EXPECT_EQ(wxString(c.destination), Trimmed(t.destination));
            // '@' fill becomes trailing blanks; the texts keep their full length.
            EXPECT_EQ(7u, t.callSign.length());
            EXPECT_EQ(20u, t.name.length());
            EXPECT_EQ(20u, t.destination.length());
            EXPECT_EQ(0, t.firstLat);
            EXPECT_EQ(0, t.firstLon);
            EXPECT_EQ(wxString::npos, t.name.find('@'));
        }
        EXPECT_EQ(kT0, t.firstSeen);
        EXPECT_EQ(kT0, t.lastSeen);
    }
}

// --- Against the recorded gpsd decodes of the shared captures ------------

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// Whether the receiver takes a message of these sentences at all: one
// sentence with an empty message id on channel A, B, 1 or 2, or a type-5 pair
// with a one-character message id.
bool FormTaken(const std::vector<std::string>& group)
{
    static const std::regex single(R"(^!AIVDM,1,1,,[AB12],[1-4].*)");
    static const std::regex first(R"(^!AIVDM,2,1,.,.,5.*)");
    if (group.size() == 1)
        return std::regex_match(group[0], single);
    return group.size() == 2 && std::regex_match(group[0], first) &&
           group[1].compare(0, 15, "!AIVDM,2,2," + group[0].substr(11, 4)) == 0;
}

std::map<std::string, std::string> JsonFields(const std::string& json)
{
    std::map<std::string, std::string> f;
    static const std::regex field(R"re("([a-z_]+)":("[^"]*"|-?[0-9]+|true|false))re");
    for (std::sregex_iterator it(json.begin(), json.end(), field), end; it != end; ++it) {
        std::string v = (*it)[2];
        if (!v.empty() && v[0] == '"')
            v = v.substr(1, v.size() - 2);
        f[(*it)[1]] = v;
    }
    return f;
}

// Compares slot 0 with gpsd's fields (same names in its JSON and, mapped by
// position, in its CSV).
void ExpectSameAsGpsd(const CAIS::AISLog& t, int type, std::map<std::string, std::string> g,
                      const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(std::stoi(g["mmsi"]), t.mmsi);
    if (type <= 3) {
        EXPECT_EQ(std::stoi(g["status"]), t.navStatus);
        EXPECT_EQ(std::stoi(g["speed"]), t.sog);
        EXPECT_EQ(std::stoi(g["course"]), t.cog);
        EXPECT_EQ(std::stoi(g["heading"]), t.heading);
        EXPECT_EQ(std::stoi(g["second"]), t.utcSecond);
    }
    if (type <= 4) {
        EXPECT_EQ(std::stoi(g["lon"]), t.lon);
        EXPECT_EQ(std::stoi(g["lat"]), t.lat);
    }
    if (type == 4) {
        int y, mo, d, h, mi;
        ASSERT_EQ(5, std::sscanf(g["timestamp"].c_str(), "%d-%d-%dT%d:%d", &y, &mo, &d, &h, &mi));
        EXPECT_EQ(y, t.baseYear);
        EXPECT_EQ(mo, t.baseMonth);
        EXPECT_EQ(d, t.baseDay);
        EXPECT_EQ(h, t.baseHour);
        EXPECT_EQ(mi, t.baseMinute);
    }
    if (type == 5) {
        EXPECT_EQ(std::stoi(g["imo"]), t.imo);
        EXPECT_EQ(std::stoi(g["shiptype"]), t.shipType);
        EXPECT_EQ(std::stoi(g["draught"]), t.draught);
        int mo, d, h, mi;
        ASSERT_EQ(4, std::sscanf(g["eta"].c_str(), "%d-%dT%d:%d", &mo, &d, &h, &mi));
        EXPECT_EQ(mo, t.etaMonth);
        EXPECT_EQ(d, t.etaDay);
        EXPECT_EQ(h, t.etaHour);
        EXPECT_EQ(mi, t.etaMinute);
        EXPECT_EQ(wxString(g["callsign"]), Trimmed(t.callSign));
        EXPECT_EQ(wxString(g["shipname"]), Trimmed(t.name));
        EXPECT_EQ(wxString(g["destination"]), Trimmed(t.destination));
    }
}

TEST(AisDecode, LiveCaptureAgreesWithGpsd)
{
    const std::vector<std::string> lines =
        ReadLines(std::string(ISOVANE_SHARED_DATA_DIR) + "/nmea_ais/gpsd/ais-raw-messages.log.chk");
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> group;
    int compared = 0, refused = 0;
    for (const std::string& l : lines) {
        if (l.compare(0, 1, "!") == 0) {
            group.push_back(l);
            continue;
        }
        std::map<std::string, std::string> g = JsonFields(l);
        int type = g.count("type") ? std::stoi(g["type"]) : 0;
        // A sentence gpsd printed nothing for (half of a type 24) may precede
        // the message; keep the sentences of this message only.
        if (group.size() > 1 && group.back().compare(0, 10, "!AIVDM,1,1") == 0)
            group.erase(group.begin(), group.end() - 1);
        else if (group.size() > 2)
            group.erase(group.begin(), group.end() - 2);
        if (type >= 1 && type <= 5 && !group.empty()) {
            CAIS ais;
            for (const std::string& s : group)
                ais.Process(s, kT0);
            if (FormTaken(group)) {
                ASSERT_EQ(1, UsedSlots(ais)) << group[0];
                ExpectSameAsGpsd(ais.targets[0], type, g, group[0]);
                ++compared;
            } else {
                EXPECT_EQ(0, UsedSlots(ais)) << group[0];
                ++refused;
            }
        }
        group.clear();
    }
    EXPECT_GT(compared, 80);
}

TEST(AisDecode, SampleFileAgreesWithGpsd)
{
    const std::string dir = std::string(ISOVANE_SHARED_DATA_DIR) + "/nmea_ais/gpsd/";
    // gpsd's CSV rows of types 1-5, by MMSI. Columns: type|repeat|mmsi|...
    std::multimap<int, std::map<std::string, std::string>> rows;
    for (const std::string& l : ReadLines(dir + "sample.aivdm.chk")) {
        std::vector<std::string> c;
        std::stringstream ss(l);
        for (std::string f; std::getline(ss, f, '|');)
            c.push_back(f);
        if (c.size() < 3 || c[0].size() != 1 || c[0][0] < '1' || c[0][0] > '5')
            continue;
        std::map<std::string, std::string> g{{"type", c[0]}, {"mmsi", c[2]}};
        if (c[0] <= "3" && c.size() >= 12)
            g.insert({{"status", c[3]},
                      {"speed", c[5]},
                      {"lon", c[7]},
                      {"lat", c[8]},
                      {"course", c[9]},
                      {"heading", c[10]},
                      {"second", c[11]}});
        else if (c[0] == "4" && c.size() >= 7)
            g.insert({{"timestamp", c[3]}, {"lon", c[5]}, {"lat", c[6]}});
        else if (c[0] == "5" && c.size() >= 16)
            g.insert({{"imo", c[3]},
                      {"callsign", c[5]},
                      {"shipname", c[6]},
                      {"shiptype", c[7]},
                      {"eta", c[13]},
                      {"draught", c[14]},
                      {"destination", c[15]}});
        rows.insert({std::stoi(c[2]), g});
    }
    std::vector<std::string> sentences;
    for (const std::string& l : ReadLines(dir + "sample.aivdm"))
        if (l.compare(0, 1, "!") == 0)
            sentences.push_back(l);
    int compared = 0;
    for (size_t i = 0; i < sentences.size();) {
        size_t n = sentences[i].size() > 7 && sentences[i][7] == '2' ? 2 : 1;
        std::vector<std::string> group(sentences.begin() + i,
                                       sentences.begin() + std::min(i + n, sentences.size()));
        i += n;
        if (!FormTaken(group))
            continue;
        CAIS ais;
        for (const std::string& s : group)
            ais.Process(s, kT0);
        ASSERT_EQ(1, UsedSlots(ais)) << group[0];
        const int type = group[0][n == 2 ? 15 : 14] - '0';
        auto range = rows.equal_range(ais.targets[0].mmsi);
        ASSERT_NE(range.first, range.second) << "no gpsd row for " << group[0];
        bool typeSeen = false;
        for (auto it = range.first; it != range.second && !typeSeen; ++it)
            if (std::stoi(it->second.at("type")) == type ||
                (type <= 3 && it->second.at("type") <= "3")) {
                ExpectSameAsGpsd(ais.targets[0], type, it->second, group[0]);
                typeSeen = true;
            }
        EXPECT_TRUE(typeSeen) << group[0];
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

TEST(AisDecode, MixedFeedWithJunkLines)
{
    CAIS ais;
    const std::vector<std::string> lines =
        ReadLines(std::string(ISOVANE_SHARED_DATA_DIR) + "/nmea_ais/pyais/mixed.txt");
    int aisLines = 0;
    for (const std::string& l : lines) {
        ais.Process(wxString(l.data(), wxConvISO8859_1, l.size()), kT0);
        if (l.compare(0, 14, "!AIVDM,1,1,,A,") == 0 || l.compare(0, 14, "!AIVDM,1,1,,B,") == 0)
            ++aisLines;
    }
    // Every one-sentence line and the type-5 pair; the tag-block lines, the
    // other talkers and the junk are ignored.
    EXPECT_EQ(8, aisLines);
    EXPECT_EQ(aisLines + 1, UsedSlots(ais));
    bool diadem = false;
    for (int i = 0; i < UsedSlots(ais); ++i)
        if (ais.targets[i].mmsi == 351759000)
            diadem = Trimmed(ais.targets[i].name) == "EVER DIADEM";
    EXPECT_TRUE(diadem);
}

// --- Which sentences are taken --------------------------------------------

const std::string kPos = "!AIVDM,1,1,,A,13M@ah0025QdPDTCOl`K6`nV00Sv,0*52"; // 232008128
const std::string kPosPayload = "13M@ah0025QdPDTCOl`K6`nV00Sv";
const std::string kShipA1 =
    "!AIVDM,2,1,9,A,55MkD8000001L@7?37L4AHDqAE8F0Pu8p8huLE8t28P,0*1E"; // 366793760
const std::string kShipA2 = "!AIVDM,2,2,9,A,666v<04ThC`12AAkp0hH88888880,2*7A";
const std::string kShipB1 =
    "!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C"; // 351759000
const std::string kShipB2 = "!AIVDM,2,2,1,A,88888888880,2*25";

struct RecognitionCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<int> mmsis; // the table afterwards, from slot 0
};

const RecognitionCase kRecognition[] = {
    {"plain position report", {kPos}, {232008128}},
    {"lower-case checksum", {"!AIVDM,1,1,,A,14VIk0002sMM04vE>V9jGimn08RP,0*0d"}, {}},
    {"character before the '!'", {" " + kPos}, {}},
    {"one character after '*'", {kPos.substr(0, kPos.size() - 1)}, {}},
    {"one sentence with a message id", {WithCheckSum("!AIVDM,1,1,4,A," + kPosPayload + ",0")}, {}},
    {"own-vessel report", {WithCheckSum("!AIVDO,1,1,,A," + kPosPayload + ",0")}, {}},
    {"other talker", {WithCheckSum("!BSVDM,1,1,,A," + kPosPayload + ",0")}, {}},
    {"trailing metadata",
     {"!AIVDM,1,1,,A,35Mqd3POj3rmIpjGSpmeCJaH00Qh,0*34,d-095,S1651,t161344.00,T44.03018211,"
      "r3669963,1429287142"},
     {366898190}}, // MMSI worked out by hand from the payload
    {"type 5 in one sentence",
     {WithCheckSum("!AIVDM,1,1,,A,55?MbV02;H;s<HtKR20EHE:0@T4@"
                   "Dn2222222216L961O5Gf0NSQEp6ClRp888888888880,2")},
     {}},
    {"type 5 first half without message id",
     {WithCheckSum("!AIVDM,2,1,,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0"),
      WithCheckSum("!AIVDM,2,2,,A,88888888880,2")},
     {}},
    {"held half dropped, next line still decoded", {kShipB1, kPos, kShipB2}, {232008128}},
    {"bad line leaves the half held",
     {kShipB1, kPos.substr(0, kPos.size() - 1) + "0", kShipB2},
     {351759000}},
    {"second half of another message", {kShipA1, kShipB2}, {}},
    {"new first half replaces the held one", {kShipA1, kShipB1, kShipB2}, {351759000}},
    {"interleaved pairs", {kShipA1, kShipB1, kShipA2, kShipB2}, {}},
    {"same id on another channel", {kShipB1, WithCheckSum("!AIVDM,2,2,1,B,88888888880,2")}, {}},
    {"second half alone", {kShipB2}, {}},
    {"other talker pair",
     {"!SAVDM,2,1,9,B,55NG9T000001L@GKCSPLDlTpV22222222222220t2PI5540Ht00`88888888,0*33",
      "!SAVDM,2,2,9,B,88888888880,2*34"},
     {}},
    {"payload of 250 characters",
     {WithCheckSum("!AIVDM,1,1,,A,1" + std::string(249, '0') + ",0")},
     {}},
    {"empty payload", {WithCheckSum("!AIVDM,1,1,,A,,0")}, {}},
    {"position report of 23 characters",
     {WithCheckSum("!AIVDM,1,1,,A," + kPosPayload.substr(0, 23) + ",0")},
     {}},
    {"position report of 24 characters",
     {WithCheckSum("!AIVDM,1,1,,A," + kPosPayload.substr(0, 24) + ",0")},
     {232008128}},
    {"base station of 22 characters", {WithCheckSum("!AIVDM,1,1,,A,403OviQuMGCqWrRO9>E6fE,0")}, {}},
    {"no comma after the payload", {WithCheckSum("!AIVDM,1,1,,A," + kPosPayload)}, {}},
};

TEST(AisRecognition, Table)
{
    for (const RecognitionCase& c : kRecognition) {
        CAIS ais;
        for (const std::string& l : c.lines)
            ais.Process(l, kT0);
        std::vector<int> mmsis;
        for (int i = 0; i < UsedSlots(ais); ++i)
            mmsis.push_back(ais.targets[i].mmsi);
        EXPECT_EQ(c.mmsis, mmsis) << c.what;
    }
}

TEST(AisRecognition, ShortShipReportTakesNothingFromThePreviousShip)
{
    CAIS ais;
    ais.Process(kShipA1, kT0);
    ais.Process(kShipA2, kT0); // destination "SAN DIEGO CA" now lies in the buffer
    // Ship B with 51 payload characters: its destination is mostly missing.
    ais.Process(WithCheckSum("!AIVDM,2,1,1,A," +
                             std::string("55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NS") +
                             ",0"),
                kT0);
    ais.Process(WithCheckSum("!AIVDM,2,2,1,A,,2"), kT0);
    ASSERT_EQ(2, UsedSlots(ais));
    EXPECT_EQ(351759000, ais.targets[1].mmsi);
    EXPECT_EQ("EVER DIADEM", Trimmed(ais.targets[1].name));
    EXPECT_EQ(wxString::npos, ais.targets[1].destination.find("DIEGO"));
    EXPECT_LE(Trimmed(ais.targets[1].destination).length(), 1u);
}

// --- The target table -----------------------------------------------------

AisReport Position(int mmsi, int lat, int lon)
{
    AisReport r;
    r.type = 1;
    r.mmsi = mmsi;
    r.lat = lat;
    r.lon = lon;
    r.sog = 55;
    r.cog = 900;
    return r;
}

TEST(AisTable, FirstContactAndLaterReports)
{
    CAIS ais;
    const wxDateTime t1 = kT0 + wxTimeSpan::Minutes(3);
    ais.Store(Position(111, 100, 200), kT0);
    ais.Store(Position(111, 300, 400), t1);
    const CAIS::AISLog& t = ais.targets[0];
    EXPECT_EQ(kT0, t.firstSeen);
    EXPECT_EQ(t1, t.lastSeen);
    EXPECT_EQ(100, t.firstLat);
    EXPECT_EQ(200, t.firstLon);
    EXPECT_EQ(300, t.lat);
    EXPECT_EQ(400, t.lon);
    EXPECT_EQ(1, UsedSlots(ais));

    // Heard first through type 5: the first position stays 0.
    AisReport ship;
    ship.type = 5;
    ship.mmsi = 222;
    ship.name = "AB@@";
    ais.Store(ship, kT0);
    ais.Store(Position(222, 500, 600), t1);
    const CAIS::AISLog& s = ais.targets[1];
    EXPECT_EQ(kT0, s.firstSeen);
    EXPECT_EQ(0, s.firstLat);
    EXPECT_EQ(0, s.firstLon);
    EXPECT_EQ(500, s.lat);
    EXPECT_EQ("AB  ", s.name);

    // A base station after a position report of the same MMSI.
    AisReport base;
    base.type = 4;
    base.mmsi = 111;
    base.lat = 7;
    base.lon = 8;
    base.year = 2007;
    base.month = 5;
    base.day = 14;
    base.hour = 19;
    base.minute = 57;
    ais.Store(base, t1);
    EXPECT_EQ("Base Station", t.name);
    EXPECT_EQ(0, t.sog);
    EXPECT_EQ(0, t.cog);
    EXPECT_EQ(10, t.navStatus);
    EXPECT_EQ(2007, t.baseYear);
    EXPECT_EQ(57, t.baseMinute);
    EXPECT_EQ(100, t.firstLat); // first contact stays

    // MMSI 0 is no target.
    EXPECT_EQ(-1, ais.Store(Position(0, 1, 1), t1));
    EXPECT_EQ(2, UsedSlots(ais));

    ais.pendingPart = true;
    ais.receivedText = "!AIVDM,1,1";
    ais.ClearAIS();
    EXPECT_EQ(0, UsedSlots(ais));
    EXPECT_FALSE(ais.pendingPart);
    EXPECT_TRUE(ais.receivedText.empty());
    EXPECT_TRUE(AisIsNever(ais.targets[0].firstSeen));
    EXPECT_EQ(0, ais.Store(Position(222, 9, 9), t1));
    EXPECT_EQ(t1, ais.targets[0].firstSeen);
    EXPECT_EQ(9, ais.targets[0].firstLat);
}

TEST(AisTable, FullTableGivesTheOldestSlotToANewTarget)
{
    CAIS ais;
    for (int i = 0; i < CAIS::kTargets; ++i)
        ais.Store(Position(1000 + i, i, i), kT0 + wxTimeSpan::Seconds(i));
    ais.Store(Position(1000, 1, 1), kT0 + wxTimeSpan::Seconds(400)); // slot 0 is heard again
    // The 301st MMSI takes slot 1, the one heard longest ago, as a new target.
    EXPECT_EQ(1, ais.Store(Position(5000, 42, 43), kT0 + wxTimeSpan::Seconds(500)));
    EXPECT_EQ(CAIS::kTargets, UsedSlots(ais));
    const CAIS::AISLog& t = ais.targets[1];
    EXPECT_EQ(5000, t.mmsi);
    EXPECT_EQ(42, t.firstLat);
    EXPECT_EQ(kT0 + wxTimeSpan::Seconds(500), t.firstSeen);
    for (int i = 0; i < CAIS::kTargets; ++i)
        EXPECT_NE(1001, ais.targets[i].mmsi);
}

// --- Line splitting -------------------------------------------------------

TEST(AisLines, SplitsAtCrLfAndLfAndBoundsTheRest)
{
    struct Case {
        const char* what;
        std::string received;
        std::vector<std::string> lines;
        std::string rest;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}, ""},
        {"bare LF", "a\nb\n", {"a", "b"}, ""},
        {"rest kept", "a\r\nb", {"a"}, "b"},
        {"CR alone is no line end", "a\rb", {}, "a\rb"},
        {"empty lines", "\r\n\n", {"", ""}, ""},
        {"long rest cut", std::string(5000, 'x') + "!A", {}, std::string(4094, 'x') + "!A"},
    };
    for (const Case& c : cases) {
        wxString received(c.received);
        std::vector<wxString> lines;
        TakeReceivedLines(received, lines);
        std::vector<std::string> got;
        for (const wxString& l : lines)
            got.push_back(l.ToStdString());
        EXPECT_EQ(c.lines, got) << c.what;
        EXPECT_EQ(c.rest, received.ToStdString()) << c.what;
    }
}

// --- Sources --------------------------------------------------------------

// The settings of a TCP feed on 127.0.0.1.
void ChooseTcpFeed(ScratchConfig& config, int port)
{
    config.Write("AIS Port", "TCP/IP");
    config.Write("AIS IP", "127.0.0.1");
    config.Write("AIS IPPort", wxString::Format("%d", port));
}

TEST(AisSource, SerialPtyAt38400)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.empty());
    ScratchConfig config;
    config.Write("AIS Port", pty.slaveName);
    MessageRecorder messages;
    CAIS ais;
    ASSERT_EQ(0, ais.Open());
    EXPECT_EQ(std::vector<wxString>{"Only COM1- COM4 allowed in UNIX"}, messages.texts);
    EXPECT_STREQ("38400 8N1", ais.portSettings);
    struct termios live = pty.SlaveSettings();
    EXPECT_EQ(B38400, cfgetispeed(&live));
    EXPECT_EQ(0u, live.c_lflag & ICANON);

    ais.ReadAIS();
    EXPECT_TRUE(ais.receivedText.empty());
    // A line arriving in two reads.
    pty.Send(kPos.substr(0, 20));
    SettleIo();
    ais.ReadAIS();
    pty.Send(kPos.substr(20) + "\r\n" + kShipB1 + "\r\n" + kShipB2 + "\r\n");
    SettleIo();
    ais.ReadAIS();
    std::vector<wxString> lines;
    TakeReceivedLines(ais.receivedText, lines);
    ASSERT_EQ(3u, lines.size());
    for (const wxString& l : lines)
        ais.Process(l, kT0);
    EXPECT_EQ(2, UsedSlots(ais));
}

// A serial device that goes away (unplugged) while it is read: the feed is
// down, and the port opens again once a device is back under its name.
TEST(AisSource, SerialDeviceThatGoesIsFoundDownAndOpenedAgain)
{
    PluggableDevice device;
    ASSERT_TRUE(device.ok);
    ScratchConfig config;
    config.Write("AIS Port", device.Name());
    MessageRecorder messages;
    CAIS ais;
    ASSERT_EQ(0, ais.Open());
    ais.ReadAIS();
    EXPECT_FALSE(ais.FeedDown());
    EXPECT_EQ(device.Name(), ais.FeedName());

    device.Unplug();
    ais.ReadAIS();
    EXPECT_TRUE(ais.FeedDown());
    EXPECT_FALSE(ais.ReopenSerial()); // still gone
    EXPECT_TRUE(ais.FeedDown());

    device.Plug();
    ASSERT_TRUE(device.ok);
    EXPECT_TRUE(ais.ReopenSerial());
    EXPECT_FALSE(ais.FeedDown());
    EXPECT_STREQ("38400 8N1", ais.portSettings);
    device.Send(kPos + "\r\n");
    SettleIo();
    ais.ReadAIS();
    EXPECT_EQ(kPos + "\r\n", ais.receivedText.ToStdString());
    // Only the open said something; the loss and the reopen are the view's
    // to tell.
    EXPECT_EQ(std::vector<wxString>{"Only COM1- COM4 allowed in UNIX"}, messages.texts);
}

TEST(AisSource, FailedOpens)
{
    ScratchConfig config;
    RefusingPort refusing;
    struct Case {
        const char* port;
        std::vector<wxString> messages;
    } cases[] = {
        {"COM1", {" Sorry - /dev/cua0 Port busy"}},
        // No source: one box that says so, not three about a port "NONE".
        {"NONE", {"No AIS source chosen: choose a COM port or TCP/IP for the AIS receiver."}},
        {"/dev/null", {"Only COM1- COM4 allowed in UNIX", " Sorry - /dev/null Port busy"}},
    };
    for (const Case& c : cases) {
        config.Write("AIS Port", c.port);
        MessageRecorder messages;
        CAIS ais;
        EXPECT_EQ(-1, ais.Open()) << c.port;
        EXPECT_EQ(c.messages, messages.texts) << c.port;
    }
    ChooseTcpFeed(config, refusing.port);
    MessageRecorder messages;
    CAIS ais;
    EXPECT_EQ(-1, ais.Open());
    EXPECT_FALSE(ais.connected);
    EXPECT_EQ(std::vector<wxString>{"Could not connect to the AIS server\n"}, messages.texts);
}

TEST(AisSource, TcpFeedOnLoopbackIsReadWhileDataWait)
{
    LoopbackListener server;
    ScratchConfig config;
    ChooseTcpFeed(config, server.port);
    MessageRecorder messages;
    CAIS ais;
    ASSERT_EQ(0, ais.Open());
    EXPECT_TRUE(ais.connected);
    ASSERT_TRUE(server.AcceptClient());
    EXPECT_TRUE(messages.texts.empty());

    ais.ReadAIS(); // nothing waits yet
    EXPECT_TRUE(ais.receivedText.empty());

    // More than one tick may take: 100 KB of position reports.
    std::string feed;
    while (feed.size() < 100 * 1024)
        feed += kPos + "\r\n";
    server.Send(feed);
    SettleIo();
    ais.ReadAIS();
    EXPECT_EQ(kNavTickReadLimit, ais.receivedText.length());
    SettleIo();
    ais.ReadAIS();
    EXPECT_EQ(feed.size(), ais.receivedText.length());
    std::vector<wxString> lines;
    TakeReceivedLines(ais.receivedText, lines);
    EXPECT_EQ(feed.size() / (kPos.size() + 2), lines.size());
    for (const wxString& l : lines)
        ais.Process(l, kT0);
    EXPECT_EQ(1, UsedSlots(ais));
    EXPECT_EQ(232008128, ais.targets[0].mmsi);

    // A zero byte ends the text of its read, and only of that read: reads
    // are short enough that a stray one costs a few sentences, not a burst.
    server.Send(std::string("abc\0def\r\n", 9));
    SettleIo();
    ais.ReadAIS();
    EXPECT_EQ("abc", ais.receivedText);
    ais.receivedText.clear();
    const std::string burst = std::string(1, '\0') + feed.substr(0, 9000);
    server.Send(burst);
    SettleIo();
    ais.ReadAIS();
    EXPECT_GE(ais.receivedText.length(), burst.size() - kNavReadPiece);
}

// Steps of the view's tick towards connecting the feed, a tenth of a second
// apart, until connected or a try has failed (at most a few seconds).
bool KeepConnecting(CAIS& ais)
{
    for (int step = 0; step < 50; ++step) {
        if (ais.KeepFeedConnecting())
            return true;
        if (!ais.tcpLink->Connecting())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A feed whose server closes: found down, then connected again to the same
// server without a box; a server that is gone leaves the feed down.
TEST(AisSource, LostTcpFeedIsFoundDownAndConnectsAgain)
{
    LoopbackListener server;
    ScratchConfig config;
    ChooseTcpFeed(config, server.port);
    MessageRecorder messages;
    CAIS ais;
    ASSERT_EQ(0, ais.Open());
    ASSERT_TRUE(server.AcceptClient());
    EXPECT_FALSE(ais.FeedDown());

    server.Send(kPos + "\r\n");
    server.CloseClient();
    SettleIo();
    // What came before the close is still read; the close is found by the
    // reads, within a few ticks.
    for (int tick = 0; tick < 3 && !ais.FeedDown(); ++tick)
        ais.ReadAIS();
    EXPECT_TRUE(ais.FeedDown());
    EXPECT_FALSE(ais.connected);
    EXPECT_EQ(wxString(kPos + "\r\n"), ais.receivedText);

    // The same server again (the key changed meanwhile does not count), as
    // the view's tick connects it: a step at a time, none waiting.
    config.Write("AIS IPPort", "1");
    ASSERT_TRUE(KeepConnecting(ais));
    EXPECT_FALSE(ais.FeedDown());
    ASSERT_TRUE(server.AcceptClient());
    server.Send(kPos + "\r\n");
    SettleIo();
    ais.ReadAIS();
    EXPECT_EQ(wxString(kPos + "\r\n" + kPos + "\r\n"), ais.receivedText);
    EXPECT_FALSE(ais.FeedDown());

    // Gone for good: each try fails quietly.
    server.CloseClient();
    server.CloseListener();
    SettleIo();
    for (int tick = 0; tick < 3 && !ais.FeedDown(); ++tick)
        ais.ReadAIS();
    EXPECT_TRUE(ais.FeedDown());
    EXPECT_FALSE(KeepConnecting(ais));
    EXPECT_TRUE(ais.FeedDown());
    EXPECT_TRUE(messages.texts.empty());
    // Closing lets the link go and makes no new socket in its place.
    ais.Close();
    EXPECT_EQ(nullptr, ais.tcpLink);

    // A serial source is down while its port is not open, and has no TCP
    // feed to connect.
    CAIS serial;
    serial.portName = "/dev/null";
    EXPECT_TRUE(serial.FeedDown());
    EXPECT_FALSE(serial.KeepFeedConnecting());
}

// The receiver opened from inside another exchange's wait (a menu command run
// from it), where no pause or connect may start.
CAIS* openedInsideTheWait = nullptr;
int openResult = -2;
void OpenFromTheHook()
{
    if (CAIS* ais = std::exchange(openedInsideTheWait, nullptr))
        openResult = ais->Open();
}

// A TCP source opened inside another wait opens with its feed down and
// nothing told: the view's tick connects it.
TEST(AisSource, TcpSourceOpenedInsideAnotherWaitIsConnectedByTheTick)
{
    LoopbackListener server;
    ScratchConfig config;
    ChooseTcpFeed(config, server.port);
    MessageRecorder messages;
    CAIS ais;
    openedInsideTheWait = &ais;
    CSMTPSocket::SetWaitHook(&OpenFromTheHook);
    CSMTPSocket::Pause(100);
    CSMTPSocket::SetWaitHook(nullptr);

    EXPECT_EQ(0, openResult);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_TRUE(ais.FeedDown());
    EXPECT_FALSE(server.Pending(100)) << "connected from inside the wait";
    EXPECT_TRUE(KeepConnecting(ais));
    EXPECT_TRUE(server.AcceptClient());
}

} // namespace
