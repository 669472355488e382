#pragma once
// The public handle shared by the record lists: it owns one implementation and forwards to it.
// Each list derives its own handle class from this template with its value record; the members
// are instantiated once, in the list's own source file.
#include <memory>

namespace Palvoro {

template <typename TValue, typename TImpl>
class TRecordListHandle {
public:
    // The owner's way of creating its list.
    explicit TRecordListHandle(std::unique_ptr<TImpl> Impl);
    // A free-standing, empty list in the default language.
    TRecordListHandle();
    // A free-standing copy that keeps reading in the language Other had when it was copied.
    TRecordListHandle(const TRecordListHandle& Other);
    // Replaces the whole list and reports a change to this list's owner, also for an equal list.
    TRecordListHandle& operator=(const TRecordListHandle& Other);
    ~TRecordListHandle();

    // Stored in the active language (the default texts in the default language).
    void Add(const TValue& Value);
    bool HasContent() const;
    int Count() const;
    // Each field in the active language, line breaks turned into blanks.
    TValue Get(int Index) const;

    TImpl* GetImpl() { return MImpl.get(); }
    const TImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<TImpl> MImpl;
};

} // namespace Palvoro
