// Shared pieces of the SMTP tests: a recorder for the wx log and the mail
// notices, and an independent Base64 decoder.
#pragma once

#include "NoticeSink.h"
#include "SMTPMessage.h"

#include <wx/log.h>

#include <string>
#include <vector>

struct RecordedNotice {
    std::string text;
    std::string caption;
    long style;
};

// Records the log messages and notices while it lives.
class MailRecorder : public wxLog, public NoticeSink {
public:
    MailRecorder()
    {
        previous = wxLog::SetActiveTarget(this);
        previousSink = SetNoticeSink(this);
    }
    ~MailRecorder() override
    {
        SetNoticeSink(previousSink);
        wxLog::SetActiveTarget(previous);
    }

    void Tell(const Notice& notice) override
    {
        notices.push_back({std::string(notice.text.utf8_str()),
                           std::string(notice.caption.utf8_str()), notice.style});
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& m : messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> messages;
    std::vector<RecordedNotice> notices;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        messages.push_back(std::string(msg.utf8_str()));
    }

private:
    wxLog* previous = nullptr;
    NoticeSink* previousSink = nullptr;
};

// Decodes standard Base64; stops at the first character outside the
// alphabet (padding included).
inline std::string DecodeBase64(const std::string& in)
{
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : in) {
        const std::size_t v = alphabet.find(c);
        if (v == std::string::npos)
            break;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    return out;
}

// The GRIB request as the program sends it, to a robot on a reserved domain.
inline CSMTPMessage RequestMessage()
{
    CSMTPMessage m;
    m.From = CSMTPAddress("Vendrel", "sailor@example.org");
    m.ReplyTo = m.From;
    CSMTPAddress robot("Grib Robot", "robot@grib.invalid");
    m.AddRecipient(robot, CSMTPMessage::TO);
    m.Subject = "45N:63W:1200 3day Wind,Pres,";
    m.AddBody(" ");
    return m;
}
