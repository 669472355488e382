// Helpers shared by the codebook's writers, and the universe and version statement writers.
#include <cmath>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/Version.h"
#include "varstatistics/BufferedStatistics.h"
#include "xml/CdataSection.h"
#include "xml/Element.h"

namespace DDI {

// Builds the small pieces of codebook XML that the section writers share: text elements, external
// links, IDs, weights, and the universe and version statements. Element text goes through
// SetExactText, by way of AddPlainTextElement, so one place chooses between character data and
// CDATA. The linked-text writers build on that and hang an ExtLink under the element when the link
// has a URI. The functions keep no state between calls: they add to the parent they are given, and
// several return the new element so that the caller can set attributes on it.
void SetExactText(XML::TElement* Element, const std::string& Text)
{
    // No content is added for empty text, but the element the caller made stays. A text such as "a
    // b", with two spaces, differs from its collapsed form and goes to CDATA, while "a b" is
    // stored as plain text.
    if (Text.empty())
        return;
    // Plain character data is stored with its white space collapsed; CDATA keeps every byte.
    if (CollapseWhiteSpace(Text) == Text)
        Element->SetText(Text);
    else
        Element->AddContent(new XML::TCdataSection(Text));
}

// Makes the element even when the text is empty, which callers count on when attributes or
// children must still have a place. AddTextElement is the variant that leaves it out.
XML::TElement* AddPlainTextElement(XML::TElement* Parent, const std::string& Name, const std::string& Text)
{
    XML::TElement* element = Parent->AddElement(Name);
    SetExactText(element, Text);
    return element;
}

void AddTextElement(XML::TElement* Parent, const std::string& Name, const std::string& Text)
{
    // Trimmed before the test, so a text of nothing but white space makes no element.
    const std::string trimmed = TrimRightUTF8(Text);
    if (!trimmed.empty())
        AddPlainTextElement(Parent, Name, trimmed);
}

void AddExtLink(XML::TElement* Parent, const Palvoro::TLink& Link)
{
    const std::string uri = Link.GetURI();
    // The URI decides: a link with only a role or a title is not written.
    if (uri.empty())
        return;
    XML::TElement* link = Parent->AddElement("ExtLink");
    link->AddAttribute("URI", uri);
    if (const std::string role = Link.GetRole(); !role.empty())
        link->AddAttribute("role", role);
    if (const std::string title = Link.GetTitle(); !title.empty())
        link->AddAttribute("title", title);
}

XML::TElement* AddLinkedTextElement(XML::TElement* Parent, const std::string& Name,
                                    const Palvoro::TLinkedText& Text, bool Force)
{
    const std::string text = TrimRightUTF8(Text.GetText());
    // A null result is possible only with Force false, so callers that pass true may use the
    // pointer unchecked. Without Force, a URI alone is enough to make the element.
    if (text.empty() && Text.GetLink()->GetURI().empty() && !Force)
        return nullptr;
    XML::TElement* element = AddPlainTextElement(Parent, Name, text);
    AddExtLink(element, *Text.GetLink());
    return element;
}

void AddLinkedTextListElements(XML::TElement* Parent, const std::string& Name, const Palvoro::TLinkedTextList& List)
{
    for (int i = 0; i < List.Count(); ++i) {
        const Palvoro::TLinkedText& item = *List.Get(i);
        // HasContent decides here, not the trimmed text, so an item that passes still gets its
        // element when its text trims to nothing.
        if (!item.HasContent())
            continue;
        XML::TElement* element = AddPlainTextElement(Parent, Name, TrimRightUTF8(item.GetText()));
        AddExtLink(element, *item.GetLink());
    }
}

bool IsIDChar(char C)
{
    // Spelled out as ASCII ranges, so the answer does not depend on the locale and every byte of a
    // multi-byte UTF-8 character is refused.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '.' ||
           C == '_';
}

std::string MakeValidID(const std::string& Text)
{
    // Other characters are dropped, not replaced: "Study 12/b" gives "Study12b", and "a b" and
    // "ab" give the same ID. The result may be empty, which GetPlainCodeBookID takes as the sign
    // to try its next candidate.
    std::string id;
    for (const char c : Text)
        if (IsIDChar(c))
            id.push_back(c);
    return id;
}

bool StartsAsXMLName(const std::string& Text)
{
    if (Text.empty())
        return false;
    // Digits, '-' and '.' pass IsIDChar but cannot begin an XML name, so "2010a" fails here and
    // "_2010a" passes.
    const char c = Text[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

void GetWeights(const Palvoro::TDataset& Dataset, const std::set<std::int32_t>& WeightVars,
                Containers::TVector<double>& Weights)
{
    PALVORO_INVARIANT(!WeightVars.empty(), "WeightVars must at least contain one variable.", "GetWeights");
    BufferedStatistics::CalculateWeights(Dataset, WeightVars, Weights);
}

std::string FigureText(double Value) { return TypeConversion::FormatDouble(Value, 3, false); }

void AddUniverse(XML::TElement* Parent, const Palvoro::TUniverse& Universe)
{
    const Palvoro::TLinkedText text = Universe.GetText();
    if (!text.HasContent())
        return;
    // Forced, because HasContent has already decided and the attribute below needs an element.
    XML::TElement* element = AddLinkedTextElement(Parent, "universe", text, true);
    element->AddAttribute("clusion", Universe.IsIncludedInUniverse() ? "I" : "E");
}

void AddVerStmt(XML::TElement* Parent, const Palvoro::TVersion& Version)
{
    if (!Version.HasContent())
        return;
    XML::TElement* statement = Parent->AddElement("verStmt");
    const Palvoro::TLinkedText text = Version.GetText();
    const std::string type = Version.GetType();
    const Utils::TDate date = Version.GetDate();
    // A date or a type alone is enough: the forced element then has no text and only carries the
    // attributes.
    if (!text.GetText().empty() || !type.empty() || !Palvoro::IsMissingDate(date)) {
        XML::TElement* version = AddLinkedTextElement(statement, "version", text, true);
        if (!Palvoro::IsMissingDate(date))
            version->AddAttribute("date", date.ToString());
        if (!type.empty())
            version->AddAttribute("type", type);
    }
    const Palvoro::TLinkedText responsibility = Version.GetResponsibility();
    const std::string affiliation = Version.GetAffiliation();
    if (!responsibility.GetText().empty() || !affiliation.empty()) {
        XML::TElement* element = AddLinkedTextElement(statement, "verResp", responsibility, true);
        if (!affiliation.empty())
            element->AddAttribute("affiliation", affiliation);
    }
    AddLinkedTextElement(statement, "notes", Version.GetNotes(), false);
}

} // namespace DDI
