#include "BZip.h"

#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <wx/filename.h>

#include <sys/stat.h>

CBZip::~CBZip() { Close(); }

void CBZip::Close()
{
    if (bzFile) {
        int status = BZ_OK;
        BZ2_bzReadClose(&status, bzFile);
        bzFile = nullptr;
    }
    if (input) {
        std::fclose(input);
        input = nullptr;
    }
    if (output) {
        std::fclose(output);
        output = nullptr;
    }
}

int CBZip::Decompress(const wxString& source, const wxString& destination,
                      const LoadProgress& progress)
{
    Close();
    failure = BZipFailure::None;
    expandedOctets = 0;
    writeError = 0;
    output = std::fopen(destination.fn_str(), "wb");
    if (!output) {
        failure = BZipFailure::CannotOpen;
        return 0;
    }
    input = OpenInputFile(source);
    if (!input) {
        Close();
        failure = BZipFailure::CannotOpen;
        return 0;
    }
    std::uint64_t sourceSize = 0;
    struct stat info;
    if (fstat(fileno(input), &info) == 0 && info.st_size > 0)
        sourceSize = static_cast<std::uint64_t>(info.st_size);

    // A file may hold several bzip2 streams one after another (parallel
    // compressors, files joined with cat); each is opened in turn with the
    // octets the previous one read beyond its end.
    std::vector<char> buffer(std::size_t(1) << 16);
    // Where the source stood when progress was last asked: streams that
    // expand to little or nothing still move through the source, and the
    // user sees that and may stop it.
    std::uint64_t askedAt = 0;
    auto ask = [&] {
        const long at = std::ftell(input);
        askedAt = at > 0 ? std::uint64_t(at) : 0;
        if (progress && !progress(askedAt, sourceSize))
            failure = BZipFailure::Cancelled;
    };
    char unused[BZ_MAX_UNUSED];
    int unusedCount = 0;
    bool firstStream = true;
    for (;;) {
        int status = BZ_OK;
        bzFile = BZ2_bzReadOpen(&status, input, 0, 0, unusedCount ? unused : nullptr, unusedCount);
        if (status != BZ_OK) {
            failure = BZipFailure::Damaged;
            break;
        }
        while (status == BZ_OK && failure == BZipFailure::None) {
            const int got =
                BZ2_bzRead(&status, bzFile, buffer.data(), static_cast<int>(buffer.size()));
            if (status != BZ_OK && status != BZ_STREAM_END)
                break;
            if (got <= 0)
                continue;
            if (expandedOctets + std::uint64_t(got) > kMaxExpandedOctets) {
                failure = BZipFailure::TooLarge;
            } else if (std::fwrite(buffer.data(), 1, std::size_t(got), output) !=
                       std::size_t(got)) {
                failure = BZipFailure::WriteFailed;
                writeError = errno;
            } else {
                expandedOctets += std::uint64_t(got);
                ask();
            }
        }
        if (failure != BZipFailure::None)
            break;
        if (status != BZ_STREAM_END) {
            // Octets behind a complete stream that are not bzip2 at all are
            // ignored, as the bzip2 tool does; any other failure is an error.
            if (firstStream || status != BZ_DATA_ERROR_MAGIC)
                failure = BZipFailure::Damaged;
            break;
        }
        void* rest = nullptr;
        int restCount = 0;
        BZ2_bzReadGetUnused(&status, bzFile, &rest, &restCount);
        if (status != BZ_OK) {
            failure = BZipFailure::Damaged;
            break;
        }
        unusedCount = restCount;
        if (restCount > 0)
            std::memcpy(unused, rest, std::size_t(restCount));
        BZ2_bzReadClose(&status, bzFile);
        bzFile = nullptr;
        firstStream = false;
        const long at = std::ftell(input);
        if (at > 0 && std::uint64_t(at) >= askedAt + buffer.size()) {
            ask();
            if (failure != BZipFailure::None)
                break;
        }
        if (unusedCount == 0) {
            int c = std::fgetc(input);
            if (c == EOF) {
                if (std::ferror(input))
                    failure = BZipFailure::Damaged;
                break;
            }
            unused[0] = char(c);
            unusedCount = 1;
        }
    }

    if (bzFile) {
        int status = BZ_OK;
        BZ2_bzReadClose(&status, bzFile);
        bzFile = nullptr;
    }
    std::fclose(input);
    input = nullptr;
    // What is still buffered is written here: a full disk may show only now.
    errno = 0;
    if (std::fclose(output) != 0 && failure == BZipFailure::None) {
        failure = BZipFailure::WriteFailed;
        writeError = errno;
    }
    output = nullptr;
    return failure == BZipFailure::None ? 1 : 0;
}

wxString CBZip::WriteFailureText(const wxString& source, const wxString& destination) const
{
    const wxString name = wxFileName(source).GetFullName();
    const wxString folder = wxFileName(destination).GetPath();
    if (writeError == ENOSPC || writeError == EDQUOT)
        return wxString::Format("The disk is full: %s could not be expanded into %s. Make room "
                                "on that disk and open the file again; the file itself may well "
                                "be sound.",
                                name, folder);
    return wxString::Format("%s could not be expanded into %s: %s.", name, folder,
                            writeError ? wxString(std::strerror(writeError))
                                       : wxString("the write failed"));
}
