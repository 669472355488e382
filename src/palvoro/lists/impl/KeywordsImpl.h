#pragma once
// The keyword list on the record-list engine; its items are named "kw".
#include "palvoro/container/impl/PartsManager.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

class TKeywordsImpl;
using TKeywordsOwner = TPartsManager<Palvoro::TKeywords, TKeywordsImpl>;

struct TKeywordsTraits {
    using TValue = Palvoro::TKeyword;
    using TOwner = TKeywordsOwner;
    static const TRecordListTable Table;
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Text, &TValue::Vocab, &TValue::VocabURI};
};

class TKeywordsImpl final : public TRecordListOf<TKeywordsTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
