// The mail model of the SMTP client: an address with a display name, a
// plain-text message with its recipients and header, and the Base64 encoder
// used for the authentication line.
#pragma once

#include <wx/dynarray.h>
#include <wx/string.h>

#include <cstddef>

class CSMTPAddress {
public:
    CSMTPAddress() = default;
    CSMTPAddress(const wxString& friendlyName, const wxString& address);
    CSMTPAddress(const CSMTPAddress&) = default;
    CSMTPAddress& operator=(const CSMTPAddress&) = default;
    virtual ~CSMTPAddress() = default;

    // The bare address, or "name <address>" when there is a display name.
    wxString GetRegularFormat() const;

    wxString friendlyName;
    wxString address;
};

WX_DECLARE_OBJARRAY(CSMTPAddress, arr_ToRecipients);
WX_DECLARE_OBJARRAY(CSMTPAddress, arr_CCRecipients);
WX_DECLARE_OBJARRAY(CSMTPAddress, arr_BCCRecipients);

class CSMTPMessage {
public:
    enum RECIPIENT_TYPE { TO = 0, CC = 1, BCC = 2 };

    CSMTPMessage();
    CSMTPMessage(const CSMTPMessage&) = default;
    CSMTPMessage& operator=(const CSMTPMessage&) = default;
    virtual ~CSMTPMessage() = default;

    // Appends a copy to the list of `type`; other kinds are ignored. Always 0.
    int AddRecipient(CSMTPAddress& recipient, RECIPIENT_TYPE type);
    int GetNumberOfRecipients(RECIPIENT_TYPE type) const;
    // A copy of entry `index` of the list of `type`; an empty address when
    // the index or the kind is out of range.
    CSMTPAddress GetRecipient(int index, RECIPIENT_TYPE type) const;

    // Stores the body, dot-stuffed for the DATA phase.
    void AddBody(const wxString& body);
    // Doubles the dot at the start of every line, the first line included,
    // so that no line of the body can end the DATA phase early.
    static void FixSingleDot(wxString& text);

    // The header block, every line ended by CR LF, closed by an empty line.
    virtual wxString GetHeader() const;

    CSMTPAddress From;
    wxString Subject;
    wxString XMailer;
    CSMTPAddress ReplyTo;
    wxString Body;
    arr_ToRecipients ToRecipients;
    arr_CCRecipients CCRecipients;
    arr_BCCRecipients BCCRecipients;
};

// The date as a mail header wants it: "Tue, 05 Mar 2024 14:07:09 +0530",
// English names whatever the locale, the local zone offset of that moment
// (daylight saving included) as sign, hours and minutes.
wxString FormatMailDate(time_t when);

// In this program, the holder of the Base64 encoder (RFC 4648 alphabet with
// "=" padding, lines of 76 characters, every output ending in CR LF).
class CSMTPAttachment {
public:
    static const char m_base64tab[];

    // Bytes needed for EncodeBase64 of n input bytes, the NUL included.
    static int Base64BufferSize(int n);

    // Encodes n bytes of in into out (outSize bytes, NUL-terminated) and
    // stores the length without the NUL in *outLength. False, with out
    // untouched beyond outSize, when the buffer is too small or an
    // argument is invalid.
    bool EncodeBase64(const char* in, int n, char* out, int outSize, int* outLength) const;
};
