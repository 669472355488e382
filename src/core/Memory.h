#pragma once
// Shared owners and safe pointers. Misuse is a programming error, reported as an internal error.
#include <cstdint>
#include <utility>

#include "core/Assert.h"

namespace Memory {

// Reference-counted owner: the last holder deletes the object.
template <typename T>
class TShared {
public:
    explicit TShared(T* Object = nullptr) : MObject(Object), MCount(new std::int32_t(1)) {}
    TShared(const TShared& Other) : MObject(Other.MObject), MCount(Other.MCount) { ++*MCount; }
    TShared& operator=(const TShared& Other)
    {
        if (MCount != Other.MCount) {
            Release();
            MObject = Other.MObject;
            MCount = Other.MCount;
            ++*MCount;
        }
        return *this;
    }
    ~TShared() { Release(); }

    T* operator->() const { return MObject; }
    T& operator*() const { return *MObject; }
    T* Get() const { return MObject; }
    std::int32_t UseCount() const { return *MCount; }

private:
    void Release()
    {
        if (--*MCount == 0) {
            delete MObject;
            delete MCount;
        }
    }

    T* MObject;
    std::int32_t* MCount;
};

// A pointer shared by many holders, owned by at most one; every holder sees when the
// object is gone, and any access after that is an internal error, never a use of freed memory.
template <typename T>
class TSafePointer {
    struct TCell {
        T* Value = nullptr;
    };

public:
    TSafePointer() : MValue(new TCell), MCount(new std::int32_t(1)), MIsOwner(false) {}
    TSafePointer(const TSafePointer& Other) : MValue(Other.MValue), MCount(Other.MCount), MIsOwner(false)
    {
        ++*MCount;
    }
    // Shares the other's cell; this holder gives up what it owned and owns nothing after.
    TSafePointer& operator=(const TSafePointer& Other)
    {
        if (MValue != Other.MValue) {
            Release();
            MValue = Other.MValue;
            MCount = Other.MCount;
            MIsOwner = false;
            ++*MCount;
        }
        return *this;
    }
    ~TSafePointer() { Release(); }

    void SetPointer(T* Value)
    {
        PALVORO_INVARIANT(Value != NULL, "Invalid parameter.", "TSafePointer<T>::SetPointer");
        PALVORO_INVARIANT(MValue->Value == NULL, "The pointer has already been set.", "TSafePointer<T>::SetPointer");
        MIsOwner = true;
        MValue->Value = Value;
    }

    T* GetPointer() const
    {
        PALVORO_INVARIANT(MValue->Value != NULL, "Trying to access an deallocated object.",
                          "TSafePointer<T>::GetPointer");
        return MValue->Value;
    }
    T* operator->() const
    {
        PALVORO_INVARIANT(MValue->Value != NULL, "Trying to access an deallocated object.",
                          "TSafePointer<T>::operator ->");
        return MValue->Value;
    }
    T& operator*() const
    {
        PALVORO_INVARIANT(MValue->Value != NULL, "Trying to access an deallocated object.",
                          "TSafePointer<T>::operator *");
        return *MValue->Value;
    }
    // Assigns to the pointed object.
    TSafePointer& operator=(const T& Value)
    {
        PALVORO_INVARIANT(MValue->Value != NULL, "Trying to assign a value to an deallocated object.",
                          "TSafePointer<T>::operator =");
        *MValue->Value = Value;
        return *this;
    }

    void DeletePointer()
    {
        PALVORO_INVARIANT(MIsOwner, "Trying to delete unowned pointer.", "TSafePointer<T>::DeletePointer");
        T* value = std::exchange(MValue->Value, nullptr);
        MIsOwner = false;
        delete value;
    }

    // Hands the owned object back without deleting it; the cell is empty afterwards, so copies
    // that still share it fail their next access.
    T* ReleasePointer()
    {
        PALVORO_INVARIANT(MIsOwner, "Trying to release unowned pointer.", "TSafePointer<T>::ReleasePointer");
        MIsOwner = false;
        return std::exchange(MValue->Value, nullptr);
    }

    bool IsSet() const { return MValue->Value != nullptr; }
    bool IsOwner() const { return MIsOwner; }

private:
    void Release()
    {
        if (MIsOwner) {
            delete std::exchange(MValue->Value, nullptr);
            MIsOwner = false;
        }
        if (--*MCount < 1) {
            delete MValue;
            delete MCount;
        }
    }

    TCell* MValue;
    std::int32_t* MCount;
    bool MIsOwner;
};

} // namespace Memory
