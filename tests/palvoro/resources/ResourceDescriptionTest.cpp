// A resource description: what marks it changed, its files and URIs by language, and its stored
// document: versions, faults, dates, language order and a full description in two languages.
#include <gtest/gtest.h>

#include <string>

#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "tests/palvoro/XmlText.h"

namespace {

using namespace Palvoro;
namespace IO = Palvoro::ResourceDescriptionIO;

// Checks the description object directly and through its stored form. The object tests watch the
// modified flag and the files kept for each language code. The stored form tests parse XML text
// with ReadText, then look at the resulting model, at the message of a parse error, or at the text
// the writer makes from the model. Those texts are compared exactly, so element order, attribute
// order and the spelling of empty elements all count.
std::unique_ptr<TResourceDescription> ReadText(const std::string& Text)
{
    return IO::Read(Testing::ParseElement(Text).get());
}

// Turns the outcome into a string so that faults can be listed in a table. Only EParseError is
// caught; another exception type leaves the function and fails the test.
std::string ParseErrorOf(const std::string& Text)
{
    try {
        ReadText(Text);
    } catch (const IO::EParseError& error) {
        return error.what();
    }
    // Differs from all the expected messages, so a faulty document that is accepted shows up as a
    // plain mismatch.
    return "(no error)";
}

// ID, file flag and file are compared with the present value first and mark the description only
// on a difference. The setters for URI and creators mark it even when the new value equals the old
// one.
TEST(ResourceDescriptionTest, EqualIdentityChangesNothingWhileContentSettersAlwaysMark)
{
    TResourceDescription description;
    EXPECT_FALSE(description.IsFile());
    EXPECT_FALSE(description.GetURI().HasText());
    EXPECT_TRUE(description.GetFile().IsEmpty());
    EXPECT_FALSE(description.GetRights().HasContent());
    EXPECT_FALSE(description.IsModified());

    // These three calls pass the values a new description already has, so the flag must stay down.
    description.SetID("");
    description.SetIsFile(false);
    description.SetFile(FileUtils::TFileName(), "");
    EXPECT_FALSE(description.IsModified());
    description.SetURI(TMLString());
    EXPECT_TRUE(description.IsModified());
    // The flag stays up once set, so it has to be cleared before each further setter can be judged
    // by itself.
    description.ClearModified();
    description.SetCreators(TStringList());
    EXPECT_TRUE(description.IsModified());
    description.ClearModified();
    description.SetFile(FileUtils::TFileName("/data/a.pdf"), "");
    // Drops the mark left by the first file name. What follows then depends only on the change
    // from "a.pdf" to "A.pdf".
    description.ClearModified();
    description.SetFile(FileUtils::TFileName("/data/A.pdf"), "");
    EXPECT_TRUE(description.IsModified()) << "file names compare byte for byte";
}

// Files are kept by language code, with "" for the default. Setting an empty name acts differently
// depending on whether the code already has an entry, so the same call made twice first adds "fr"
// and then removes it.
TEST(ResourceDescriptionTest, FilesByLanguage)
{
    TResourceDescription description;
    description.SetFile(FileUtils::TFileName("/d/default.pdf"), "");
    EXPECT_EQ(description.GetFiles().at("").GetFullName(), "/d/default.pdf");
    // An empty name for a language without entry is an entry of its own.
    description.SetFile(FileUtils::TFileName(), "fr");
    EXPECT_EQ(description.GetFiles().count("fr"), 1u);
    // An empty name for a language with an entry removes it.
    description.SetFile(FileUtils::TFileName(), "fr");
    EXPECT_EQ(description.GetFiles().count("fr"), 0u);
    // Without a study the default language is in effect.
    description.SetFile(FileUtils::TFileName("/d/no.pdf"), "NO");
    // The Norwegian name is stored under its own code and must not replace the default one.
    EXPECT_EQ(description.GetFile().GetFullName(), "/d/default.pdf");
}

// Four versions are accepted, and the version is compared as text: "1.3" and " 1.03" are refused
// although they look like the same number. The message names only the newest version as expected.
TEST(ResourceDescriptionIOTest, VersionsAndFaults)
{
    for (const char* version : {"1.00", "1.01", "1.02", "1.03"}) {
        const auto description = ReadText(std::string(R"(<ResourceDescription Version=")") + version + R"("/>)");
        // Reading fills the description, yet a freshly read one must not count as changed.
        EXPECT_FALSE(description->IsModified()) << version;
        EXPECT_FALSE(description->IsFile());
    }
    const struct {
        const char* Text;
        const char* Message;
    } faults[] = {
        {R"(<Description Version="1.03"/>)", "Root element!=\"ResourceDescription\"."},
        {R"(<ResourceDescription/>)", "Root element is missing attribute \"Version\"."},
        {R"(<ResourceDescription Version="1.04"/>)", "Wrong version (1.04), \"1.03\" expected."},
        {R"(<ResourceDescription Version="1.3"/>)", "Wrong version (1.3), \"1.03\" expected."},
        {R"(<ResourceDescription Version=" 1.03"/>)", "Wrong version ( 1.03), \"1.03\" expected."},
        {R"(<ResourceDescription Version="1.03"><Status><TextML>x</TextML></Status></ResourceDescription>)",
         "TextML element is missing Lang attribute."},
        {R"(<ResourceDescription Version="1.03"><URI>x</URI></ResourceDescription>)",
         "URI element is missing Lang attribute."},
        {R"(<ResourceDescription Version="1.03" ResourceType="FILE"><File>x</File></ResourceDescription>)",
         "File element is missing Lang attribute."},
    };
    // Each document has one fault, so the message can be tied to it. The Lang rows show that a
    // translated text, URI or file without a language code is refused, not taken as the default.
    for (const auto& fault : faults)
        EXPECT_EQ(ParseErrorOf(fault.Text), fault.Message) << fault.Text;
    // A name longer than a path may be.
    const std::string tooLong = "/" + std::string(5000, 'a');
    // The name has 5001 characters with its slash. It is well-formed XML with a language code, so
    // only the file name check can refuse it, and the message repeats the name in full.
    EXPECT_EQ(ParseErrorOf(R"(<ResourceDescription Version="1.03" ResourceType="FILE"><File Lang="NO">)" + tooLong +
                           "</File></ResourceDescription>"),
              "'" + tooLong + "' is not a valid file name.");
}

// The ResourceType attribute decides which location is read, and only the exact spelling "FILE"
// selects files.
TEST(ResourceDescriptionIOTest, ResourceKindAndLocation)
{
    // "file" in lower case is a URI resource: its files are ignored, its URIs read.
    const auto uri = ReadText(R"(<ResourceDescription Version="1.03" ResourceType="file" File="/x" URI="http://a/">)"
                              R"(<URI Lang="NO">http://a/no</URI></ResourceDescription>)");
    EXPECT_FALSE(uri->IsFile());
    EXPECT_EQ(uri->GetURI().GetTexts().at("NO"), "http://a/no");
    // The document does carry a File attribute, "/x", but a URI resource leaves it unread.
    EXPECT_TRUE(uri->GetDefaultFile().IsEmpty());

    // Question marks and backslashes are ordinary characters of a POSIX file name.
    const char* file = R"(<ResourceDescription Version="1.03" ID="Q1" ResourceType="FILE" File="/d/q?.pdf">)"
                       R"(<File Lang="NO">/d/sp\rsmål.pdf</File></ResourceDescription>)";
    const auto description = ReadText(file);
    EXPECT_TRUE(description->IsFile());
    EXPECT_EQ(description->GetFiles().at("NO").GetFullName(), "/d/sp\\rsmål.pdf");
    // The question mark, the backslash and the non-ASCII letter must all come back unchanged,
    // together with the ID and the resource type.
    EXPECT_EQ(Testing::WriteElement(IO::Write(*description).get()), file);
    // A new description writes neither an ID nor a resource type, only the version.
    EXPECT_EQ(Testing::WriteElement(IO::Write(TResourceDescription()).get()), R"(<ResourceDescription Version="1.03"/>)");
}

// A bad calendar part discards the whole date: February 30, month 13 or month "x" leave nothing. A
// day without a month loses only the day, so 2001 with day 5 becomes 2001. A time needs a full
// date and both of its parts in range, so hour 24, or hours without minutes, costs the time but
// keeps the date.
TEST(ResourceDescriptionIOTest, Dates)
{
    // Date holds the attributes to read and Written the whole element expected back, with an empty
    // string for a date that ends up unset.
    const struct {
        const char* Date;
        const char* Written;
    } dates[] = {
        {R"(Year="2008" Month="2" Day="29")", R"(<Date Year="2008" Month="2" Day="29"/>)"},
        {R"(Year="2008" Month="2" Day="30")", ""},
        {R"(Year="1600")", ""},
        {R"(Year="2001" Month="13")", ""},
        {R"(Year="2001" Month="x")", ""},
        {R"(Year="2001" Day="5")", R"(<Date Year="2001"/>)"},
        {R"(Year="2001" Month="3" Day="4" Hours="24" Minutes="0")", R"(<Date Year="2001" Month="3" Day="4"/>)"},
        {R"(Year="2001" Month="3" Day="4" Hours="7")", R"(<Date Year="2001" Month="3" Day="4"/>)"},
        {R"(Year="2001" Month="3" Hours="7" Minutes="5")", R"(<Date Year="2001" Month="3"/>)"},
        {R"(Year="2001" Month="3" Day="4" Hours="7" Minutes="5")",
         R"(<Date Year="2001" Month="3" Day="4" Hours="7" Minutes="5"/>)"},
    };
    for (const auto& d : dates) {
        const auto description = ReadText(std::string(R"(<ResourceDescription Version="1.03"><Dates><DateCreated><Date )") +
                                           d.Date + "/></DateCreated></Dates></ResourceDescription>");
        const std::string written = Testing::WriteElement(IO::Write(*description).get());
        // If the date is unset, DateCreated and Dates disappear with it, leaving the bare root.
        const std::string expected =
            *d.Written ? std::string(R"(<ResourceDescription Version="1.03"><Dates><DateCreated>)") + d.Written +
                             "</DateCreated></Dates></ResourceDescription>"
                       : R"(<ResourceDescription Version="1.03"/>)";
        EXPECT_EQ(written, expected) << d.Date;
    }
}

// The input lists "fr" before "de". The output must start with the default text and then give "de"
// before "fr", whatever the order read.
TEST(ResourceDescriptionIOTest, TextsGoOutInCodeOrderAndOneLineFieldsLoseLineBreaks)
{
    const auto description = ReadText(
        "<ResourceDescription Version=\"1.03\"><Status>Final<TextML Lang=\"fr\">Finale</TextML>"
        "<TextML Lang=\"de\">Endgültig</TextML></Status>"
        "<Aggregation><![CDATA[one\nline]]></Aggregation><Accessibility><![CDATA[two\nlines]]></Accessibility>"
        "</ResourceDescription>");
    // Aggregation is a one-line field, so its break has already become a space in the model and
    // not only on writing.
    EXPECT_EQ(description->GetAggregation().GetText(), "one line");
    // The model holds line breaks as CR LF.
    EXPECT_EQ(description->GetAccessibility().GetText(), "two\r\nlines");
    const std::string written = Testing::WriteElement(IO::Write(*description).get());
    EXPECT_NE(written.find("<Status>Final<TextML Lang=\"de\">Endgültig</TextML><TextML Lang=\"fr\">Finale</TextML></Status>"),
              std::string::npos)
        << written;
}

// A description filling every kind of field in two languages, as the sample's are.
const char* const Full =
    R"(<ResourceDescription Version="1.03" ID="RD-7" URI="http://example.org/report">)"
    R"(<URI Lang="NO">http://example.org/rapport</URI>)"
    R"(<Titles><Title>Annual report<TextML Lang="NO">Årsrapport</TextML></Title>)"
    R"(<AlternativeTitle>Report</AlternativeTitle></Titles>)"
    R"(<Creators><Creator>Statistics office<TextML Lang="NO">Statistikkbyrået</TextML></Creator></Creators>)"
    R"(<Subjects><Keyword>income</Keyword><Keyword>housing</Keyword></Subjects>)"
    R"(<Dates><Date Year="2020"/><DateCreated><Date Year="2020" Month="5" Day="4" Hours="9" Minutes="30"/></DateCreated>)"
    R"(<DateValid><DateRange><EndDate><Date Year="2030"/></EndDate></DateRange></DateValid></Dates>)"
    R"(<Languages><Language>en</Language><Language>no</Language></Languages>)"
    R"(<Coverage><TemporalDateCapturePeriods><DateRange><StartDate><Date Year="2019"/></StartDate>)"
    R"(<EndDate><Date Year="2019" Month="12"/></EndDate></DateRange></TemporalDateCapturePeriods></Coverage>)"
    R"(<Rights><Copyright>CC BY</Copyright><FOIAReleaseDate><Date Year="2021" Month="1" Day="1"/></FOIAReleaseDate></Rights>)"
    R"(<Status>Final<TextML Lang="NO">Endelig</TextML></Status>)"
    R"(<Disposal><Date Year="2040"/><ScheduleID>S-1</ScheduleID></Disposal>)"
    R"(</ResourceDescription>)";

// The document is compared with itself after reading and writing, so it must already be in the
// writer's form: its element order, no white space between elements and no empty elements. An
// addition to it has to follow that form too.
TEST(ResourceDescriptionIOTest, FullDescriptionRoundTripsInBothLanguages)
{
    const auto description = ReadText(Full);
    EXPECT_EQ(description->GetID(), "RD-7");
    // Looks into the model as well, since a plain round trip would not show a text kept under the
    // wrong language code if the writer made the same mistake in reverse.
    EXPECT_EQ(description->GetTitles().GetTitle().GetTexts().at("NO"), "Årsrapport");
    // This range has no start date, and its end must still be found as the end.
    EXPECT_EQ(description->GetDates().GetDateValid().GetEndDate().GetDate().GetYear(), 2030);
    EXPECT_EQ(Testing::WriteElement(IO::Write(*description).get()), Full);
}

} // namespace
