#pragma once
// The program's notice sink: what the libraries have to tell the user comes
// as a message box, or as a line in the status bar of the chart window in
// front.
#include "NoticeSink.h"

class ProgramNotices : public NoticeSink {
public:
    void Tell(const Notice& notice) override;
};
