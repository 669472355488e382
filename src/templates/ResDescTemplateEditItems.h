#pragma once
// The binding of a resource-description template item to one field of a resource description:
// the interface, its eight kind bases (one per value type), and the manager that finds an item
// edit by its exact identifier.
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "core/Memory.h"
#include "palvoro/resources/ResourceDescription.h"

namespace ResDescTemplates {

class TItemEdit : public TCopyProtected {
public:
    virtual std::string GetID() const = 0;
    virtual int GetKind() const = 0;
    virtual int GetSecondCode() const = 0;
    virtual bool IsSingleLine() const = 0;
};

// A kind base: its codes, and Set and Get with its value type.
template <int Kind, int SecondCode, bool SingleLine, typename T>
class TKindEdit : public TItemEdit {
public:
    using TValue = T;
    static constexpr int KindCode = Kind;
    int GetKind() const override { return Kind; }
    int GetSecondCode() const override { return SecondCode; }
    bool IsSingleLine() const override { return SingleLine; }
    virtual void Set(Palvoro::TResourceDescriptionPointer Description, const T& Value) const = 0;
    virtual T Get(Palvoro::TResourceDescriptionPointer Description) const = 0;
};

class TSingleLineEdit : public TKindEdit<0, 2, true, Palvoro::TMLString> {};
class TMultiLineEdit : public TKindEdit<1, 3, false, Palvoro::TMLString> {};
class TSingleLineListEdit : public TKindEdit<2, 7, false, Palvoro::TStringList> {};
class TMultiLineListEdit : public TKindEdit<3, 7, false, Palvoro::TStringList> {};
class TDateEdit : public TKindEdit<4, 2, true, Palvoro::TDate> {};
class TDateListEdit : public TKindEdit<5, 7, false, Palvoro::TDateList> {};
class TDateRangeEdit : public TKindEdit<6, 4, true, Palvoro::TDateRange> {};
class TDatePeriodsEdit : public TKindEdit<7, 7, false, Palvoro::TDatePeriods> {};

class TItemEditManagerImpl;

class TItemEditManager : public TCopyProtected {
public:
    TItemEditManager();
    ~TItemEditManager() override;

    // ETemplatesError for an identifier installed already; the first stays.
    void Install(const Memory::TShared<TItemEdit>& ItemEdit);
    bool Contains(const std::string& ID) const;
    // ETemplatesError for an identifier not installed.
    Memory::TShared<TItemEdit> Get(const std::string& ID) const;

private:
    std::unique_ptr<TItemEditManagerImpl> MImpl;
};

} // namespace ResDescTemplates
