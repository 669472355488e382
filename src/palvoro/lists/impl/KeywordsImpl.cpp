/*
 * Holds the storage table for keywords and instantiates their public handle.
 */
#include "palvoro/lists/impl/KeywordsImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

// The list element is "Keywords", while each item added is an element named "kw".
const TRecordListTable TKeywordsTraits::Table = {
    "Keywords", "kw", "TKeywordsImpl",
    {{"Text", TRecordFieldKind::Multilingual},
     {"Vocab", TRecordFieldKind::Multilingual},
     {"VocabURI", TRecordFieldKind::Multilingual}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TKeyword, PalvoroImpl::TKeywordsImpl>;
