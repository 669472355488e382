/*
 * Holds a string as a default value plus translations by language code and moves it between memory
 * and XML, the form deciding where each value sits. In the section variant the Load functions move
 * the values from the kept element into the members, Get and Set work on the members alone, and
 * the Build functions write them to a new element. In the element-backed variant Initialize fills
 * the members from the store, GetBacked reads the members, and SetBacked changes store and members
 * together.
 */
#include "palvoro/texts/impl/MultilingualField.h"

#include "core/StringUtils.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

std::string MissingLang(const TMultilingualForm& Form)
{
    return Form.ErrorName + " element is missing Lang attribute.";
}

// Line breaks are dropped on reading and only in the attribute form, translations included; the
// members keep the raw text. Set compares raw values, so writing back a value that was read
// without its breaks counts as a change.
std::string Flattened(const std::string& Text, const TMultilingualForm& Form)
{
    return Form.ChildText || Form.OwnText ? Text : RemoveLineBreaks(Text);
}

} // namespace

bool TMultilingualField::HasContent() const
{
    return !MDefault.empty() || !MTranslations.empty();
}

std::string TMultilingualField::Get(const TLanguageState& State, const TMultilingualForm& Form) const
{
    if (State.MIsDefaultLanguage)
        return Flattened(MDefault, Form);
    const auto found = MTranslations.find(State.MLanguage);
    if (found != MTranslations.end())
        return Flattened(found->second, Form);
    return State.MUseDefaultLanguageFallback ? Flattened(MDefault, Form) : std::string();
}

bool TMultilingualField::Set(const TLanguageState& State, const std::string& Value)
{
    if (State.MIsDefaultLanguage) {
        if (Value == MDefault)
            return false;
        MDefault = Value;
        return true;
    }
    const auto found = MTranslations.find(State.MLanguage);
    if (found == MTranslations.end()) {
        // A translation equal to the default value is not stored; an empty one is.
        if (Value == MDefault)
            return false;
        MTranslations.emplace(State.MLanguage, Value);
        return true;
    }
    // Emptying an existing translation removes it, so that Get can fall back again: with default
    // "A" and "DE" holding "B", setting "" under "DE" makes Get return "A" if the fallback is on.
    if (Value.empty()) {
        MTranslations.erase(found);
        return true;
    }
    if (found->second == Value)
        return false;
    // A value equal to the default is kept here: "DE" changed from "B" to the default "A" stays a
    // translation of its own and does not follow later changes of the default.
    found->second = Value;
    return true;
}

void TMultilingualField::LoadDefault(XML::TElement* Kept, const TMultilingualForm& Form)
{
    if (Form.OwnText) {
        MDefault = Kept->GetText();
        Kept->SetText(std::string());
        return;
    }
    MDefault = Form.ChildText ? ExtractChildText(Kept, Form.Name) : ExtractAttribute(Kept, Form.Name);
}

void TMultilingualField::LoadTranslations(XML::TElement* Kept, const TMultilingualForm& Form)
{
    const std::string name = Form.TranslationName();
    // The decrement sits in the test so that the unsigned index is never used after wrapping: two
    // children give 1, then 0, and no children skip the body.
    for (unsigned index = Kept->GetElementCount(); index-- > 0;) {
        XML::TElement* child = Kept->GetElement(index);
        if (NameOf(child) != name)
            continue;
        if (!HasAttribute(child, "Lang"))
            InvalidFile(MissingLang(Form));
        MTranslations[AttributeOf(child, "Lang")] = child->GetText();
    }
    Kept->RemoveElements(name);
}

void TMultilingualField::BuildDefault(XML::TElement* Built, const TMultilingualForm& Form) const
{
    // An empty default leaves no trace in Built, neither an empty attribute nor an empty child.
    if (MDefault.empty())
        return;
    if (Form.OwnText)
        Built->SetText(MDefault);
    else if (Form.ChildText)
        InsertChildText(MDefault, Built, Form.Name);
    else
        Built->AddAttribute(Form.Name, MDefault);
}

void TMultilingualField::BuildTranslations(XML::TElement* Built, const TMultilingualForm& Form) const
{
    const std::string name = Form.TranslationName();
    for (const auto& [lang, text] : MTranslations) {
        XML::TElement* child = Built->AddElement(name, text);
        child->AddAttribute("Lang", lang);
    }
}

std::string TMultilingualField::GetBacked(const TLanguageState& State, const TMultilingualForm& Form) const
{
    if (State.MIsDefaultLanguage)
        return Flattened(MDefault, Form);
    const auto found = MTranslations.find(State.MLanguage);
    if (found != MTranslations.end() && !found->second.empty())
        return Flattened(found->second, Form);
    return State.MUseDefaultLanguageFallback ? Flattened(MDefault, Form) : std::string();
}

// Initialize must have filled the members from Store before this runs, because the comparisons use
// the members: on unfilled ones, setting "" would return false while Store still held a value.
bool TMultilingualField::SetBacked(XML::TElement* Store, const TLanguageState& State, const TMultilingualForm& Form,
                                   const std::string& Value)
{
    if (State.MIsDefaultLanguage) {
        if (Value == MDefault)
            return false;
        if (Form.ChildText)
            UpdateChildText(Store, Form.Name, Value);
        else
            UpdateAttribute(Store, Form.Name, Value);
        MDefault = Value;
        return true;
    }
    const auto found = MTranslations.find(State.MLanguage);
    // A missing and an empty translation count as the same, so setting "" on either changes
    // nothing.
    const std::string current = found == MTranslations.end() ? std::string() : found->second;
    if (Value == current)
        return false;
    // With default "A" and no "DE" text, setting "A" stores nothing; if "DE" holds "B", the "A" is
    // stored.
    if (Value == MDefault && current.empty())
        return false;
    UpdateLangText(Store, Form.TranslationName(), State.MLanguage, Value);
    // The store no longer holds an emptied translation; neither does the cache.
    if (Value.empty())
        MTranslations.erase(State.MLanguage);
    else
        MTranslations[State.MLanguage] = Value;
    return true;
}

void TMultilingualField::Initialize(const XML::TElement* Store, const TMultilingualForm& Form)
{
    MTranslations.clear();
    if (Form.ChildText)
        MDefault = Store->HasElement(Form.Name) ? std::string(Store->GetElement(Form.Name)->GetText()) : std::string();
    else
        MDefault = AttributeOf(Store, Form.Name);

    const std::string name = Form.TranslationName();
    for (unsigned index = 0; index < Store->GetElementCount(); ++index) {
        const XML::TElement* child = Store->GetElement(index);
        if (NameOf(child) != name)
            continue;
        if (!HasAttribute(child, "Lang"))
            InvalidFile(MissingLang(Form));
        MTranslations[AttributeOf(child, "Lang")] = child->GetText();
    }
}

// Looks at names and attributes only, so the values can stay unread until Initialize, which tests
// for "Lang" again.
void TestTranslations(const XML::TElement* Store, std::initializer_list<const TMultilingualForm*> Forms)
{
    for (unsigned index = 0; index < Store->GetElementCount(); ++index) {
        const XML::TElement* child = Store->GetElement(index);
        const std::string name = NameOf(child);
        for (const TMultilingualForm* form : Forms) {
            if (name == form->TranslationName() && !HasAttribute(child, "Lang"))
                InvalidFile(MissingLang(*form));
        }
    }
}

} // namespace PalvoroImpl
