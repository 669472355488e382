/*
 * Supplies the element and field names under which authors are stored, and instantiates the public
 * handle for them.
 */
#include "palvoro/lists/impl/AuthorsImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

const TRecordListTable TAuthorsTraits::Table = {
    "Authors", "Author", "TAuthorsImpl",
    {{"Name", TRecordFieldKind::Multilingual},
     {"Affiliation", TRecordFieldKind::Multilingual}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TAuthor, PalvoroImpl::TAuthorsImpl>;
