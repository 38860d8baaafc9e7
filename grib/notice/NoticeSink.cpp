/*
 * The program's sink lives in a function-local static pointer that is null until SetNoticeSink
 * installs one; SetNoticeSink swaps it in and hands back the previous one.
 */
#include "NoticeSink.h"

#include <cstdio>
#include <utility>

namespace {

NoticeSink*& ProgramSink()
{
    static NoticeSink* sink = nullptr;
    return sink;
}

} // namespace

NoticeSink* SetNoticeSink(NoticeSink* sink) { return std::exchange(ProgramSink(), sink); }

void TellUser(const Notice& notice, NoticeSink* sink)
{
    if (!sink)
        sink = ProgramSink();
    if (sink)
        sink->Tell(notice);
    else
        std::fprintf(stderr, "%s\n", static_cast<const char*>(notice.text.utf8_str()));
}
