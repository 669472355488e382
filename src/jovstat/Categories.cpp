/*
 * Gives the category classes their public behaviour by forwarding to implementation objects, one
 * of which each handle owns through MImpl. Copying a category or a map makes a second
 * implementation, and assigning copies into the one already there. The list differs in that its
 * implementation also points back to it: every constructor ends with SetHandle, before any change
 * can be announced. Lookups by number are turned into lookups by text first, so the implementation
 * deals with positions and value texts.
 */
#include "jovstat/Categories.h"

#include <cfloat>

#include "core/TypeConversion.h"
#include "jovstat/impl/CategoriesImpl.h"

namespace Jovstat {

// TCategory

TCategory::TCategory(JovstatImpl::TCategoryImpl* Impl) : MImpl(Impl) {}
TCategory::TCategory(const std::string& Value) : MImpl(std::make_unique<JovstatImpl::TCategoryImpl>(Value)) {}
TCategory::TCategory(double Value, const std::string& Label)
    : MImpl(std::make_unique<JovstatImpl::TCategoryImpl>(Value, Label))
{
}
// Copies the implementation rather than the pointer, so two handles never share one and a change
// to the copy leaves the source alone.
TCategory::TCategory(const TCategory& Other) : MImpl(std::make_unique<JovstatImpl::TCategoryImpl>(*Other.MImpl)) {}
TCategory& TCategory::operator=(const TCategory& Other)
{
    // The content is copied into the existing implementation instead of replacing it, so a
    // reference obtained earlier from GetImpl stays valid. Self-assignment has nothing to copy and
    // is skipped.
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}
// Defaulted here and not in the header, where the implementation class is just declared:
// unique_ptr needs the complete type to delete it.
TCategory::~TCategory() = default;

void TCategory::SetLabel(const std::string& Label) { MImpl->SetLabel(Label); }
void TCategory::SetText(const std::string& Text) { MImpl->SetText(Text); }
void TCategory::SetParent(const std::string& Parent) { MImpl->SetParent(Parent); }
void TCategory::SetTransientFlag(bool Flag) { MImpl->SetTransientFlag(Flag); }
std::string TCategory::GetValue() const { return MImpl->GetValue(); }
std::string TCategory::GetLabel() const { return MImpl->GetLabel(); }
std::string TCategory::GetText() const { return MImpl->GetText(); }
std::string TCategory::GetParent() const { return MImpl->GetParent(); }
bool TCategory::HasNumericValue() const { return MImpl->HasNumericValue(); }
double TCategory::GetNumericValue() const { return MImpl->GetNumericValue(); }
bool TCategory::GetTransientFlag() const { return MImpl->GetTransientFlag(); }
bool TCategory::operator==(const TCategory& Other) const { return MImpl->Equals(*Other.MImpl); }

// TGeoMap

TGeoMap::TGeoMap(JovstatImpl::TGeoMapImpl* Impl) : MImpl(Impl) {}
TGeoMap::TGeoMap(const std::string& URI) : MImpl(std::make_unique<JovstatImpl::TGeoMapImpl>(URI)) {}
TGeoMap::TGeoMap(const TGeoMap& Other) : MImpl(std::make_unique<JovstatImpl::TGeoMapImpl>(*Other.MImpl)) {}
// Works as for TCategory: the implementation object stays, its content changes.
TGeoMap& TGeoMap::operator=(const TGeoMap& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}
TGeoMap::~TGeoMap() = default;
void TGeoMap::SetFormat(const std::string& Format) { MImpl->SetFormat(Format); }
void TGeoMap::SetDescription(const std::string& Description) { MImpl->SetDescription(Description); }
std::string TGeoMap::GetURI() const { return MImpl->GetURI(); }
std::string TGeoMap::GetFormat() const { return MImpl->GetFormat(); }
std::string TGeoMap::GetDescription() const { return MImpl->GetDescription(); }

// TCategoryLevelDescriptions

TCategoryLevelDescriptions::TCategoryLevelDescriptions(JovstatImpl::TCategoryLevelDescriptionsImpl* Impl)
    : MImpl(Impl)
{
}
TCategoryLevelDescriptions::~TCategoryLevelDescriptions() = default;
void TCategoryLevelDescriptions::SetLabel(std::int32_t Level, const std::string& Label)
{
    MImpl->SetLabel(Level, Label);
}
std::string TCategoryLevelDescriptions::GetLabel(std::int32_t Level) const { return MImpl->GetLabel(Level); }
void TCategoryLevelDescriptions::SetGeoMap(std::int32_t Level, const TGeoMap& Map) { MImpl->SetGeoMap(Level, Map); }
bool TCategoryLevelDescriptions::HasGeoMap(std::int32_t Level) const { return MImpl->HasGeoMap(Level); }
TGeoMap TCategoryLevelDescriptions::GetGeoMap(std::int32_t Level) const { return MImpl->GetGeoMap(Level); }

// TCategories

namespace {

// The one place where this file turns a number into a value text. It uses the same DoubleToString
// as a category built from a number, so such a category is found again by that number. As values
// are compared byte for byte, a text spelt in another way than DoubleToString spells it is not
// found by its number.
std::string NumberText(double Value) { return TypeConversion::DoubleToString(Value); }

} // namespace

// The nullptr stands for the variable, which a free-standing list does not have. The
// implementation keeps the address of this object, so the handle has to stay where it is; with the
// copy operations declared there is no implicit move, and a "move" makes a copy with a handle of
// its own.
TCategories::TCategories() : MImpl(std::make_unique<JovstatImpl::TCategoriesImpl>(nullptr)) { MImpl->SetHandle(this); }
TCategories::TCategories(JovstatImpl::TCategoriesImpl* Impl) : MImpl(Impl) { MImpl->SetHandle(this); }
// OnChanged is not copied from Other but starts out fresh, which is why the copy has no listeners.
// The handle must be set anew, since the copied implementation belongs to this object and not to
// Other.
TCategories::TCategories(const TCategories& Other)
    : MImpl(std::make_unique<JovstatImpl::TCategoriesImpl>(nullptr, *Other.MImpl))
{
    MImpl->SetHandle(this);
}
TCategories& TCategories::operator=(const TCategories& Other)
{
    // MImpl itself stays, and with it the variable and the handle set at construction; no second
    // SetHandle is needed.
    MImpl->Assign(*Other.MImpl);
    return *this;
}
TCategories::~TCategories() = default;

void TCategories::Add(const TCategory& Category) { MImpl->Add(Category); }
void TCategories::Assign(const std::vector<TCategory>& Categories) { MImpl->Assign(Categories); }
std::int32_t TCategories::Set(const std::string& Value, const TCategory& Category) { return MImpl->Set(Value, Category); }
void TCategories::Erase(std::int32_t Index) { MImpl->Erase(Index); }
// The argument's type decides what is meant: Erase(2) removes the category at position 2, whereas
// Erase(2.0) removes the one whose value is the text of the number 2. Get has the same pair of
// overloads, so take care with integer variables that hold a value.
void TCategories::Erase(double Value) { MImpl->Erase(NumberText(Value)); }
void TCategories::Erase(const std::string& Value) { MImpl->Erase(Value); }
std::int32_t TCategories::Count() const { return MImpl->Count(); }
// DBL_MAX is the missing number here; the test comes first so that it is answered without being
// turned into a text and looked up.
bool TCategories::Contains(double Value) const { return Value != DBL_MAX && MImpl->Contains(NumberText(Value)); }
bool TCategories::Contains(const std::string& Value) const { return MImpl->Contains(Value); }
const TCategory& TCategories::Get(std::int32_t Index) const { return MImpl->Get(Index); }
const TCategory& TCategories::Get(double Value) const { return MImpl->Get(NumberText(Value)); }
const TCategory& TCategories::Get(const std::string& Value) const { return MImpl->Get(Value); }
std::int32_t TCategories::ChildCount(const std::string& Value) const { return MImpl->ChildCount(Value); }
// Index counts among the children of Value, not in the whole list as it does in Get.
const TCategory& TCategories::GetChild(const std::string& Value, std::int32_t Index) const
{
    return MImpl->GetChild(Value, Index);
}
TCategoryLevelDescriptions& TCategories::GetLevelDescriptions() { return MImpl->GetLevelDescriptions(); }
const TCategoryLevelDescriptions& TCategories::GetLevelDescriptions() const { return MImpl->GetLevelDescriptions(); }

} // namespace Jovstat
