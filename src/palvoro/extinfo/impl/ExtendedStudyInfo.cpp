/*
 * Reads the study's languages out of an "ExtStudyInfo" element, answers questions about the
 * default and the active language, and rebuilds the element for storing. Reading strips what it
 * understands from the element, so that the remainder can be cloned and completed when the element
 * is asked for. The default and the list are set during construction and not changed afterwards,
 * which is why the built element can be kept. The active language may change at any time and is
 * not written.
 */
#include "palvoro/extinfo/impl/ExtendedStudyInfo.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/impl/SectionElement.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Codes are two bytes; nothing else about them is checked.
void TestLanguageCode(const std::string& Code)
{
    if (Code.size() != 2)
        PalvoroImpl::InvalidFile("'" + Code + "' is an invalid language code.");
}

// Copies the value before removing the attribute that holds it. The attribute must exist, so the
// caller tests HasAttribute first.
std::string TakeAttribute(XML::TElement& Element, const std::string& Name)
{
    const std::string value = Element.GetAttribute(Name)->GetValue().GetNarrow();
    Element.RemoveAttribute(Name);
    return value;
}

} // namespace

// A study without the element starts with the default language "EN" and an empty list, so what it
// stores is a Languages element with Default="EN" and no Lang.
TExtendedStudyInfo::TExtendedStudyInfo(Palvoro::TStudy* Study, TStudyImpl* Owner)
    : MStudy(Study), MOwner(Owner), MElement(std::make_unique<XML::TElement>("ExtStudyInfo"))
{
    PALVORO_INVARIANT(Study != NULL, "Invalid parameter.", "TExtendedStudyInfo::TExtendedStudyInfo");
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TExtendedStudyInfo::TExtendedStudyInfo");
}

TExtendedStudyInfo::TExtendedStudyInfo(Palvoro::TStudy* Study, TStudyImpl* Owner,
                                       std::unique_ptr<XML::TElement> Element)
    : MStudy(Study), MOwner(Owner), MElement(std::move(Element))
{
    PALVORO_INVARIANT(Study != NULL, "Invalid parameter.", "TExtendedStudyInfo::TExtendedStudyInfo");
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TExtendedStudyInfo::TExtendedStudyInfo");
    PALVORO_INVARIANT(MElement != NULL, "Invalid parameter.", "TExtendedStudyInfo::TExtendedStudyInfo");
    // The element is a block of the file: another name means a damaged file.
    TestSectionElementName(*MElement, "ExtStudyInfo");
    ReadLanguages();
}

TExtendedStudyInfo::~TExtendedStudyInfo() = default;

void TExtendedStudyInfo::ReadLanguages()
{
    if (!MElement->HasElement("Languages"))
        return;
    // The element is built back around the first Languages: a second one would be written with
    // its own Default beside the one added there, which no parser reads again.
    unsigned count = 0;
    for (unsigned i = 0; i < MElement->GetElementCount(); ++i)
        count += MElement->GetElement(i)->GetName().GetNarrow() == "Languages";
    if (count > 1)
        PalvoroImpl::InvalidFile("ExtStudyInfo element has more than one Languages element.");
    XML::TElement* languages = MElement->GetElement("Languages");
    if (!languages->HasAttribute("Default"))
        PalvoroImpl::InvalidFile("Languages element is missing Default attribute.");
    // Default is taken out because BuildElement adds it again to the same element.
    const std::string defaultLang = TakeAttribute(*languages, "Default");
    TestLanguageCode(defaultLang);
    MDefaultLang = defaultLang;
    MLanguages.clear();
    // From the last child to the first: the list holds the codes in the reverse of their order
    // in the file.
    for (unsigned i = languages->GetElementCount(); i-- > 0;) {
        XML::TElement* child = languages->GetElement(i);
        if (child->GetName().GetNarrow() != "Lang")
            continue;
        if (!child->HasAttribute("Code"))
            PalvoroImpl::InvalidFile("Lang element is missing Code attribute.");
        const std::string code = child->GetAttribute("Code")->GetValue().GetNarrow();
        TestLanguageCode(code);
        MLanguages.push_back(code);
    }
    // Removed after the loop, so that the loop's indexes stay valid. Children of other names
    // remain and are written back.
    languages->RemoveElements("Lang");
    // An emptied Languages goes too, and BuildElement then adds a fresh one; one that still holds
    // something is reused.
    if (languages->GetAttributeCount() == 0 && languages->GetContentCount() == 0)
        MElement->RemoveElement(languages);
}

void TExtendedStudyInfo::SetActiveLang(const std::string& LangCode)
{
    // The empty code passes this check, so setting it returns the study to its default language.
    PALVORO_INVARIANT(ContainsLang(LangCode), "Language '" + LangCode + "' doesn't exist.",
                      "TExtendedStudyInfo::SetActiveLang");
    if (LangCode != MActiveLang)
        MActiveLang = LangCode;
}

bool TExtendedStudyInfo::IsDefaultLanguage() const
{
    // With the default "EN", an active "" or "en" gives true and "DE" gives false.
    return MActiveLang.empty() || ToUpper(MActiveLang) == ToUpper(MDefaultLang);
}

bool TExtendedStudyInfo::ContainsLang(const std::string& LangCode) const
{
    if (LangCode.empty())
        return true;
    const std::string code = ToUpper(LangCode);
    if (code == ToUpper(MDefaultLang))
        return true;
    for (const std::string& lang : MLanguages)
        if (ToUpper(lang) == code)
            return true;
    return false;
}

// The default language is in this list only if the file also has a Lang element for it. With two
// Lang elements the valid indexes are 0 and 1.
std::string TExtendedStudyInfo::GetLang(int Index) const
{
    PALVORO_INVARIANT(Index >= 0 && Index < LangCount(),
                      "Index(" + TypeConversion::ToString(Index) + ") out of bounds.", "TExtendedStudyInfo::GetLang");
    return MLanguages[static_cast<std::size_t>(Index)];
}

XML::TElement* TExtendedStudyInfo::GetElement()
{
    BuildElement();
    return MBuiltElement.get();
}

void TExtendedStudyInfo::BuildElement()
{
    if (MBuiltElement)
        return;
    // The languages go into the clone, so MElement keeps just the unread remainder.
    MBuiltElement.reset(XML::CloneElement(MElement.get()));
    if (!MBuiltElement->HasElement("Languages"))
        MBuiltElement->AddElement("Languages");
    XML::TElement* languages = MBuiltElement->GetElement("Languages");
    languages->AddAttribute("Default", MDefaultLang);
    for (int i = 0; i < LangCount(); ++i)
        languages->AddElement("Lang")->AddAttribute("Code", GetLang(i));
}

} // namespace PalvoroImpl
