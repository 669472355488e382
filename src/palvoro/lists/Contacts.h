#pragma once
// The contacts a distributor statement or a use statement names; owners of both kinds reach the
// list through one owner interface.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TContactsImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
struct TContact {
    Unicode::TUnicode Name;
    Unicode::TUnicode Affiliation;
    Unicode::TUnicode EMail;
    Unicode::TUnicode URI;
};

class TContacts : public TRecordListHandle<TContact, PalvoroImpl::TContactsImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
