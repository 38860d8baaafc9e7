// The block that holds the values of a load: parts handed out one after
// another within its room, and the block given back with its last part.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "ValueBlock.h"

namespace {

// Sizes in values: smaller than a large page (128 octets, 1.2 MB: small
// pages only, made present as parts are taken), one large page exactly, and
// one with a last part of small pages (2.4 MB).
const std::size_t kSizes[] = {16, 150000, 262144, 300000};

TEST(ValueBlock, HandsOutConsecutivePartsWithinItsRoom)
{
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        auto block = std::make_shared<ValueBlock>(size);
        ASSERT_EQ(size, block->Capacity());
        const std::size_t first = size / 3, second = size - first;
        const std::shared_ptr<double[]> a = ValueBlock::Take(block, first);
        const std::shared_ptr<double[]> b = ValueBlock::Take(block, second);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a.get() + first, b.get());
        // Every value of the room can be written and read back.
        for (std::size_t i = 0; i < first; ++i)
            a[i] = static_cast<double>(i);
        for (std::size_t i = 0; i < second; ++i)
            b[i] = -static_cast<double>(i);
        EXPECT_EQ(static_cast<double>(first - 1), a[first - 1]);
        EXPECT_EQ(-static_cast<double>(second - 1), b[second - 1]);
        // Full: nothing more, not even one value.
        EXPECT_FALSE(ValueBlock::Take(block, 1));
    }
    EXPECT_FALSE(ValueBlock::Take(std::make_shared<ValueBlock>(10), 11));
    EXPECT_FALSE(ValueBlock::Take(std::make_shared<ValueBlock>(0), 1));
    EXPECT_FALSE(ValueBlock::Take(nullptr, 1));
}

TEST(ValueBlock, LivesAsLongAsAPartTakenFromIt)
{
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        auto block = std::make_shared<ValueBlock>(size);
        const std::weak_ptr<ValueBlock> watch = block;
        std::vector<std::shared_ptr<double[]>> parts = {ValueBlock::Take(block, 1),
                                                        ValueBlock::Take(block, size - 1)};
        block.reset();
        parts[0].reset();
        EXPECT_FALSE(watch.expired());
        parts[1][size - 2] = 1.5; // the last value is still there to write
        parts[1].reset();
        EXPECT_TRUE(watch.expired());
    }
}

TEST(ValueBlock, GivesBackTheRoomNotTaken)
{
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        auto block = std::make_shared<ValueBlock>(size);
        const std::size_t used = size / 3;
        const std::shared_ptr<double[]> part = ValueBlock::Take(block, used);
        ASSERT_TRUE(part);
        block->GiveBackRest();
        EXPECT_EQ(used, block->Capacity());
        EXPECT_FALSE(ValueBlock::Take(block, 1));
        part[used - 1] = 2.5; // what was taken stays
        EXPECT_EQ(2.5, part[used - 1]);
    }
    auto unused = std::make_shared<ValueBlock>(1000);
    unused->GiveBackRest();
    EXPECT_EQ(0u, unused->Capacity());
    EXPECT_FALSE(ValueBlock::Take(unused, 1));
}

// Page faults this thread has taken so far.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A block that goes is kept for the next load when it is not large: the
// next block writes into its pages, present already, without a fault; a
// larger next block keeps them and grows. A large block goes back at once.
TEST(ValueBlock, AGoneBlockServesTheNextLoad)
{
    ValueBlock::GiveBackKept();
    const std::size_t size = 150000; // 1.2 MB: small pages only
    auto write = [](const std::shared_ptr<double[]>& part, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            part[i] = static_cast<double>(i);
    };
    const double* first = nullptr;
    {
        auto block = std::make_shared<ValueBlock>(size);
        const std::shared_ptr<double[]> part = ValueBlock::Take(block, size);
        write(part, size);
        first = part.get();
    }
    {
        auto block = std::make_shared<ValueBlock>(size - 1000);
        const long before = MinorFaults();
        const std::shared_ptr<double[]> part = ValueBlock::Take(block, size - 1000);
        write(part, size - 1000);
        EXPECT_EQ(first, part.get());
        EXPECT_EQ(0, MinorFaults() - before);
    }
    {
        auto block = std::make_shared<ValueBlock>(2 * size);
        const std::shared_ptr<double[]> part = ValueBlock::Take(block, 2 * size);
        write(part, 2 * size);
        EXPECT_EQ(size - 1000 - 1, part[size - 1000 - 1]);
    }
    EXPECT_EQ((2 * size * sizeof(double) + 4095) / 4096 * 4096, ValueBlock::GiveBackKept());
    EXPECT_EQ(0u, ValueBlock::GiveBackKept());

    const std::size_t large = ValueBlock::kPooledBytes / sizeof(double) + 1;
    {
        auto block = std::make_shared<ValueBlock>(large);
        write(ValueBlock::Take(block, large), large);
    }
    EXPECT_EQ(0u, ValueBlock::GiveBackKept());
}

} // namespace
