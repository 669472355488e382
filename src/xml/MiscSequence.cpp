/*
 * Holds an ordered list of owned comments and processing instructions, and writes them out in that
 * order. TMiscSequence forwards to TMiscSequenceImpl, where the checks sit and each failure ends
 * in InvalidOp.
 */
#include "xml/MiscSequence.h"

#include <algorithm>

#include "xml/Exceptions.h"
#include "xml/impl/MiscSequenceImpl.h"

namespace XMLImpl {

TMiscSequenceImpl::~TMiscSequenceImpl() { Clear(); }

void TMiscSequenceImpl::Add(XML::TMisc* Misc)
{
    if (Misc == nullptr)
        InvalidOp("Misc==NULL");
    if (Contains(Misc))
        InvalidOp("'Misc' already exist");
    // Ownership passes only here: when a check above throws, the caller still owns Misc.
    MItems.emplace_back(Misc);
}

unsigned TMiscSequenceImpl::GetCount() const { return static_cast<unsigned>(MItems.size()); }

XML::TMisc* TMiscSequenceImpl::Get(unsigned Index) const
{
    if (Index >= MItems.size())
        InvalidOp("'Index' out of bounds");
    return MItems[Index].get();
}

bool TMiscSequenceImpl::Contains(const XML::TMisc* Misc) const
{
    if (Misc == nullptr)
        InvalidOp("Misc==NULL");
    return std::any_of(MItems.begin(), MItems.end(), [Misc](const auto& item) { return item.get() == Misc; });
}

void TMiscSequenceImpl::Clear()
{
    // Destroys the items in list order; the order in which clear() alone would destroy them is not
    // specified.
    for (auto& item : MItems)
        item.reset();
    MItems.clear();
}

void TMiscSequenceImpl::InvalidOp(const std::string& Message) const
{
    throw XML::EMiscSequenceError(PALVORO_EXCEPTION_INFO(Message, "TMiscSequenceImpl::InvalidOp"));
}

} // namespace XMLImpl

namespace XML {

TMiscSequence::TMiscSequence() : MImpl(std::make_unique<XMLImpl::TMiscSequenceImpl>()) {}

TMiscSequence::~TMiscSequence() = default;

void TMiscSequence::Add(TMisc* Misc) { MImpl->Add(Misc); }

void TMiscSequence::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const
{
    const unsigned count = MImpl->GetCount();
    for (unsigned i = 0; i < count; ++i) {
        MImpl->Get(i)->Write(Stream, Indent, Compact, LineBreaks);
        // Only compact output without line breaks runs the items together; otherwise each one, the
        // last included, is followed by a line break.
        if (!Compact || LineBreaks)
            Stream << GetLineBreak();
    }
}

} // namespace XML
