#pragma once
// The binding of a study template item to one field of the study model: the interface the
// template reader asks (identifier, kind), the three level bases that fix the leading arguments
// of Set and Get, the 28 kind bases that fix the value type, and the manager that finds an item
// edit by its exact identifier. The bindings themselves are in itemedits/.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Date.h"
#include "core/Memory.h"
#include "palvoro/texts/LinkedText.h"

namespace Palvoro {
class TAcknowledgments;
class TAuthors;
class TContacts;
class TCountries;
class TDataCollectors;
class TDistributors;
class TFundings;
class TKeywords;
class TLinkedTextList;
class TProducers;
class TStorageLocations;
class TStudy;
class TTimeSpans;
class TUniverse;
} // namespace Palvoro

namespace Templates {

// Copies share the caller's study and never own it.
using TStudyPointer = Memory::TSafePointer<Palvoro::TStudy>;

class TItemEdit : public TCopyProtected {
public:
    virtual std::string GetID() const = 0;
    // 0 to 18 at the document and study levels (the kinds of the template items), 19 to 21 at the
    // dataset level, 22 to 27 at the variable level.
    virtual int GetKind() const = 0;
    // True for values that are one short line: booleans, attributes, URIs and dates.
    virtual bool IsSingleLine() const = 0;
};

// Fields of the document and study descriptions: Set(study, value), Get(study).
class TStudyItemEdit : public TItemEdit {};
// Fields of a dataset's file description: Set(study, dataset ID, value), Get(study, dataset ID).
class TDatasetItemEdit : public TItemEdit {};
// Fields of a variable's documentation: Set(study, variable ID, value), Get(study, variable ID).
class TVarItemEdit : public TItemEdit {};

// A kind base over its level: the kind code, the single-line flag and the value types. Values
// are passed in as TIn and handed out as TOut (a copy, or a read-only pointer to what the study
// holds).
template <typename TLevel, int Kind, bool SingleLine, typename TIn, typename TOut>
class TStudyKindEdit;

template <int Kind, bool SingleLine, typename TIn, typename TOut>
class TStudyKindEdit<TStudyItemEdit, Kind, SingleLine, TIn, TOut> : public TStudyItemEdit {
public:
    using TValue = TIn;
    using TValueArg = const TIn&;
    using TResult = TOut;
    int GetKind() const override { return Kind; }
    bool IsSingleLine() const override { return SingleLine; }
    virtual void Set(TStudyPointer Study, const TIn& Value) const = 0;
    virtual TOut Get(TStudyPointer Study) const = 0;
};

template <int Kind, bool SingleLine, typename TIn, typename TOut>
class TStudyKindEdit<TDatasetItemEdit, Kind, SingleLine, TIn, TOut> : public TDatasetItemEdit {
public:
    using TValue = TIn;
    using TValueArg = const TIn&;
    using TResult = TOut;
    int GetKind() const override { return Kind; }
    bool IsSingleLine() const override { return SingleLine; }
    virtual void Set(TStudyPointer Study, std::int32_t DatasetID, const TIn& Value) const = 0;
    virtual TOut Get(TStudyPointer Study, std::int32_t DatasetID) const = 0;
};

template <int Kind, bool SingleLine, typename TIn, typename TOut>
class TStudyKindEdit<TVarItemEdit, Kind, SingleLine, TIn, TOut> : public TVarItemEdit {
public:
    using TValue = TIn;
    using TValueArg = const TIn&;
    using TResult = TOut;
    int GetKind() const override { return Kind; }
    bool IsSingleLine() const override { return SingleLine; }
    virtual void Set(TStudyPointer Study, std::int32_t VarID, const TIn& Value) const = 0;
    virtual TOut Get(TStudyPointer Study, std::int32_t VarID) const = 0;
};

// The boolean kind takes its value by value.
class TStudyBooleanEdit : public TStudyItemEdit {
public:
    using TValue = bool;
    using TValueArg = bool;
    using TResult = bool;
    int GetKind() const override { return 0; }
    bool IsSingleLine() const override { return true; }
    virtual void Set(TStudyPointer Study, bool Value) const = 0;
    virtual bool Get(TStudyPointer Study) const = 0;
};

template <int Kind, bool SingleLine, typename T>
using TStudyValueEdit = TStudyKindEdit<TStudyItemEdit, Kind, SingleLine, T, T>;
template <int Kind, typename T>
using TStudyListEdit = TStudyKindEdit<TStudyItemEdit, Kind, false, T, const T*>;

class TStudyAttributeEdit : public TStudyValueEdit<1, true, std::string> {};
// An attribute with its own code.
class TStudyURIEdit : public TStudyAttributeEdit {
public:
    int GetKind() const override { return 2; }
};
class TStudyTextEdit : public TStudyValueEdit<3, false, std::string> {};
class TStudyLinkedTextEdit : public TStudyValueEdit<4, false, Palvoro::TLinkedText> {};
class TStudyLinkedTextListEdit : public TStudyListEdit<5, Palvoro::TLinkedTextList> {};
class TStudyDateEdit : public TStudyValueEdit<6, true, Utils::TDate> {};
class TStudyProducersEdit : public TStudyListEdit<7, Palvoro::TProducers> {};
class TStudyFundingsEdit : public TStudyListEdit<8, Palvoro::TFundings> {};
class TStudyAuthorsEdit : public TStudyListEdit<9, Palvoro::TAuthors> {};
class TStudyAcknowledgmentsEdit : public TStudyListEdit<10, Palvoro::TAcknowledgments> {};
class TStudyDistributorsEdit : public TStudyListEdit<11, Palvoro::TDistributors> {};
class TStudyContactsEdit : public TStudyListEdit<12, Palvoro::TContacts> {};
class TStudyKeywordsEdit : public TStudyListEdit<13, Palvoro::TKeywords> {};
class TStudyTimeSpansEdit : public TStudyListEdit<14, Palvoro::TTimeSpans> {};
class TStudyCountriesEdit : public TStudyListEdit<15, Palvoro::TCountries> {};
class TStudyDataCollectorsEdit : public TStudyListEdit<16, Palvoro::TDataCollectors> {};
class TStudyStorageLocationsEdit : public TStudyListEdit<17, Palvoro::TStorageLocations> {};
// No binding derives from it: a study page converts a universe item to it, which never succeeds.
class TStudyUniverseEdit : public TStudyKindEdit<TStudyItemEdit, 18, false, Palvoro::TUniverse, const Palvoro::TUniverse*> {};

class TDatasetAttributeEdit : public TStudyKindEdit<TDatasetItemEdit, 19, true, std::string, std::string> {};
class TDatasetLinkedTextEdit
    : public TStudyKindEdit<TDatasetItemEdit, 20, false, Palvoro::TLinkedText, Palvoro::TLinkedText> {};
class TDatasetDateEdit : public TStudyKindEdit<TDatasetItemEdit, 21, true, Utils::TDate, Utils::TDate> {};

class TVarAttributeEdit : public TStudyKindEdit<TVarItemEdit, 22, true, std::string, std::string> {};
class TVarTextEdit : public TStudyKindEdit<TVarItemEdit, 23, false, std::string, std::string> {};
class TVarLinkedTextEdit : public TStudyKindEdit<TVarItemEdit, 24, false, Palvoro::TLinkedText, Palvoro::TLinkedText> {};
class TVarDateEdit : public TStudyKindEdit<TVarItemEdit, 25, true, Utils::TDate, Utils::TDate> {};
class TVarUniverseEdit
    : public TStudyKindEdit<TVarItemEdit, 26, false, Palvoro::TUniverse, const Palvoro::TUniverse*> {};
class TVarKeywordsEdit : public TStudyKindEdit<TVarItemEdit, 27, false, Palvoro::TKeywords, const Palvoro::TKeywords*> {};

class TItemEditManagerImpl;

class TItemEditManager : public TCopyProtected {
public:
    TItemEditManager();
    ~TItemEditManager() override;

    // ETemplatesError for an identifier installed already; the first stays.
    void Install(const Memory::TShared<TItemEdit>& ItemEdit);
    // Exact, case-sensitive.
    bool Contains(const std::string& ID) const;
    // Shares the installed edit; ETemplatesError for an identifier not installed.
    Memory::TShared<TItemEdit> Get(const std::string& ID) const;
    // In identifier order.
    std::vector<std::string> GetIDs() const;

private:
    std::unique_ptr<TItemEditManagerImpl> MImpl;
};

} // namespace Templates
