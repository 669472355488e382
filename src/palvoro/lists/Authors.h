#pragma once
// The authoring entities of a citation: the persons or bodies that authored the work.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TAuthorsImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
struct TAuthor {
    Unicode::TUnicode Name;
    Unicode::TUnicode Affiliation;
};

class TAuthors : public TRecordListHandle<TAuthor, PalvoroImpl::TAuthorsImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
