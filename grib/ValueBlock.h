// One block of memory for the values of every field a load files.
//
// Memory the process has not used before costs a page fault on its first
// write, one for each 4 KB page; for the few megabytes of a typical file's
// values those faults could take longer than decoding the file. A block of
// its own, mapped for the load, lets the kernel back it with 2 MB pages (one
// fault for each 2 MB) and bring the small pages of its last part in a few
// calls.
//
// The block is sized from what the headers of a file promise, which a file
// with broken messages may never deliver: it is mapped without reserving
// memory for it, the pages come only as values are written, and what was
// not taken when the load ends is given back.
#pragma once

#include <cstddef>
#include <memory>

class ValueBlock {
public:
    // Room for capacity doubles. When the memory is not there the block has
    // no room (Capacity() 0), and the fields take memory of their own.
    explicit ValueBlock(std::size_t capacity);
    ~ValueBlock();
    ValueBlock(const ValueBlock&) = delete;
    ValueBlock& operator=(const ValueBlock&) = delete;

    std::size_t Capacity() const { return capacity; }

    // The next count values of block, not set, kept alive with the block:
    // it is given back when the last of the parts taken from it goes. Empty
    // when block is null or has fewer than count values left. The caller
    // writes every value of the part.
    static std::shared_ptr<double[]> Take(const std::shared_ptr<ValueBlock>& block,
                                          std::size_t count);

    // Nothing more is taken: the room past the parts taken so far goes back
    // to the system (Capacity() becomes what was taken).
    void GiveBackRest();

private:
    double* values = nullptr;
    std::size_t capacity = 0;
    std::size_t taken = 0;
    std::size_t mappedBytes = 0;
    // The small pages of the block's last part are made present as parts
    // reach them, up to here (in bytes from the start); those below it
    // are under large pages or present already.
    std::size_t presentBytes = 0;
};
