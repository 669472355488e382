/*
 * Stores a default text plus texts by language code, and lists of such strings. Reading and
 * writing without a code depend on the language settings each object carries; a list passes its
 * own settings on to an item when it creates one from plain text or hands one out. Access by
 * explicit code ignores these settings. Copies duplicate the implementation, so changing a copy
 * leaves the source alone.
 */
#include "palvoro/resources/MLString.h"

#include "core/Assert.h"
#include "palvoro/resources/impl/MLStringImpl.h"

namespace PalvoroImpl {

void TMLObject::UpdateLanguage(TMLObject& Target, const TMLObject& Owner)
{
    // Target receives the values Owner has at this moment; later changes in Owner reach it only
    // through another call.
    Target.MIsDefaultLanguage = Owner.IsDefaultLanguage();
    Target.MLanguage = Owner.GetLanguage();
    Target.MFallback = Owner.UseDefaultLanguageFallback();
}

void TMLObject::CopySettings(const TMLObject& Other)
{
    MIsDefaultLanguage = Other.MIsDefaultLanguage;
    MLanguage = Other.MLanguage;
    MFallback = Other.MFallback;
}

} // namespace PalvoroImpl

namespace Palvoro {

using PalvoroImpl::TMLStringImpl;
using PalvoroImpl::TStringListImpl;

TMLString::TMLString() : MImpl(std::make_unique<TMLStringImpl>()) {}
TMLString::TMLString(const TMLString& Other) : MImpl(std::make_unique<TMLStringImpl>(*Other.MImpl)) {}
TMLString& TMLString::operator=(const TMLString& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}
TMLString::~TMLString() = default;

// With default text "Plan" and active code "de" without an entry, setting "Plan" stores nothing,
// while "Entwurf" creates a "de" entry. Once the entry exists, a new text replaces it even if it
// equals the default, and an empty text removes it.
void TMLString::SetText(const std::string& Text)
{
    if (MImpl->IsDefaultLanguage()) {
        MImpl->MDefaultText = Text;
        return;
    }
    auto& texts = MImpl->MTexts;
    const auto found = texts.find(MImpl->GetLanguage());
    if (found != texts.end()) {
        if (Text.empty())
            texts.erase(found);
        else
            found->second = Text;
    } else if (Text != MImpl->MDefaultText) {
        // A translation equal to the default text adds nothing the fallback would not show.
        texts.emplace(MImpl->GetLanguage(), Text);
    }
}

void TMLString::SetText(const std::string& Text, const std::string& LangCode)
{
    if (LangCode.empty()) {
        MImpl->MDefaultText = Text;
        return;
    }
    auto& texts = MImpl->MTexts;
    const auto found = texts.find(LangCode);
    // Unlike the overload without a code, a new entry is made even when its text equals the
    // default text.
    if (found == texts.end())
        texts.emplace(LangCode, Text);
    else if (Text.empty())
        texts.erase(found);
    else
        found->second = Text;
}

bool TMLString::HasText() const
{
    return !MImpl->MDefaultText.empty() || !MImpl->MTexts.empty();
}

std::string TMLString::GetText() const
{
    if (MImpl->IsDefaultLanguage())
        return MImpl->MDefaultText;
    const auto found = MImpl->MTexts.find(MImpl->GetLanguage());
    // An entry that exists wins even when it is empty; the fallback serves only a missing entry.
    if (found != MImpl->MTexts.end())
        return found->second;
    return MImpl->UseDefaultLanguageFallback() ? MImpl->MDefaultText : std::string();
}

std::string TMLString::GetDefaultText() const
{
    return MImpl->MDefaultText;
}

std::map<std::string, std::string> TMLString::GetTexts() const
{
    // Works on a copy of the map, so the default text added under the empty code does not become a
    // stored entry.
    auto texts = MImpl->MTexts;
    if (!MImpl->MDefaultText.empty())
        texts[std::string()] = MImpl->MDefaultText;
    return texts;
}

TStringList::TStringList() : MImpl(std::make_unique<TStringListImpl>()) {}
TStringList::TStringList(const TStringList& Other) : MImpl(std::make_unique<TStringListImpl>(*Other.MImpl)) {}
TStringList& TStringList::operator=(const TStringList& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}
TStringList::~TStringList() = default;

void TStringList::Add(const std::string& Text)
{
    TMLString item;
    // The language must be set before the text, as SetText files the text by it. In a list set to
    // "de", "Entwurf" becomes the item's "de" entry and its default text stays empty.
    PalvoroImpl::TMLObject::UpdateLanguage(*item.GetImpl(), *MImpl);
    item.SetText(Text);
    MImpl->MItems.push_back(item);
}

void TStringList::Add(const TMLString& Text)
{
    // The item keeps the language settings it came with until Get replaces them.
    MImpl->MItems.push_back(Text);
}

bool TStringList::HasText() const
{
    for (const auto& item : MImpl->MItems)
        if (item.HasText())
            return true;
    return false;
}

int TStringList::Count() const
{
    return static_cast<int>(MImpl->MItems.size());
}

TMLString TStringList::Get(int Index) const
{
    PALVORO_ASSERT(Index>=0);
    PALVORO_ASSERT(Index<Count());
    TMLString& item = MImpl->MItems[static_cast<std::size_t>(Index)];
    // This updates the stored item itself, then a copy is returned. Texts set on that copy do not
    // reach the list.
    PalvoroImpl::TMLObject::UpdateLanguage(*item.GetImpl(), *MImpl);
    return item;
}

} // namespace Palvoro
