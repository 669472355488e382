#include "palvoro/lists/impl/KeywordsImpl.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// The three fields in their fixed order: attribute and language-child name alike.
const char* const FieldNames[] = {"Text", "Vocab", "VocabURI"};

TKeywordsImpl::TKeywordField& FieldAt(TKeywordsImpl::TKeywordInfo& Info, int Index)
{
    return Index == 0 ? Info.Text : Index == 1 ? Info.Vocab : Info.VocabURI;
}

const std::string& ValueAt(const Palvoro::TKeyword& Keyword, int Index)
{
    return Index == 0 ? Keyword.Text.GetNarrow() : Index == 1 ? Keyword.Vocab.GetNarrow() : Keyword.VocabURI.GetNarrow();
}

int FieldIndex(const std::string& Name)
{
    for (int index = 0; index < 3; ++index) {
        if (Name == FieldNames[index])
            return index;
    }
    return -1;
}

} // namespace

TKeywordsImpl::TKeywordsImpl() = default;

TKeywordsImpl::TKeywordsImpl(TKeywordsOwner* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TKeywordsImpl::TKeywordsImpl");
}

TKeywordsImpl::TKeywordsImpl(TKeywordsOwner* Owner, std::unique_ptr<XML::TElement> Element) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TKeywordsImpl::TKeywordsImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TKeywordsImpl::TKeywordsImpl");
    if (NameOf(Element.get()) != "Keywords")
        InvalidFile("Expected 'Keywords' element, got '" + NameOf(Element.get()) + "' element.");
    MElement = std::move(Element);
    Load();
}

TKeywordsImpl::TKeywordsImpl(const TKeywordsImpl& Other)
{
    CopyFrom(Other);
}

TKeywordsImpl& TKeywordsImpl::operator=(const TKeywordsImpl& Other)
{
    if (this == &Other)
        return *this;
    MElement.reset();
    CopyFrom(Other);
    Changed();
    return *this;
}

TKeywordsImpl::~TKeywordsImpl() = default;

void TKeywordsImpl::CopyFrom(const TKeywordsImpl& Other)
{
    // Through the source's XML, so that the copy's items hold exactly the source's elements.
    if (const XML::TElement* source = Other.GetElement())
        MElement = Clone(source);
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
    Load();
}

void TKeywordsImpl::Add(const Palvoro::TKeyword& Keyword)
{
    UpdateLanguage();
    TKeywordInfo info;
    info.Element = NewElement("kw");
    for (int index = 0; index < 3; ++index) {
        const std::string& text = ValueAt(Keyword, index);
        if (text.empty())
            continue;
        TKeywordField& field = FieldAt(info, index);
        if (MLanguageState.MIsDefaultLanguage) {
            info.Element->AddAttribute(FieldNames[index], text);
            field.Default = text;
        } else {
            XML::TElement* child = info.Element->AddElement(FieldNames[index], text);
            child->AddAttribute("Lang", MLanguageState.MLanguage);
            field.Texts[MLanguageState.MLanguage] = text;
        }
    }
    MItems.push_back(std::move(info));
    Changed();
}

bool TKeywordsImpl::HasContent() const
{
    return !MItems.empty();
}

int TKeywordsImpl::Count() const
{
    return static_cast<int>(MItems.size());
}

Palvoro::TKeyword TKeywordsImpl::Get(int Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<(int)MItems.size(), "Index(" + TypeConversion::ToString<int>(Index) + ") out of bounds.",
                      "TKeywordsImpl::Get");
    UpdateLanguage();
    const TKeywordInfo& info = MItems[Index];
    Palvoro::TKeyword keyword;
    keyword.Text = Resolve(info.Text);
    keyword.Vocab = Resolve(info.Vocab);
    keyword.VocabURI = Resolve(info.VocabURI);
    return keyword;
}

std::string TKeywordsImpl::Resolve(const TKeywordField& Field) const
{
    if (MLanguageState.MIsDefaultLanguage)
        return RemoveLineBreaks(Field.Default);
    std::string text;
    const auto found = Field.Texts.find(MLanguageState.MLanguage);
    if (found != Field.Texts.end())
        text = RemoveLineBreaks(found->second);
    // Tested after the line breaks are gone: a text of carriage returns only counts as missing.
    if (text.empty() && MLanguageState.MUseDefaultLanguageFallback)
        text = RemoveLineBreaks(Field.Default);
    return text;
}

const XML::TElement* TKeywordsImpl::GetElement() const
{
    BuildElement();
    return MElement.get();
}

void TKeywordsImpl::Load()
{
    Clear();
    if (MElement == nullptr)
        return;
    MItems.reserve(MElement->GetElementCount());
    while (MElement->GetElementCount() > 0) {
        // Every child is an item, whatever its name, and is kept whole.
        TKeywordInfo info;
        info.Element.reset(MElement->ReleaseElement(0u));
        XML::TElement* item = info.Element.get();
        for (int index = 0; index < 3; ++index) {
            if (item->HasAttribute(FieldNames[index]))
                FieldAt(info, index).Default = AttributeOf(item, FieldNames[index]);
        }
        for (unsigned child = 0; child < item->GetElementCount(); ++child) {
            const XML::TElement* translation = item->GetElement(child);
            const std::string name = NameOf(translation);
            const int index = FieldIndex(name);
            if (index < 0)
                continue;
            if (!translation->HasAttribute("Lang"))
                InvalidFile(name + " element is missing Lang attribute.");
            // A later child of one field and code replaces the earlier one.
            FieldAt(info, index).Texts[AttributeOf(translation, "Lang")] = translation->GetText();
        }
        MItems.push_back(std::move(info));
    }
    MElement.reset();
}

void TKeywordsImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

void TKeywordsImpl::Clear()
{
    MItems.clear();
}

void TKeywordsImpl::Changed()
{
    MElement.reset();
    if (MOwner != nullptr)
        MOwner->Changed();
}

void TKeywordsImpl::BuildElement() const
{
    if (MElement != nullptr || MItems.empty())
        return;
    std::unique_ptr<XML::TElement> element = NewElement("Keywords");
    for (const TKeywordInfo& info : MItems)
        element->AddElement(Clone(info.Element.get()).release());
    MElement = std::move(element);
}

} // namespace PalvoroImpl
