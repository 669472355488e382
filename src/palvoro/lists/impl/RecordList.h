#pragma once
// The record-list engine behind every list of people, organisations, keywords and places: one
// info record per item, each holding its item element whole, so that what the list does not read
// survives a save. A table per list names its elements and fields; the lists themselves are thin
// classes over TRecordListOf that only add their value record.
#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Unicode.h"
#include "palvoro/container/impl/LanguageState.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TLanguageManager;

enum class TRecordFieldKind {
    // A default text in the item's attribute of the field's name, one text per language in
    // children of that name with "Lang".
    Multilingual,
    // One text for every language, in the attribute only; a child of its name is not read.
    PlainText,
};

struct TRecordField {
    const char* Name;
    TRecordFieldKind Kind;
};

struct TRecordListTable {
    // "Producers": the element the list is read from and built as.
    const char* ListName;
    // "Producer": the name Add gives new items.
    const char* ItemName;
    // "TProducersImpl": the class named in the list's internal-error reports.
    const char* ImplName;
    // In record order; the field's name is its attribute, language child and message name.
    std::vector<TRecordField> Fields;
};

// A multilingual list text for the language state: the default text in the default language,
// else the text of the active code, falling back to the default text when that is empty (tested
// after line breaks are gone) and the fallback is on. Line breaks become blanks.
std::string ResolveListText(const TLanguageState& State, const std::string& Default,
                            const std::map<std::string, std::string>& Texts);

class TRecordList {
public:
    // How the owner hears of a change: the owner interfaces differ per list, the call does not.
    using TNotify = void (*)(TLanguageManager* Owner);

    // Free-standing and empty: default language, no code, fallback on.
    explicit TRecordList(const TRecordListTable& Table);
    // Empty, for Owner (not null).
    TRecordList(const TRecordListTable& Table, TLanguageManager* Owner, TNotify Notify);
    // Read from Element, which the list takes over. The owner hears nothing of the reading.
    TRecordList(const TRecordListTable& Table, TLanguageManager* Owner, TNotify Notify,
                std::unique_ptr<XML::TElement> Element);
    // Free-standing, reading in the language Other has now; made through Other's XML, so the
    // copy's items are exactly the source's elements.
    TRecordList(const TRecordList& Other);
    // Items and language state copied in, the owner stays; a change is reported also for an
    // equal list, none for self-assignment.
    TRecordList& operator=(const TRecordList& Other);
    ~TRecordList();

    // Texts in table order; stored in the active language, empty ones not at all.
    void AddTexts(const std::vector<std::string>& Texts);
    bool HasContent() const;
    int Count() const;
    // The texts of the item at Index in table order, resolved for the active language, line
    // breaks turned into blanks.
    std::vector<std::string> GetTexts(int Index) const;
    // The list element with a copy of every item element, still owned by the list and valid
    // until the next change; null for an empty list.
    const XML::TElement* GetElement() const;

    const TRecordListTable& GetTable() const { return *MTable; }

private:
    struct TFieldTexts {
        std::string Default;
        // Codes compared byte for byte; a plain-text field has none.
        std::map<std::string, std::string> Texts;
    };
    struct TRecord {
        std::vector<TFieldTexts> Fields;
        // The item element: a child of MReadItems for items read, else in Added.
        XML::TElement* Element = nullptr;
        std::unique_ptr<XML::TElement> Added;
    };

    void TestOwner(const TLanguageManager* Owner) const;
    void Load();
    void ReadItem(XML::TElement* Item);
    void UpdateLanguage() const;
    void Clear();
    void Changed();
    void BuildElement() const;
    std::string Resolve(const TRecordField& Field, const TFieldTexts& Texts) const;
    int FieldIndex(const std::string& Name) const;
    void CopyFrom(const TRecordList& Other);

    const TRecordListTable* MTable;
    TLanguageManager* MOwner = nullptr;
    TNotify MNotify = nullptr;
    // While reading, the element read; afterwards the element built for writing, or null.
    mutable std::unique_ptr<XML::TElement> MElement;
    // The list element last read, holding the items read as its children: taking them out one by
    // one would cost time in the square of their number.
    std::unique_ptr<XML::TElement> MReadItems;
    std::vector<TRecord> MItems;
    mutable TLanguageState MLanguageState;
};

// A list of one value record. TTraits gives TValue (the record), TOwner (the owner interface),
// Table, and Members: the record's text members in table order.
template <typename TTraits>
class TRecordListOf : public TRecordList {
public:
    using TValue = typename TTraits::TValue;
    using TOwner = typename TTraits::TOwner;

    TRecordListOf() : TRecordList(TTraits::Table) {}
    explicit TRecordListOf(TOwner* Owner) : TRecordList(TTraits::Table, Owner, &Notify) {}
    TRecordListOf(TOwner* Owner, std::unique_ptr<XML::TElement> Element)
        : TRecordList(TTraits::Table, Owner, &Notify, std::move(Element))
    {
    }

    void Add(const TValue& Value)
    {
        std::vector<std::string> texts;
        texts.reserve(std::size(TTraits::Members));
        for (auto member : TTraits::Members)
            texts.push_back((Value.*member).GetNarrow());
        AddTexts(texts);
    }

    TValue Get(int Index) const
    {
        const std::vector<std::string> texts = GetTexts(Index);
        TValue value;
        std::size_t field = 0;
        for (auto member : TTraits::Members)
            value.*member = texts[field++];
        return value;
    }

private:
    static void Notify(TLanguageManager* Owner) { static_cast<TOwner*>(Owner)->Changed(); }
};

} // namespace PalvoroImpl
