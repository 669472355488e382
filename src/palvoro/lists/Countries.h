#pragma once
// The countries of a summary data description: a name in every study language and one
// abbreviation for all of them.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TCountriesImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
// Abbreviation is one text for every language.
struct TCountry {
    Unicode::TUnicode Name;
    Unicode::TUnicode Abbreviation;
};

class TCountries : public TRecordListHandle<TCountry, PalvoroImpl::TCountriesImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
