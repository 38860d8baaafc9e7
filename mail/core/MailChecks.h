// Checks on the texts from the user, the command line and the configuration
// that end up in mail headers and SMTP commands, so that no line end or
// bracket can inject a header or a command.
#pragma once

#include <wx/string.h>

// A plain address: printable ASCII without blanks and without <>(),;
// exactly one "@", with a non-empty local part and domain.
bool IsPlainEmailAddress(const wxString& address);

// A plain host name or dotted address: letters, digits, "." and "-" only,
// at most 253 characters.
bool IsPlainHostName(const wxString& host);
