/*
 * Defines the storage table for countries and instantiates their public handle.
 */
#include "palvoro/lists/impl/CountriesImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

// Abbreviation is plain text: it is stored as an attribute whatever the active language.
const TRecordListTable TCountriesTraits::Table = {
    "Countries", "Country", "TCountriesImpl",
    {{"Name", TRecordFieldKind::Multilingual},
     {"Abbreviation", TRecordFieldKind::PlainText}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TCountry, PalvoroImpl::TCountriesImpl>;
