#include "BZip.h"

#include <cstring>

CBZip::~CBZip()
{
    Close();
}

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

int CBZip::Decompress(const wxString& source, const wxString& destination)
{
    Close();
    output = std::fopen(destination.fn_str(), "wb");
    if (!output)
        return 0;
    input = std::fopen(source.fn_str(), "rb");
    if (!input) {
        Close();
        return 0;
    }

    // A file may hold several bzip2 streams one after another (parallel
    // compressors, files joined with cat); each is opened in turn with the
    // octets the previous one read beyond its end.
    char buffer[4096];
    char unused[BZ_MAX_UNUSED];
    int unusedCount = 0;
    bool ok = true;
    bool firstStream = true;
    for (;;) {
        int status = BZ_OK;
        bzFile = BZ2_bzReadOpen(&status, input, 0, 0, unusedCount ? unused : nullptr, unusedCount);
        if (status != BZ_OK) {
            ok = false;
            break;
        }
        while (status == BZ_OK) {
            int got = BZ2_bzRead(&status, bzFile, buffer, sizeof buffer);
            if (status != BZ_OK && status != BZ_STREAM_END)
                break;
            if (got > 0 && std::fwrite(buffer, 1, std::size_t(got), output) != std::size_t(got)) {
                status = BZ_IO_ERROR;
                break;
            }
        }
        if (status != BZ_STREAM_END) {
            // Octets behind a complete stream that are not bzip2 at all are
            // ignored, as the bzip2 tool does; any other failure is an error.
            ok = !firstStream && status == BZ_DATA_ERROR_MAGIC;
            break;
        }
        void* rest = nullptr;
        int restCount = 0;
        BZ2_bzReadGetUnused(&status, bzFile, &rest, &restCount);
        if (status != BZ_OK) {
            ok = false;
            break;
        }
        unusedCount = restCount;
        if (restCount > 0)
            std::memcpy(unused, rest, std::size_t(restCount));
        BZ2_bzReadClose(&status, bzFile);
        bzFile = nullptr;
        firstStream = false;
        if (unusedCount == 0) {
            int c = std::fgetc(input);
            if (c == EOF) {
                if (std::ferror(input))
                    ok = false;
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
    if (std::fclose(output) != 0)
        ok = false;
    output = nullptr;
    return ok ? 1 : 0;
}
