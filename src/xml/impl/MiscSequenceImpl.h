/*
 * Declares an ordered list that owns its TMisc items and cannot be copied.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "xml/Misc.h"

namespace XMLImpl {

class TMiscSequenceImpl {
public:
    TMiscSequenceImpl() = default;
    ~TMiscSequenceImpl();
    TMiscSequenceImpl(const TMiscSequenceImpl&) = delete;
    TMiscSequenceImpl& operator=(const TMiscSequenceImpl&) = delete;

    void Add(XML::TMisc* Misc);
    unsigned GetCount() const;
    XML::TMisc* Get(unsigned Index) const;
    bool Contains(const XML::TMisc* Misc) const;
    // Destroys every item in list order.
    void Clear();

private:
    [[noreturn]] void InvalidOp(const std::string& Message) const;

    // Ownership sits in these entries: an item passed to Add is no longer the caller's to delete,
    // and a pointer from Get dangles after Clear.
    std::vector<std::unique_ptr<XML::TMisc>> MItems;
};

} // namespace XMLImpl
