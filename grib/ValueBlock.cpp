#include "ValueBlock.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#include <sys/mman.h>

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kLargePage = std::size_t(2) << 20;

std::size_t RoundDown(std::size_t n, std::size_t unit) { return n / unit * unit; }
std::size_t RoundUp(std::size_t n, std::size_t unit) { return RoundDown(n + unit - 1, unit); }

// bytes (a multiple of the page) of new memory, starting on a large page
// when it holds one: the kernel backs only whole aligned 2 MB ranges with
// large pages. No memory is reserved for it: the system counts only the
// pages written. nullptr when the address space is not there.
void* Map(std::size_t bytes)
{
    const std::size_t slack = bytes >= kLargePage ? kLargePage : 0;
    void* raw = ::mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = slack ? RoundUp(start, kLargePage) : start;
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (start + bytes + slack > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), start + slack - aligned);
    return reinterpret_cast<void*>(aligned);
}

// The block kept from the last load, its pages present: at most one.
struct KeptBlock {
    std::mutex lock;
    void* start = nullptr;
    std::size_t bytes = 0;
};

KeptBlock& Kept()
{
    static KeptBlock kept;
    return kept;
}

// Takes the kept block, if there is one and it suits a block of bytes: as
// large, or to be grown to a size that would be kept itself (a large load
// is better served by a mapping of its own, in large pages). Its start and
// octets.
std::pair<void*, std::size_t> TakeKept(std::size_t bytes)
{
    KeptBlock& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (!kept.start || (kept.bytes < bytes && bytes > ValueBlock::kPooledBytes))
        return {nullptr, 0};
    const std::pair<void*, std::size_t> block(kept.start, kept.bytes);
    kept.start = nullptr;
    kept.bytes = 0;
    return block;
}

} // namespace

ValueBlock::ValueBlock(std::size_t count)
{
    if (count == 0 || count > (SIZE_MAX - 2 * kLargePage) / sizeof(double))
        return;
    const std::size_t length = RoundUp(count * sizeof(double), kPage);
    const std::pair<void*, std::size_t> kept = TakeKept(length);
    if (kept.first) {
        // The pages of the kept block are present: the values written there
        // cost no fault. A larger load grows it, keeping them.
        void* start = kept.first;
        if (kept.second < length) {
            start = ::mremap(kept.first, kept.second, length, MREMAP_MAYMOVE);
            if (start == MAP_FAILED) {
                ::munmap(kept.first, kept.second);
                start = nullptr;
            }
        }
        if (start) {
            values = static_cast<double*>(start);
            mappedBytes = std::max(length, kept.second);
            capacity = count;
            presentBytes = std::min(length, kept.second);
            return;
        }
    }
    // A large page costs less to bring in than the small pages of a fraction
    // of it: the last part of the block is a large page too when that adds
    // at most half the values' size (the rest of it goes back with
    // GiveBackRest).
    const std::size_t whole = RoundUp(length, kLargePage);
    const std::size_t mapped = whole - length <= length / 2 ? whole : length;
    values = static_cast<double*>(Map(mapped));
    if (!values)
        return;
    mappedBytes = mapped;
    capacity = count;
    // Large pages for the whole 2 MB ranges: one fault for each. What is
    // left (all of a block smaller than a large page) is small pages, made
    // present as the parts taken reach them (see Take). Both are hints;
    // where the system does not take them, pages come as they are first
    // written.
    presentBytes = RoundDown(mapped, kLargePage);
#ifdef MADV_HUGEPAGE
    if (presentBytes > 0)
        ::madvise(values, presentBytes, MADV_HUGEPAGE);
#endif
}

ValueBlock::~ValueBlock()
{
    if (!values)
        return;
    // Only the pages written are kept; the rest goes back.
    const std::size_t written = std::min(mappedBytes, RoundUp(taken * sizeof(double), kPage));
    if (written > 0 && written <= kPooledBytes) {
        if (written < mappedBytes)
            ::munmap(reinterpret_cast<char*>(values) + written, mappedBytes - written);
        KeptBlock& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        // The larger of the two stays.
        if (kept.bytes >= written) {
            ::munmap(values, written);
            return;
        }
        if (kept.start)
            ::munmap(kept.start, kept.bytes);
        kept.start = values;
        kept.bytes = written;
        return;
    }
    ::munmap(values, mappedBytes);
}

std::size_t ValueBlock::GiveBackKept()
{
    const std::pair<void*, std::size_t> kept = TakeKept(0);
    if (kept.first)
        ::munmap(kept.first, kept.second);
    return kept.second;
}

std::shared_ptr<double[]> ValueBlock::Take(const std::shared_ptr<ValueBlock>& block,
                                           std::size_t count)
{
    if (!block || count > block->capacity - block->taken)
        return nullptr;
    ValueBlock& b = *block;
    double* part = b.values + b.taken;
    b.taken += count;
    // The small pages of the part, present in one call in place of a fault
    // for each 4 KB; only pages the caller is about to write.
    const std::size_t end = RoundUp(b.taken * sizeof(double), kPage);
    if (end > b.presentBytes) {
#ifdef MADV_POPULATE_WRITE
        ::madvise(reinterpret_cast<char*>(b.values) + b.presentBytes, end - b.presentBytes,
                  MADV_POPULATE_WRITE);
#endif
        b.presentBytes = end;
    }
    return std::shared_ptr<double[]>(block, part);
}

void ValueBlock::GiveBackRest()
{
    const std::size_t kept = RoundUp(taken * sizeof(double), kPage);
    if (kept < mappedBytes) {
        ::munmap(reinterpret_cast<char*>(values) + kept, mappedBytes - kept);
        mappedBytes = kept;
        if (kept == 0)
            values = nullptr;
    }
    capacity = taken;
}
