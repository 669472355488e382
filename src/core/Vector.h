#pragma once
// A bounds-tested vector kept in fixed blocks of 10000 elements (one value per case of a dataset).
#include <cstdint>
#include <memory>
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
