/*
 * Keeps one process-wide handler in a function-local static and passes each notice to it, or to
 * the wx error log when none is set.
 */
#include "MailNotice.h"

#include <wx/log.h>

#include <utility>

namespace {

MailNoticeHandler& Handler()
{
    static MailNoticeHandler handler;
    return handler;
}

} // namespace

MailNoticeHandler SetMailNoticeHandler(MailNoticeHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

void ShowMailNotice(const wxString& text, const wxString& caption, long style)
{
    if (Handler())
        Handler()(text, caption, style);
    else
        wxLogError("%s: %s", caption, text);
}
