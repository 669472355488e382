/*
 * Generates the member functions of the part classes by including the part table twice, each time
 * with other meanings for its macros. The first pass makes construction, deep copying, setters and
 * getters; the second makes HasContent. The overloads of HandDown and Content pick the treatment
 * of a field by its stored type, so the table needs no special cases here.
 */
#include "palvoro/resources/ResDescParts.h"

#include "palvoro/resources/impl/MLStringImpl.h"
#include "palvoro/resources/impl/ResDescPartsImpl.h"

namespace {

// Texts and lists take the part's language answers before they are handed out; dates have none.
void HandDown(PalvoroImpl::TMLObject& Part, Palvoro::TMLString& Value)
{
    PalvoroImpl::TMLObject::UpdateLanguage(*Value.GetImpl(), Part);
}
void HandDown(PalvoroImpl::TMLObject& Part, Palvoro::TStringList& Value)
{
    PalvoroImpl::TMLObject::UpdateLanguage(*Value.GetImpl(), Part);
}
// Takes the types without an overload above, such as TDate or TDateList. For a text or a list the
// exact non-template overload wins.
template <typename T>
void HandDown(PalvoroImpl::TMLObject&, T&) {}

bool Content(const Palvoro::TMLString& Value) { return Value.HasText(); }
bool Content(const Palvoro::TStringList& Value) { return Value.HasText(); }
bool Content(const Palvoro::TDate& Value) { return Value.IsSet(); }
template <typename T>
bool Content(const T& Value) { return Value.HasContent(); }

} // namespace

namespace Palvoro {

// Each object owns its own Impl, and assignment copies into the existing one, so a pointer from
// GetImpl stays valid across it. No move operations are declared: a move copies instead, and MImpl
// is never left null.
#define PALVORO_RESDESC_PART(Class, Element)                                                     \
    Class::Class() : MImpl(std::make_unique<PalvoroImpl::Class##Impl>()) {}                      \
    Class::Class(const Class& Other) : MImpl(std::make_unique<PalvoroImpl::Class##Impl>(*Other.MImpl)) {} \
    Class& Class::operator=(const Class& Other)                                                  \
    {                                                                                            \
        if (this != &Other)                                                                      \
            *MImpl = *Other.MImpl;                                                               \
        return *this;                                                                            \
    }                                                                                            \
    Class::~Class() = default;
// The getter is const yet may change the stored value, because constness stops at the MImpl
// pointer. HandDown must come before the return, or a text's copy would leave with the old
// answers.
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading)                       \
    void Class::Set##Name(const PALVORO_RESDESC_TYPE_##Kind& Value)             \
    {                                                                           \
        MImpl->M##Name = Value;                                                 \
    }                                                                           \
    PALVORO_RESDESC_GET_##Kind Class::Get##Name() const                         \
    {                                                                           \
        HandDown(*MImpl, MImpl->M##Name);                                       \
        return MImpl->M##Name;                                                  \
    }
#define PALVORO_RESDESC_END(Class)
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END

// HasContent: true at the first field with content, in field order.
#define PALVORO_RESDESC_PART(Class, Element) \
    bool Class::HasContent() const           \
    {                                        \
        const auto& impl = *MImpl;
// Becomes one test per field; Kind and Reading play no role in this pass.
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading) \
        if (Content(impl.M##Name))                       \
            return true;
#define PALVORO_RESDESC_END(Class) \
        return false;              \
    }
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END

} // namespace Palvoro
