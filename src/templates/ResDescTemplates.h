/*
 * Models a template as nested containers whose leaves are polymorphic items. TTabItem holds the
 * texts and flags common to the kinds, TValueItem adds the kind code and a typed default, and
 * TTextItem adds a default setter and a vocabulary. The eight concrete classes only fix the code
 * and the value type. The tab, group and set classes take their behaviour from shared container
 * templates, with ETemplatesError as their exception type.
 */
#pragma once
// The resource-description template model: the set of templates a study carries, each with one
// group of tabs, each tab an ordered list of items of eight kinds bound by identifier to the
// fields of a resource description.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Date.h"
#include "core/Exceptions.h"
#include "core/Memory.h"
#include "palvoro/resources/MLString.h"
#include "palvoro/resources/ResDescDate.h"
#include "templates/ControlledVocabulary.h"
#include "templates/impl/TemplateContainers.h"

namespace ResDescTemplates {

PALVORO_DECLARE_EXCEPTION(ETemplatesError);

using TControlledVocabulary = Templates::TControlledVocabulary;

// The identifier has no setter and is fixed at construction, while the texts and flags may be
// changed at any time afterwards.
class TTabItem {
public:
    // ID must not be empty.
    explicit TTabItem(const std::string& ID);
    // Copying is by construction only: assigning through a base reference could mix the base part
    // of one kind with the value of another.
    TTabItem(const TTabItem& Other) = default;
    TTabItem& operator=(const TTabItem&) = delete;
    virtual ~TTabItem() = default;
    // Codes run from 0 to 7, in the order of the concrete classes below; 0 to 3 are the text kinds
    // and 4 to 7 the date kinds.
    virtual int GetKind() const = 0;

    void SetLabel(const std::string& Text) { MLabel = Text; }
    void SetDefinition(const std::string& Text) { MDefinition = Text; }
    void SetPurpose(const std::string& Text) { MPurpose = Text; }
    void SetNotes(const std::string& Text) { MNotes = Text; }
    void SetNotToBeConfusedWith(const std::string& Text) { MNotToBeConfusedWith = Text; }
    void SetExamples(const std::string& Text) { MExamples = Text; }
    void SetFixed(bool Value) { MFixed = Value; }
    void SetMandatory(bool Value) { MMandatory = Value; }

    std::string GetID() const { return MID; }
    std::string GetLabel() const { return MLabel; }
    std::string GetDefinition() const { return MDefinition; }
    std::string GetPurpose() const { return MPurpose; }
    std::string GetNotes() const { return MNotes; }
    std::string GetNotToBeConfusedWith() const { return MNotToBeConfusedWith; }
    std::string GetExamples() const { return MExamples; }
    bool IsFixed() const { return MFixed; }
    bool IsMandatory() const { return MMandatory; }

private:
    std::string MID;
    std::string MLabel;
    std::string MDefinition;
    std::string MPurpose;
    std::string MNotes;
    std::string MNotToBeConfusedWith;
    std::string MExamples;
    bool MFixed = false;
    bool MMandatory = false;
};

// A kind: its code and its default value; the text kinds also carry a vocabulary.
template <int Kind, typename TDefault>
class TValueItem : public TTabItem {
public:
    using TTabItem::TTabItem;
    int GetKind() const override { return Kind; }
    // Returns a reference into the item, valid only as long as the item lives.
    const TDefault& GetDefault() const { return MDefault; }

protected:
    // Value-initialised, and without a public setter at this level, so the date kinds keep the
    // default they were built with.
    TDefault MDefault{};
};

template <int Kind, typename TDefault>
class TTextItem : public TValueItem<Kind, TDefault> {
public:
    using TValueItem<Kind, TDefault>::TValueItem;
    // The base depends on the template parameters, so MDefault is found only through this->.
    void SetDefault(const TDefault& Value) { this->MDefault = Value; }
    // Gives the vocabulary itself, so a caller fills it in place; there is no setter.
    TControlledVocabulary& GetVocabulary() { return MVocabulary; }
    const TControlledVocabulary& GetVocabulary() const { return MVocabulary; }

private:
    TControlledVocabulary MVocabulary;
};

// Constructors are inherited again at each level, so TSingleLineItem is still built from an
// identifier, and an empty one still meets the check in TTabItem.
class TSingleLineItem : public TTextItem<0, std::string> { using TTextItem::TTextItem; };
class TMultiLineItem : public TTextItem<1, std::string> { using TTextItem::TTextItem; };
class TSingleLineListItem : public TTextItem<2, Palvoro::TStringList> { using TTextItem::TTextItem; };
class TMultiLineListItem : public TTextItem<3, Palvoro::TStringList> { using TTextItem::TTextItem; };
class TDateItem : public TValueItem<4, Palvoro::TDate> { using TValueItem::TValueItem; };
class TDateListItem : public TValueItem<5, Palvoro::TDateList> { using TValueItem::TValueItem; };
class TDateRangeItem : public TValueItem<6, Palvoro::TDateRange> { using TValueItem::TValueItem; };
class TDatePeriodsItem : public TValueItem<7, Palvoro::TDatePeriods> { using TValueItem::TValueItem; };

using TSharedTabItem = Memory::TShared<TTabItem>;

// A new item of Item's own kind, equal to it and sharing nothing with it.
TTabItem* CloneItem(const TTabItem& Item);

class TTab : public TemplatesImpl::TTabOf<TTabItem, ETemplatesError> {};

class TTabGroup : public TemplatesImpl::TTabListOf<TTab, ETemplatesError> {};

class TTemplate : public TemplatesImpl::TTemplateHead {
public:
    using TTemplateHead::TTemplateHead;
    TTemplate(const TTemplate& Other) = default;
    TTemplate& operator=(const TTemplate&) = delete;

    // The group is edited in place through this reference, as a template has no way to replace it
    // whole.
    TTabGroup& GetTabGroup() { return MTabGroup; }
    const TTabGroup& GetTabGroup() const { return MTabGroup; }

private:
    TTabGroup MTabGroup;
};

class TTemplates : public TemplatesImpl::TTemplateSetOf<TTemplate, ETemplatesError> {};

} // namespace ResDescTemplates
