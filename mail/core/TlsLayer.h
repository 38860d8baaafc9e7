// TLS for the program's TCP client, on GnuTLS: the secure layer that the SMTP
// exchange puts over its connection after STARTTLS.
#pragma once

#include <wx/string.h>

class CSMTPSocket;

// Switches the established connection of `socket` to TLS as a client of
// `host`: the server's certificate must chain to the system's trust store (or
// to the PEM file caFile when it is not empty) and match host (a DNS name or
// an IP address). False, with a reason in *why, when the handshake or the
// verification fails; the connection is then unusable and should be closed.
// Nothing is ever sent in clear after a failed switch.
bool StartTls(CSMTPSocket& socket, const wxString& host, const wxString& caFile, wxString* why);
