/*
 * Keeps one XML element under a fixed name and sends every change of it through two optional
 * hooks: one that can refuse before the change, and one told after it. Replacing the whole element
 * takes the same path as an edit in place, but is skipped when old and new serialise to the same
 * text. The public wrapper forwards to this implementation; a part built from just a name starts
 * with an empty element, no hooks, and dataset errors as its way to raise.
 */
#include "jovstat/impl/KeptPartImpl.h"

#include <cstdlib>
#include <sstream>

#include "jovstat/Exceptions.h"
#include "jovstat/KeptPart.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

namespace JovstatImpl {
namespace {

std::string Text(const XML::TElement& Element)
{
    std::ostringstream out;
    Element.Write(out, std::string(), true, false);
    return out.str();
}

} // namespace

TKeptPartImpl::TKeptPartImpl(const std::string& Name, TRaiser Raise, std::unique_ptr<XML::TElement> Element)
    : MName(Name), MRaise(Raise), MElement(std::move(Element))
{
    if (!MElement) {
        MElement = std::make_unique<XML::TElement>(Name);
    } else if (static_cast<const std::string&>(MElement->GetName()) != Name) {
        MRaise("Expected '" + Name + "' element, got '" + std::string(MElement->GetName()) + "' element.");
        // MRaise is a plain function pointer that could return; abort then stops a wrongly named
        // element from being kept.
        std::abort();
    }
}

TKeptPartImpl::~TKeptPartImpl() = default;

void TKeptPartImpl::SetHooks(std::function<void()> CheckModifiable, std::function<void()> Changed)
{
    MCheckModifiable = std::move(CheckModifiable);
    MChanged = std::move(Changed);
}

void TKeptPartImpl::SetElement(const XML::TElement& Element)
{
    if (static_cast<const std::string&>(Element.GetName()) != MName) {
        MRaise("Expected '" + MName + "' element, got '" + std::string(Element.GetName()) + "' element.");
        std::abort();
    }
    if (Text(Element) == Text(*MElement))
        return;
    std::unique_ptr<XML::TElement> copy(XML::CloneElement(&Element));
    // The lambda ignores its argument: the move destroys the element that argument refers to, so
    // nothing may use it after Change returns.
    Modify([&copy, this](XML::TElement&) { MElement = std::move(copy); });
}

void TKeptPartImpl::Modify(const std::function<void(XML::TElement&)>& Change)
{
    // The hooks are empty until SetHooks is called, so such a part changes freely. A check that
    // throws leaves the element untouched.
    if (MCheckModifiable)
        MCheckModifiable();
    Change(*MElement);
    if (MChanged)
        MChanged();
}

bool TKeptPartImpl::HasContent() const
{
    return XML::HasAnyContent(MElement.get());
}

} // namespace JovstatImpl

namespace Jovstat {

TKeptPart::TKeptPart(std::unique_ptr<JovstatImpl::TKeptPartImpl>&& Impl) : MImpl(std::move(Impl)) {}

namespace {

[[noreturn]] void RaisePartError(const std::string& Message)
{
    throw EDatasetError(PALVORO_EXCEPTION_INFO(Message, "TKeptPart::InvalidOp"));
}

} // namespace

TKeptPart::TKeptPart(const char* ElementName)
    : MImpl(std::make_unique<JovstatImpl::TKeptPartImpl>(ElementName, RaisePartError, nullptr))
{
}

TKeptPart::~TKeptPart() = default;

const XML::TElement& TKeptPart::GetElement() const
{
    return MImpl->GetElement();
}

void TKeptPart::SetElement(const XML::TElement& Element)
{
    MImpl->SetElement(Element);
}

bool TKeptPart::HasContent() const
{
    return MImpl->HasContent();
}

void TKeptPart::Assign(const TKeptPart& Other)
{
    if (&Other != this)
        MImpl->SetElement(Other.GetElement());
}

} // namespace Jovstat
