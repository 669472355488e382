#pragma once
// The eight kinds of resource-description bindings, one per value type, and the factory of the
// manager that holds every binding.
#include <memory>

#include "palvoro/resources/ResourceDescription.h"
#include "templates/ResDescTemplateEditItems.h"

namespace ResDescTemplates {

// A kind base: its codes, and Set and Get with its value type. Set marks the description
// modified whatever the value; Get returns a copy.
template <int Kind, int ValueForm, bool SingleLine, typename T>
class TKindEdit : public TItemEdit {
public:
    using TValue = T;
    int GetKind() const override { return Kind; }
    int GetValueForm() const override { return ValueForm; }
    bool IsSingleLine() const override { return SingleLine; }
    virtual void Set(Palvoro::TResourceDescriptionPointer ResDesc, const T& Value) const = 0;
    virtual T Get(Palvoro::TResourceDescriptionPointer ResDesc) const = 0;
};

class TSingleLineEdit : public TKindEdit<0, 2, true, Palvoro::TMLString> {};
class TMultiLineEdit : public TKindEdit<1, 3, false, Palvoro::TMLString> {};
class TSingleLineListEdit : public TKindEdit<2, 7, false, Palvoro::TStringList> {};
class TMultiLineListEdit : public TKindEdit<3, 7, false, Palvoro::TStringList> {};
class TDateEdit : public TKindEdit<4, 2, true, Palvoro::TDate> {};
class TDateListEdit : public TKindEdit<5, 7, false, Palvoro::TDateList> {};
class TDateRangeEdit : public TKindEdit<6, 4, true, Palvoro::TDateRange> {};
class TDatePeriodsEdit : public TKindEdit<7, 7, false, Palvoro::TDatePeriods> {};

// A new manager holding all 119 bindings.
std::unique_ptr<TItemEditManager> CreateItemEditManager();

} // namespace ResDescTemplates
