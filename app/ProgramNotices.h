#pragma once
// The program's notice sink: what the libraries have to tell the user comes
// as a message box over the chart window in front, or as a line in its
// status bar.
#include "NoticeSink.h"

class ProgramNotices : public NoticeSink {
public:
    void Tell(const Notice& notice) override;
};
