// One block of memory for the values of every field a load files.
//
// Memory the process has not used before costs a page fault on its first
// write, one for each 4 KB page; for the few megabytes of a typical file's
// values those faults could take longer than decoding the file. A block of
// its own, mapped for the load, lets the kernel back it with 2 MB pages (one
// fault for each 2 MB) and bring the few small pages of its last part in at
// once.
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
    // when block is null or has fewer than count values left.
    static std::shared_ptr<double[]> Take(const std::shared_ptr<ValueBlock>& block,
                                          std::size_t count);

private:
    double* values = nullptr;
    std::size_t capacity = 0;
    std::size_t taken = 0;
    std::size_t mappedBytes = 0;
};
