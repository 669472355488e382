#pragma once
// The fundings of a production statement: the agencies that funded the study, with their grant numbers.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TFundingsImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
// GrantNumber is one text for every language.
struct TFunding {
    Unicode::TUnicode Agency;
    Unicode::TUnicode Abbreviation;
    Unicode::TUnicode Role;
    Unicode::TUnicode GrantNumber;
};

class TFundings : public TRecordListHandle<TFunding, PalvoroImpl::TFundingsImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
