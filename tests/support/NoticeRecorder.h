// Records what the libraries tell the user while it lives: installed as the
// program's notice sink, and usable as a sink of its own. Display-free.
#pragma once

#include <string>
#include <vector>

#include "NoticeSink.h"

class NoticeRecorder : public NoticeSink {
public:
    NoticeRecorder() { previous = SetNoticeSink(this); }
    ~NoticeRecorder() override { SetNoticeSink(previous); }
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    void Tell(const Notice& notice) override { notices.push_back(notice); }

    // The texts of the notices of one kind, in order.
    std::vector<std::string> Texts(Notice::Kind kind) const
    {
        std::vector<std::string> texts;
        for (const Notice& n : notices)
            if (n.kind == kind)
                texts.push_back(std::string(n.text.utf8_str()));
        return texts;
    }

    std::vector<Notice> notices;

private:
    NoticeSink* previous = nullptr;
};
