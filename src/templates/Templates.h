#pragma once
// The study template model: the set of templates a study carries, each with four tab groups
// (document, study, file and variable description), each group an ordered list of tabs, each tab
// an ordered list of items of nineteen kinds bound by identifier to fields of the study model.
// Templates, groups and tabs are values: a copy clones every item as an object of its own kind.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Date.h"
#include "core/Exceptions.h"
#include "core/Memory.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/Universe.h"
#include "templates/ControlledVocabulary.h"
#include "templates/impl/TemplateContainers.h"

namespace Templates {

PALVORO_DECLARE_EXCEPTION(ETemplatesError);

// ---------------------------------------------------------------------------------------------
// The keyword vocabulary: a tree of keyword values whose root is the vocabulary itself.

class TCtrlKeywordsVocabItem {
public:
    TCtrlKeywordsVocabItem() = default;
    // A deep copy of the subtree; every copied node is a plain node.
    TCtrlKeywordsVocabItem(const TCtrlKeywordsVocabItem& Other);
    TCtrlKeywordsVocabItem& operator=(const TCtrlKeywordsVocabItem&) = delete;
    virtual ~TCtrlKeywordsVocabItem();

    void SetValue(const std::string& Value) { MValue = Value; }
    std::string GetValue() const { return MValue; }
    // The new last child, owned by this node and valid as long as it lives.
    TCtrlKeywordsVocabItem* Add(const std::string& Value);
    int Count() const { return static_cast<int>(MChildren.size()); }
    // 0 <= Index < Count().
    const TCtrlKeywordsVocabItem& Get(int Index) const { return *MChildren[static_cast<std::size_t>(Index)]; }

private:
    std::string MValue;
    std::vector<std::unique_ptr<TCtrlKeywordsVocabItem>> MChildren;
};

class TCtrlKeywordsVocab : public TCtrlKeywordsVocabItem {
public:
    void SetName(const std::string& Name) { MName = Name; }
    void SetURI(const std::string& URI) { MURI = URI; }
    std::string GetName() const { return MName; }
    std::string GetURI() const { return MURI; }

private:
    std::string MName;
    std::string MURI;
};

// ---------------------------------------------------------------------------------------------
// Items

class TTabItem {
public:
    // ID must not be empty.
    explicit TTabItem(const std::string& ID);
    TTabItem(const TTabItem& Other) = default;
    TTabItem& operator=(const TTabItem&) = delete;
    virtual ~TTabItem() = default;
    // 0 to 18, shared with the kinds of the item edits.
    virtual int GetKind() const = 0;

    void SetLabel(const std::string& Text) { MLabel = Text; }
    void SetDescription(const std::string& Text) { MDescription = Text; }
    void SetFixed(bool Value) { MFixed = Value; }
    void SetMandatory(bool Value) { MMandatory = Value; }

