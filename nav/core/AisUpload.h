// The hourly AIS upload: its settings, the installation's upload id, the
// three texts (a position-report table in the extended YOTREPS layout, an id
// list and a marker file) and their store on the FTP server.
//
// Nothing here shows or logs anything: the texts of what went wrong are
// handed back, for the caller to tell without a box.
#pragma once

#include "AIS.h"
#include "FtpClient.h"
#include "NoticeSink.h"

#include <string>
#include <vector>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/string.h>

// Where the upload goes. An empty host means that no upload is tried; the
// password is sent to the server only and never logged or shown.
struct UploadSettings {
    wxString host;     // "FTPHOST", default empty
    int port = 21;     // "FTPPORT"; 0 when its text is not a port 1..65535
    wxString user;     // "FTPUSER", default "tervalo"
    wxString password; // "FTPPASS", default "kbq71"
};
UploadSettings ReadUploadSettings(const wxConfigBase& config);

// An id from "FTPID" names a file on the server, so it may hold only
// letters, digits, '.', '_' and '-', must not begin with a dot nor contain
// "..", and is at most kMaxUploadIdLength characters long.
const size_t kMaxUploadIdLength = 64;
bool IsSafeUploadId(const wxString& id);
// A new id from the local time: year, Julian day number, hour and minute,
// then ".txt".
wxString NewUploadId(const wxDateTime& now);
// The stored id when it is safe; else (also for "NONE") a new one, which
// the caller writes back to "FTPID".
wxString UploadIdFor(const wxString& stored, const wxDateTime& now);
// The id of "FTPID" as UploadIdFor gives it, written back when it changed.
wxString KeepUploadId(wxConfigBase& config, const wxDateTime& now);

// Targets heard within this many whole minutes are uploaded.
const int kUploadMinutes = 60;
// A used slot that is not a base station, was heard at most kUploadMinutes
// whole minutes ago and has a position (not the "not available" codes).
bool AisListedForUpload(const CAIS::AISLog& target, const wxDateTime& now);

// The three texts, byte for byte.
struct AisUploadTexts {
    std::string table;   // "EXTENDED YOTREPS dd/mm/yyyy", header, rows; CR LF lines
    std::string idList;  // "SHIP_ID\t\tName", rows; CR line ends
    std::string markers; // "<markers>", own vessel, ships, "</markers>"; LF lines
};

// Builds the texts from the targets in slots 0 to slots - 1 (up to the
// first free slot) and the own position (degrees). now is the present
// moment: the table's date is its local date, every other time is written
// in UTC, each converted with the zone offset of its own date.
AisUploadTexts BuildAisUpload(const CAIS::AISLog* targets, int slots, double ownLat, double ownLon,
                              const wxDateTime& now);

struct UploadFile {
    wxString name;
    std::string bytes;
};
// The files in the order of upload: id (the table), id + ".id" (the id
// list) and "telmoru.xml" (the markers).
std::vector<UploadFile> AisUploadFiles(const wxString& id, const AisUploadTexts& texts);

// What an upload did.
struct UploadOutcome {
    bool attempted = false; // false: no host set
    int stored = 0;         // files the server took
    // Fixed English texts of what went wrong, in order; empty when all went.
    // Each names the step that failed: the connect, the login, a file's
    // data connection or its store.
    std::vector<wxString> failures;
};

// The failure texts.
extern const char kUploadCouldNotConnect[]; // "Couldn't connect"
extern const char kUploadLoginRefused[];    // "Login refused"
extern const char kUploadNoAnswer[];        // the server stopped answering
extern const char kUploadConnectionClosed[];
extern const char kUploadTooLong[];                   // the whole upload outlasted its deadline
wxString UploadRefusedText(const wxString& fileName); // "Couldn't upload " + name
wxString UploadNoDataConnectionText(const wxString& fileName); // "No data connection for " + name

// The longest a whole upload may take, its waits together.
const long kUploadDeadlineSeconds = 120;

// Logs in and stores the files, waiting at most timeoutSeconds for each
// reply and transfer and deadlineSeconds for all of it. A file the server
// refuses is skipped and the others still go; after a time-out, the deadline
// or a lost connection the rest is not tried. One exchange at a time is the
// caller's to keep (ExchangeQueue); a call made inside another's wait (from
// the wait hook), where no connect may wait, fails at once with
// kUploadCouldNotConnect.
UploadOutcome SendUpload(const UploadSettings& settings, const std::vector<UploadFile>& files,
                         long timeoutSeconds = FtpClient::kDefaultTimeoutSeconds,
                         long deadlineSeconds = kUploadDeadlineSeconds);

// What the user is told of an upload that went wrong, in the chart window's
// status bar: "Upload failed: <host>: <what went wrong>", the failures
// joined by "; ". The host is named without any "user:password@" written
// before it.
Notice UploadFailureNotice(const wxString& host, const std::vector<wxString>& failures);
