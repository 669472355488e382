/*
 * Holds the storage table for fundings and instantiates their public handle.
 */
#include "palvoro/lists/impl/FundingsImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

// GrantNumber is the one plain-text field, so it is written as an attribute in every language.
const TRecordListTable TFundingsTraits::Table = {
    "Fundings", "Funding", "TFundingsImpl",
    {{"Agency", TRecordFieldKind::Multilingual},
     {"Abbreviation", TRecordFieldKind::Multilingual},
     {"Role", TRecordFieldKind::Multilingual},
     {"GrantNumber", TRecordFieldKind::PlainText}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TFunding, PalvoroImpl::TFundingsImpl>;
