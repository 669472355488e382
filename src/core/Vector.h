#pragma once
// A bounds-tested vector kept in fixed blocks of 10000 elements (one value per case of a dataset).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/Assert.h"
#include "core/ToString.h"

namespace Containers {

template <typename T>
class TVector {
public:
    static constexpr std::int32_t BlockSize = 10000;

    std::int32_t size() const { return MSize; }
    std::int32_t BlockCount() const { return static_cast<std::int32_t>(MBlocks.size()); }

    T& at(std::int32_t Index)
    {
        Check(Index);
        return (*MBlocks[Index / BlockSize])[Index % BlockSize];
    }
    const T& at(std::int32_t Index) const
    {
        Check(Index);
        return (*MBlocks[Index / BlockSize])[Index % BlockSize];
    }
    T& operator[](std::int32_t Index) { return at(Index); }
    const T& operator[](std::int32_t Index) const { return at(Index); }

    // The elements of one block, contiguous: BlockSize of them, fewer in the last block. For
    // loops over many elements, which then pay for one bounds test instead of one per element.
    std::span<T> BlockData(std::int32_t BlockIndex)
    {
        CheckBlock(BlockIndex);
        return {MBlocks[BlockIndex]->data(), static_cast<std::size_t>(BlockLength(BlockIndex))};
    }
    std::span<const T> BlockData(std::int32_t BlockIndex) const
    {
        CheckBlock(BlockIndex);
        return {MBlocks[BlockIndex]->data(), static_cast<std::size_t>(BlockLength(BlockIndex))};
    }

    // Hands elements From to From + Count - 1 to Producer in contiguous pieces, in order:
    // Producer(T* Out, std::int32_t Index, std::int32_t Length) sets Out[0] to Out[Length - 1],
    // the elements Index to Index + Length - 1.
    template <typename TProducer>
    void Fill(std::int32_t From, std::int32_t Count, TProducer&& Producer)
    {
        PALVORO_INVARIANT(From >= 0 && Count >= 0 && Count <= MSize - From,
                          "Range From(" + TypeConversion::ToString(From) + ") Count(" +
                              TypeConversion::ToString(Count) + ") out of bounds, Vector size=" +
                              TypeConversion::ToString(MSize) + ".",
                          "TVector<T>::Fill");
        for (std::int32_t index = From, end = From + Count; index < end;) {
            const std::int32_t inBlock = index % BlockSize;
            const std::int32_t length = std::min(end - index, BlockSize - inBlock);
            Producer(MBlocks[index / BlockSize]->data() + inBlock, index, length);
            index += length;
        }
    }

    void resize(std::int32_t Size)
    {
        PALVORO_INVARIANT(Size >= 0,
                          "Illegal parameter, Size(" + TypeConversion::ToString(Size) + ") should be >= 0.",
                          "TVector<T>::resize");
        if (Size == 0) {
            clear();
            return;
        }
        const std::size_t needed = (static_cast<std::size_t>(Size) + BlockSize - 1) / BlockSize;
        while (MBlocks.size() < needed)
            MBlocks.push_back(std::make_unique<std::vector<T>>(BlockSize, T()));
        MBlocks.resize(needed);
        MSize = Size;
    }

    void clear()
    {
        MBlocks.clear();
        MSize = 0;
    }

private:
    std::int32_t BlockLength(std::int32_t BlockIndex) const
    {
        return BlockIndex + 1 < BlockCount() ? BlockSize : MSize - BlockIndex * BlockSize;
    }
    void CheckBlock(std::int32_t BlockIndex) const
    {
        PALVORO_INVARIANT(BlockIndex >= 0 && BlockIndex < BlockCount(),
                          "BlockIndex(" + TypeConversion::ToString(BlockIndex) +
                              ") out of bounds, BlockCount=" + TypeConversion::ToString(BlockCount()) + ".",
                          "TVector<T>::BlockData");
    }
    void Check(std::int32_t Index) const
    {
        PALVORO_INVARIANT(Index >= 0, "Index(" + TypeConversion::ToString(Index) + ") out of bounds.",
                          "TVector<T>::at");
        PALVORO_INVARIANT(Index < MSize,
                          "Index(" + TypeConversion::ToString(Index) + ") out of bounds, Vector size=" +
                              TypeConversion::ToString(MSize) + ".",
                          "TVector<T>::at");
    }

    std::vector<std::unique_ptr<std::vector<T>>> MBlocks;
    std::int32_t MSize = 0;
};

} // namespace Containers
