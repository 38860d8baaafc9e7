// Readers for the dumps of the independent GRIB decoder: inventories
// (one header row per message) and value listings (latitude, longitude,
// value per point, one block per message).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace oracle {

// Folder of the shared GRIB files and of the project's own fixtures.
std::string sharedGribDir();
std::string fixtureGribDir();

struct Inventory {
    // One row per message: key -> text as printed. Keys keep the name the
    // decoder was asked for, without a type suffix (":i").
    std::vector<std::map<std::string, std::string>> rows;
    int unreadableMessages = 0; // messages the decoder reported it could not read
    int messagesInFile = -1;    // as the decoder counted them ("N of M messages")
};

// Reads an inventory; an absent file gives an empty inventory.
Inventory readInventory(const std::string& path);

// Numeric value of a key, or false when missing or not a number.
bool number(const std::map<std::string, std::string>& row, const std::string& key, double& value);

struct Point {
    double lat;
    double lon;
    double value;
    bool missing; // printed as 9999 or as 1e30
};

// Reads a value listing: one block of points per message, in file order.
std::vector<std::vector<Point>> readValues(const std::string& path);

// Every file name in a folder (not recursing), sorted.
std::vector<std::string> listFiles(const std::string& dir);

} // namespace oracle
