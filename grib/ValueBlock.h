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
//
// A block that goes (its chart closed, its file replaced) is kept for the
// next load when it is not large (kPooledBytes): a load that follows writes
// into pages that are there already, where a block mapped afresh would take
// a fault for each of its small pages again. Only one block is kept.
#pragma once

#include <cstddef>
#include <memory>

class ValueBlock {
public:
    // The largest block kept for the next load when it goes.
    static constexpr std::size_t kPooledBytes = std::size_t(16) << 20;

    // Room for capacity doubles, in the block kept from an earlier load when
    // there is one, grown as needed. When the memory is not there the block
    // has no room (Capacity() 0).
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

    // Gives the block kept for the next load back to the system; the octets
    // it held (0 when none).
    static std::size_t GiveBackKept();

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
