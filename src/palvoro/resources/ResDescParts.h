#pragma once
// The fifteen parts of a resource description (titles, subjects, dates, rights, …): plain values
// that copy deeply. Each field Name has SetName and GetName; texts and dates come back as copies,
// lists as read-only references to the stored list. A getter of a text or list first gives the
// stored value the part's language answers, so even reading changes those answers.
#include <memory>

#include "palvoro/resources/MLString.h"
#include "palvoro/resources/ResDescDate.h"

namespace PalvoroImpl {
class TMLObject;
#define PALVORO_RESDESC_PART(Class, Element) class Class##Impl;
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading)
#define PALVORO_RESDESC_END(Class)
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END
} // namespace PalvoroImpl

// The stored type of each kind, and what its getter gives.
#define PALVORO_RESDESC_TYPE_MLSTRING ::Palvoro::TMLString
#define PALVORO_RESDESC_TYPE_LIST ::Palvoro::TStringList
#define PALVORO_RESDESC_TYPE_DATE ::Palvoro::TDate
#define PALVORO_RESDESC_TYPE_BAREDATE ::Palvoro::TDate
#define PALVORO_RESDESC_TYPE_DATEITEMS ::Palvoro::TDateList
#define PALVORO_RESDESC_TYPE_DATELIST ::Palvoro::TDateList
#define PALVORO_RESDESC_TYPE_RANGE ::Palvoro::TDateRange
#define PALVORO_RESDESC_TYPE_PERIODS ::Palvoro::TDatePeriods
#define PALVORO_RESDESC_GET_MLSTRING ::Palvoro::TMLString
#define PALVORO_RESDESC_GET_LIST const ::Palvoro::TStringList&
#define PALVORO_RESDESC_GET_DATE ::Palvoro::TDate
#define PALVORO_RESDESC_GET_BAREDATE ::Palvoro::TDate
#define PALVORO_RESDESC_GET_DATEITEMS const ::Palvoro::TDateList&
#define PALVORO_RESDESC_GET_DATELIST const ::Palvoro::TDateList&
#define PALVORO_RESDESC_GET_RANGE ::Palvoro::TDateRange
#define PALVORO_RESDESC_GET_PERIODS const ::Palvoro::TDatePeriods&

namespace Palvoro {

#define PALVORO_RESDESC_PART(Class, Element)                  \
    class Class {                                             \
    public:                                                   \
        Class();                                              \
        Class(const Class& Other);                            \
        Class& operator=(const Class& Other);                 \
        ~Class();                                             \
        bool HasContent() const;                              \
        PalvoroImpl::Class##Impl* GetImpl() const { return MImpl.get(); }
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading)            \
        void Set##Name(const PALVORO_RESDESC_TYPE_##Kind& Value);    \
        PALVORO_RESDESC_GET_##Kind Get##Name() const;
#define PALVORO_RESDESC_END(Class)                            \
    private:                                                  \
        std::unique_ptr<PalvoroImpl::Class##Impl> MImpl;      \
    };
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END

} // namespace Palvoro
