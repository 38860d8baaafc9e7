/*
 * Sends upload failures to a replaceable wxLog target, falling back to a standard-error log
 * created on first use when none is set.
 */
#include "UploadLog.h"

#include <wx/log.h>
#include <wx/time.h>

namespace {

wxLog& StandardErrorLog()
{
    // A function-local static, built on the first call and shared by every later one.
    static wxLogStderr log;
    return log;
}

wxLog* uploadLog = nullptr; // null: StandardErrorLog()

} // namespace

void LogUploadFailure(const wxString& text)
{
    wxLog& log = uploadLog ? *uploadLog : StandardErrorLog();
    wxLogRecordInfo info(__FILE__, __LINE__, __func__, "upload");
    // The record carries its own UTC time in milliseconds; under 3.0 compatibility the seconds
    // field is filled from it as well.
    info.timestampMS = wxGetUTCTimeMillis().GetValue(); // the line carries its time
#if WXWIN_COMPATIBILITY_3_0
    info.timestamp = static_cast<time_t>(info.timestampMS / 1000);
#endif
    log.LogRecord(wxLOG_Error, text, info);
}

wxLog* SetUploadLog(wxLog* target)
{
    // Returns the standard-error log rather than null when no target was set, so handing the
    // result back to SetUploadLog restores the previous routing.
    wxLog* old = uploadLog ? uploadLog : &StandardErrorLog();
    uploadLog = target;
    return old;
}
