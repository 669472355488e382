#pragma once
// The members of TRecordListHandle, for the source file that instantiates a list's handle.
#include "palvoro/lists/RecordListHandle.h"

namespace Palvoro {

template <typename TValue, typename TImpl>
TRecordListHandle<TValue, TImpl>::TRecordListHandle(std::unique_ptr<TImpl> Impl) : MImpl(std::move(Impl))
{
}

template <typename TValue, typename TImpl>
TRecordListHandle<TValue, TImpl>::TRecordListHandle() : MImpl(std::make_unique<TImpl>())
{
}

template <typename TValue, typename TImpl>
TRecordListHandle<TValue, TImpl>::TRecordListHandle(const TRecordListHandle& Other)
    : MImpl(std::make_unique<TImpl>(*Other.MImpl))
{
}

template <typename TValue, typename TImpl>
TRecordListHandle<TValue, TImpl>& TRecordListHandle<TValue, TImpl>::operator=(const TRecordListHandle& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

template <typename TValue, typename TImpl>
TRecordListHandle<TValue, TImpl>::~TRecordListHandle() = default;

template <typename TValue, typename TImpl>
void TRecordListHandle<TValue, TImpl>::Add(const TValue& Value)
{
    MImpl->Add(Value);
}

template <typename TValue, typename TImpl>
bool TRecordListHandle<TValue, TImpl>::HasContent() const
{
    return MImpl->HasContent();
}

template <typename TValue, typename TImpl>
int TRecordListHandle<TValue, TImpl>::Count() const
{
    return MImpl->Count();
}

template <typename TValue, typename TImpl>
TValue TRecordListHandle<TValue, TImpl>::Get(int Index) const
{
    return MImpl->Get(Index);
}

} // namespace Palvoro