    std::string GetID() const { return MID; }
    // Empty: the item has no caption of its own.
    std::string GetLabel() const { return MLabel; }
    std::string GetDescription() const { return MDescription; }
    bool IsFixed() const { return MFixed; }
    bool IsMandatory() const { return MMandatory; }

private:
    std::string MID;
    std::string MLabel;
    std::string MDescription;
    bool MFixed = false;
    bool MMandatory = false;
};

// A kind: its code and its default value, which the date and time-span kinds cannot change.
template <int Kind, typename TDefault>
class TKindItem : public TTabItem {
public:
    using TValue = TDefault;
    static constexpr int KindCode = Kind;
    using TTabItem::TTabItem;
    int GetKind() const override { return Kind; }
    const TDefault& GetDefaultValue() const { return MDefault; }

protected:
    TDefault MDefault{};
};

template <int Kind, typename TDefault>
class TDefaultItem : public TKindItem<Kind, TDefault> {
public:
    using TKindItem<Kind, TDefault>::TKindItem;
    void SetDefaultValue(const TDefault& Value) { this->MDefault = Value; }
};

// The kinds whose values a template may restrict to a list.
template <int Kind, typename TDefault>
class TVocabularyItem : public TDefaultItem<Kind, TDefault> {
public:
    using TDefaultItem<Kind, TDefault>::TDefaultItem;
    TControlledVocabulary& GetCtrlVocab() { return MVocabulary; }
    const TControlledVocabulary& GetCtrlVocab() const { return MVocabulary; }

private:
    TControlledVocabulary MVocabulary;
};

class TBooleanItem : public TDefaultItem<0, bool> {
public:
    explicit TBooleanItem(const std::string& ID) : TDefaultItem(ID) { MDefault = true; }
};
class TAttributeItem : public TVocabularyItem<1, std::string> { using TVocabularyItem::TVocabularyItem; };
class TURIItem : public TDefaultItem<2, std::string> { using TDefaultItem::TDefaultItem; };
class TTextItem : public TVocabularyItem<3, std::string> { using TVocabularyItem::TVocabularyItem; };
class TLinkedTextItem : public TVocabularyItem<4, Palvoro::TLinkedText> { using TVocabularyItem::TVocabularyItem; };
class TLinkedTextListItem : public TVocabularyItem<5, Palvoro::TLinkedTextList> {
    using TVocabularyItem::TVocabularyItem;
};
class TDateItem : public TKindItem<6, Utils::TDate> { using TKindItem::TKindItem; };
class TProducersItem : public TDefaultItem<7, Palvoro::TProducers> { using TDefaultItem::TDefaultItem; };
class TFundingsItem : public TDefaultItem<8, Palvoro::TFundings> { using TDefaultItem::TDefaultItem; };
class TAuthorsItem : public TDefaultItem<9, Palvoro::TAuthors> { using TDefaultItem::TDefaultItem; };
class TAcknowledgmentsItem : public TDefaultItem<10, Palvoro::TAcknowledgments> {
    using TDefaultItem::TDefaultItem;
};
class TDistributorsItem : public TDefaultItem<11, Palvoro::TDistributors> { using TDefaultItem::TDefaultItem; };
class TContactsItem : public TDefaultItem<12, Palvoro::TContacts> { using TDefaultItem::TDefaultItem; };
class TKeywordsItem : public TDefaultItem<13, Palvoro::TKeywords> {
public:
    using TDefaultItem::TDefaultItem;
    TCtrlKeywordsVocab& GetKWCtrlVocab() { return MVocabulary; }
    const TCtrlKeywordsVocab& GetKWCtrlVocab() const { return MVocabulary; }

private:
    TCtrlKeywordsVocab MVocabulary;
};
class TTimeSpansItem : public TKindItem<14, Palvoro::TTimeSpans> { using TKindItem::TKindItem; };
class TCountriesItem : public TDefaultItem<15, Palvoro::TCountries> { using TDefaultItem::TDefaultItem; };
class TDataCollectorsItem : public TDefaultItem<16, Palvoro::TDataCollectors> { using TDefaultItem::TDefaultItem; };
class TStorageLocationsItem : public TDefaultItem<17, Palvoro::TStorageLocations> {
    using TDefaultItem::TDefaultItem;
};
class TUniverseItem : public TVocabularyItem<18, Palvoro::TUniverse> { using TVocabularyItem::TVocabularyItem; };

using TSharedTabItem = Memory::TShared<TTabItem>;

// A new item of Item's own kind, equal to it and sharing nothing with it; std::invalid_argument
// for a class that is none of the nineteen kinds.
TTabItem* CloneItem(const TTabItem& Item);

// ---------------------------------------------------------------------------------------------
// Containers

// Index faults of tabs, groups and sets are ETemplatesError "Index(N) out of bounds.".
class TTab : public TemplatesImpl::TTabOf<TTabItem, ETemplatesError> {};

class TTabGroup : public TemplatesImpl::TTabListOf<TTab, ETemplatesError> {
public:
    // Empty: the standard caption applies.
    void SetCustomLabel(const std::string& Label) { MCustomLabel = Label; }
    std::string GetCustomLabel() const { return MCustomLabel; }

private:
    std::string MCustomLabel;
};

class TTemplate : public TemplatesImpl::TTemplateHead {
public:
    // The name is taken unchecked; the set refuses an empty one.
    using TTemplateHead::TTemplateHead;
    TTemplate(const TTemplate& Other) = default;
    TTemplate& operator=(const TTemplate&) = delete;

    void SetOtherStudyMaterialsVisible(bool Value) { MOtherStudyMaterialsVisible = Value; }
    void SetOtherMaterialsVisible(bool Value) { MOtherMaterialsVisible = Value; }
    void SetCellNotesVisible(bool Value) { MCellNotesVisible = Value; }
    void SetCubeSetupsVisible(bool Value) { MCubeSetupsVisible = Value; }
    bool IsOtherStudyMaterialsVisible() const { return MOtherStudyMaterialsVisible; }
    bool IsOtherMaterialsVisible() const { return MOtherMaterialsVisible; }
    bool IsCellNotesVisible() const { return MCellNotesVisible; }
    bool IsCubeSetupsVisible() const { return MCubeSetupsVisible; }

    TTabGroup& GetDocDesc() { return MDocDesc; }
    const TTabGroup& GetDocDesc() const { return MDocDesc; }
    TTabGroup& GetStudyDesc() { return MStudyDesc; }
    const TTabGroup& GetStudyDesc() const { return MStudyDesc; }
    TTabGroup& GetFileDesc() { return MFileDesc; }
    const TTabGroup& GetFileDesc() const { return MFileDesc; }
    TTabGroup& GetVarDesc() { return MVarDesc; }
    const TTabGroup& GetVarDesc() const { return MVarDesc; }

private:
    bool MOtherStudyMaterialsVisible = true;
    bool MOtherMaterialsVisible = true;
    bool MCellNotesVisible = true;
    bool MCubeSetupsVisible = true;
    TTabGroup MDocDesc;
    TTabGroup MStudyDesc;
    TTabGroup MFileDesc;
    TTabGroup MVarDesc;
};

class TTemplates : public TemplatesImpl::TTemplateSetOf<TTemplate, ETemplatesError> {};

} // namespace Templates
