// Decoding whole files with the reader and comparing records with the
// dumps of the independent decoder.
#pragma once

#include <string>
#include <vector>

#include "GribFile.h"
#include "OracleFiles.h"

namespace gribtest {

struct Decoding {
    std::vector<CGribFile::GRIBRecord> records; // copies, buffer pointers cleared
    int last = 0;                               // the result that ended the loop
    std::string errors;                         // what went to standard error
    SkippedMessages skipped;                    // the messages found, and why any were skipped
    bool opened = false;
};

// Decodes every message of a file (or of octets in memory).
Decoding decodeFile(const std::string& path);
Decoding decodeBytes(const std::string& octets);

// The grid type number (GDS octet 6) of the decoder's gridType name, or -1.
int gridTypeNumber(const std::string& name);

// Compares the grid with a value listing. byPosition places each listed
// point by its latitude and longitude on the record's grid (this checks the
// geometry too); otherwise points are taken in row order.
void expectValues(const CGribFile::GRIBRecord& rec, const std::vector<oracle::Point>& points,
                  bool byPosition, const std::string& what);

// Compares the header fields, missing count and min/max/average with an
// inventory row.
void expectHeader(const CGribFile::GRIBRecord& rec, const std::map<std::string, std::string>& row,
                  const std::string& what);

// Whether the latitudes and longitudes the decoder printed can be trusted:
// it reads a row increment with its top bit set literally.
bool positionsTrusted(const std::map<std::string, std::string>& row);

} // namespace gribtest
