#pragma once
// The element-backed lists of the descriptions (people and organisations, keywords, countries,
// data collectors, storage locations): one item element per item, made by Add from the record's
// non-empty texts or taken whole from the list element read. The list element's own attributes,
// text and comments are not kept: the list writes a fresh one.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "jovstat/impl/SectionSupport.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

namespace JovstatImpl {

template <typename TRecord>
struct TListField {
    const char* Name;
    std::string TRecord::*Member;
};

// TTraits gives TRecord, TError, the list and item element names, the function name of the
// raise and the fields in their written order.
template <typename TTraits, typename TOwner>
class TElementListImpl {
public:
    using TRecord = typename TTraits::TRecord;
    using TError = typename TTraits::TError;

    struct TInfo {
        TRecord Texts;
        std::unique_ptr<XML::TElement> Element;
    };

    explicit TElementListImpl(TOwner* Owner) : MOwner(Owner) { TestOwner<TError>(TTraits::Function, Owner); }
    // Takes Element over and reads every child element as an item, whatever its name.
    TElementListImpl(TOwner* Owner, std::unique_ptr<XML::TElement>&& Element)
    {
        TestReadElement<TError>(TTraits::Function, Owner, Element, TTraits::List, "Element==NULL.");
        MOwner = Owner;
        MElement = std::move(Element);
        Load();
    }
    TElementListImpl(const TElementListImpl&) = delete;
    TElementListImpl& operator=(const TElementListImpl&) = delete;
    ~TElementListImpl() = default;

    [[noreturn]] static void InvalidOp(const std::string& Message) { RaiseFor<TError>(TTraits::Function, Message); }

    void Add(const TRecord& Record)
    {
        TInfo info{Record, std::make_unique<XML::TElement>(TTraits::Item)};
        for (const TListField<TRecord>& field : TTraits::Fields)
            if (!(Record.*field.Member).empty())
                info.Element->AddAttribute(field.Name, Record.*field.Member);
        MItems.push_back(std::move(info));
        Changed();
    }

    bool HasContent() const { return !MItems.empty(); }
    std::size_t Count() const { return MItems.size(); }
    const TInfo& Get(std::size_t Index) const { return MItems.at(Index); }

    // Null for an empty list; the list keeps the element until its next change.
    XML::TElement* GetElement()
    {
        BuildElement();
        return MElement.get();
    }

protected:
    // Replaces the items by copies of Other's, through Other's written form.
    void AssignFrom(TElementListImpl& Other)
    {
        if (&Other == this)
            return;
        MElement.reset();
        if (Other.HasContent())
            MElement = CloneOf(*Other.GetElement());
        Load();
        Changed();
    }

private:
    void Load()
    {
        MItems.clear();
        if (!MElement)
            return;
        // Taken from the last child to the first, which costs one step per child.
        MItems.reserve(MElement->GetElementCount());
        for (unsigned i = MElement->GetElementCount(); i-- > 0;) {
            std::unique_ptr<XML::TElement> child(MElement->ReleaseElement(i));
            TInfo info{TRecord(), nullptr};
            for (const TListField<TRecord>& field : TTraits::Fields)
                if (child->HasAttribute(field.Name))
                    info.Texts.*field.Member = child->GetAttribute(field.Name)->GetValue();
            info.Element = std::move(child);
            MItems.push_back(std::move(info));
        }
        std::reverse(MItems.begin(), MItems.end());
        MElement.reset();
    }

    void Changed()
    {
        MElement.reset();
        MOwner->Changed();
    }

    void BuildElement()
    {
        if (MElement || MItems.empty())
            return;
        auto built = std::make_unique<XML::TElement>(TTraits::List);
        for (const TInfo& item : MItems)
            AppendCopy(*built, item.Element.get());
        MElement = std::move(built);
    }

    TOwner* MOwner = nullptr;
    // The list element built for writing; during construction, the element being read.
    std::unique_ptr<XML::TElement> MElement;
    std::vector<TInfo> MItems;
};

} // namespace JovstatImpl
