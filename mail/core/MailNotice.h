// Message boxes of the mail code ("Could not connect to the SMTP server\n",
// "TIMEOUT READ", ...). The mail core has no GUI, so the program installs a
// handler that shows each notice as a message box; tests install one that
// records. Without a handler the notices go to the wx error log.
#pragma once

#include <wx/string.h>

#include <functional>

// text, caption, style (wxOK, wxICON_ERROR, wxCENTRE as for wxMessageBox)
using MailNoticeHandler = std::function<void(const wxString& text, const wxString& caption, long style)>;

// Installs the handler and returns the one it replaces.
MailNoticeHandler SetMailNoticeHandler(MailNoticeHandler handler);
void ShowMailNotice(const wxString& text, const wxString& caption, long style);
