/*
 * Describes how an acknowledgment is stored, as a table of names and field kinds, and instantiates
 * the public handle for this list.
 */
#include "palvoro/lists/impl/AcknowledgmentsImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

const TRecordListTable TAcknowledgmentsTraits::Table = {
    "Acknowledgments", "Acknowledgment", "TAcknowledgmentsImpl",
    {{"Name", TRecordFieldKind::Multilingual},
     {"Affiliation", TRecordFieldKind::Multilingual},
     {"Role", TRecordFieldKind::Multilingual}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TAcknowledgment, PalvoroImpl::TAcknowledgmentsImpl>;
