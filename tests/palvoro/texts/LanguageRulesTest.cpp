// One table of language situations, run against the three ways a multilingual text is held: the
// linked text, the section variant of a multilingual field and the element-backed variant (the
// link), so that the three stay consistent where they should and differ only where they must.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/container/impl/XMLIO.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/TestSection.h"
#include "tests/palvoro/XmlText.h"

namespace {

using TTranslations = std::vector<std::pair<std::string, std::string>>;

struct TLanguageCase {
    const char* Name;
    bool IsDefault;
    std::string Code;
    bool Fallback;
    std::string Default;
    TTranslations Translations;
    // Expected from the linked text, the section variant and the element-backed variant.
    std::string LinkedText;
    std::string Section;
    std::string Backed;
};

void PrintTo(const TLanguageCase& Case, std::ostream* Stream)
{
    *Stream << Case.Name;
}

const std::vector<TLanguageCase> Cases = {
    {"DefaultLanguage", true, "", true, "A", {{"NO", "B"}}, "A", "A", "A"},
    {"DefaultFlagWinsOverCode", true, "NO", true, "A", {{"NO", "B"}}, "A", "A", "A"},
    {"Translation", false, "NO", true, "A", {{"NO", "B"}}, "B", "B", "B"},
    {"MissingFallsBack", false, "DE", true, "A", {{"NO", "B"}}, "A", "A", "A"},
    {"MissingWithoutFallback", false, "DE", false, "A", {{"NO", "B"}}, "", "", ""},
    {"CodesAreCaseSensitive", false, "no", true, "A", {{"NO", "B"}}, "A", "A", "A"},
    {"EmptyCodeIsNoTranslation", false, "", false, "A", {{"NO", "B"}}, "", "", ""},
    // An empty translation is a stored value for the linked text and the section variant; the
    // element-backed variant reads it as missing.
    {"EmptyTranslation", false, "NO", true, "A", {{"NO", ""}}, "", "", "A"},
    {"EmptyTranslationWithoutFallback", false, "NO", false, "A", {{"NO", ""}}, "", "", ""},
    // Two translations of one code: readers that walk backwards keep the first, the element-backed
    // cache keeps the last.
    {"DuplicateCode", false, "NO", true, "A", {{"NO", "B1"}, {"NO", "B2"}}, "B1", "B1", "B2"},
};

std::string Translations(const std::string& Name, const TTranslations& Texts)
{
    std::string xml;
    for (const auto& [code, text] : Texts)
        xml += "<" + Name + " Lang=\"" + code + "\">" + text + "</" + Name + ">";
    return xml;
}

class LanguageRules : public ::testing::TestWithParam<TLanguageCase> {
protected:
    void SetUp() override
    {
        const TLanguageCase& c = GetParam();
        Owner.SetLanguageState(c.IsDefault, c.Code, c.Fallback);
    }
    Testing::TTestOwner<> Owner;
};

TEST_P(LanguageRules, LinkedText)
{
    const TLanguageCase& c = GetParam();
    auto parent = Testing::ParseElement("<P><Abstract>" + c.Default + Translations("TextML", c.Translations) +
                                        "</Abstract></P>");
    auto text = PalvoroImpl::ExtractLinkedText(&Owner, parent.get(), "Abstract");
    EXPECT_EQ(text->GetText(), c.LinkedText);
    // A copy answers in the language of the moment it was made.
    const Palvoro::TLinkedText copy(*text);
    Owner.UseDefaultLanguage();
    EXPECT_EQ(copy.GetText(), c.LinkedText);
}

TEST_P(LanguageRules, SectionVariant)
{
    const TLanguageCase& c = GetParam();
    Testing::TTestSectionImpl section(
        &Owner, Testing::ParseElement("<TestSection Title=\"" + c.Default + "\">" +
                                      Translations("Title", c.Translations) + "</TestSection>"));
    EXPECT_EQ(section.GetTitle(), c.Section);
}

TEST_P(LanguageRules, ElementBackedVariant)
{
    const TLanguageCase& c = GetParam();
    Palvoro::TLink link(std::make_unique<PalvoroImpl::TLinkImpl>(
        &Owner, Testing::ParseElement("<ExtLink Title=\"" + c.Default + "\">" + Translations("Title", c.Translations) +
                                      "</ExtLink>")));
    EXPECT_EQ(link.GetTitle(), c.Backed);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageRules, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Setting a value in a language that has no translation yet, by variant.
struct TSetCase {
    const char* Name;
    std::string Value;
    // Whether a change is reported, and what the variant then reads with fallback on.
    bool LinkedTextChanged;
    std::string LinkedTextRead;
    bool SectionChanged;
    std::string SectionRead;
    bool BackedChanged;
    std::string BackedRead;
};

void PrintTo(const TSetCase& Case, std::ostream* Stream)
{
    *Stream << Case.Name;
}

const std::vector<TSetCase> SetCases = {
    {"EqualToDefaultIsNotStored", "A", false, "A", false, "A", false, "A"},
    {"EmptyIsStoredExceptElementBacked", "", true, "", true, "", false, "A"},
    {"OtherValueIsStored", "B", true, "B", true, "B", true, "B"},
};

class SetRules : public ::testing::TestWithParam<TSetCase> {
protected:
    void SetUp() override { Owner.UseLanguage("NO"); }
    Testing::TTestOwner<> Owner;
};

TEST_P(SetRules, LinkedText)
{
    const TSetCase& c = GetParam();
    auto text = PalvoroImpl::CreateLinkedText(&Owner);
    text->GetImpl()->SetText("A", "");
    text->SetText(c.Value);
    EXPECT_EQ(Owner.ChangeCount() > 0, c.LinkedTextChanged);
    EXPECT_EQ(text->GetText(), c.LinkedTextRead);
}

TEST_P(SetRules, SectionVariant)
{
    const TSetCase& c = GetParam();
    Testing::TTestSectionImpl section(&Owner, Testing::ParseElement("<TestSection Title=\"A\"/>"));
    section.SetTitle(c.Value);
    EXPECT_EQ(Owner.ChangeCount() > 0, c.SectionChanged);
    EXPECT_EQ(section.GetTitle(), c.SectionRead);
}

TEST_P(SetRules, ElementBackedVariant)
{
    const TSetCase& c = GetParam();
    Palvoro::TLink link(
        std::make_unique<PalvoroImpl::TLinkImpl>(&Owner, Testing::ParseElement("<ExtLink Title=\"A\"/>")));
    link.SetTitle(c.Value);
    EXPECT_EQ(Owner.ChangeCount() > 0, c.BackedChanged);
    EXPECT_EQ(link.GetTitle(), c.BackedRead);
}

INSTANTIATE_TEST_SUITE_P(Table, SetRules, ::testing::ValuesIn(SetCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A second empty value removes the empty translation again, in every variant that stores one.
TEST(SetRules, SecondEmptyValueRemovesTheEmptyTranslation)
{
    Testing::TTestOwner<> owner;
    owner.UseLanguage("NO");
    auto text = PalvoroImpl::CreateLinkedText(&owner);
    text->GetImpl()->SetText("A", "");
    text->SetText("");
    text->SetText("");
    EXPECT_EQ(text->GetText(), "A");
    EXPECT_EQ(text->GetImpl()->GetTexts().count("NO"), 0u);

    Testing::TTestSectionImpl section(&owner, Testing::ParseElement("<TestSection Title=\"A\"/>"));
    section.SetTitle("");
    EXPECT_EQ(Testing::WriteElement(section.GetElement()),
              "<TestSection Title=\"A\"><Title Lang=\"NO\"/></TestSection>");
    section.SetTitle("");
    EXPECT_EQ(section.GetTitle(), "A");
    EXPECT_EQ(Testing::WriteElement(section.GetElement()), "<TestSection Title=\"A\"/>");
}

} // namespace
