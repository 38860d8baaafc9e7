#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* OpenInputFile(const wxString& path)
{
    // A device is refused before it is opened, as opening some does
    // something; the open itself does not block, so that a FIFO put in the
    // file's place meanwhile is looked at, not waited on, and refused too.
    struct stat info {};
    if (::stat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}
