#pragma once
// An ordered list of keywords, each with the vocabulary it is taken from. One list type serves
// the study's keywords, its topic classifications and a variable's concepts; the owner decides
// where the list's "Keywords" element stands.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TKeywordsImpl;
}

namespace Palvoro {

// One keyword as Add takes it and Get returns it. An empty text means the field is not set.
struct TKeyword {
    Unicode::TUnicode Text;
    Unicode::TUnicode Vocab;
    Unicode::TUnicode VocabURI;
};

class TKeywords : public TRecordListHandle<TKeyword, PalvoroImpl::TKeywordsImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
