// Every field of the fifteen parts, driven from one table of the stored document's part
// elements: a part holding only that field has content, is written with that field alone, and
// one-line fields lose their line breaks on reading while multi-line fields keep them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "tests/palvoro/XmlText.h"

namespace {

using namespace Palvoro;

// Builds a small stored document for each row of one field table, reads it into a description,
// writes that back and compares the text. A row's kind picks the XML shape in FieldXML, Document
// adds the root element, and RoundTrip runs reader and writer as a pair, so a field that either
// side misses shows up as a difference. Two tests walk the whole table, and a third feeds
// hand-written parts through the same round trip. The last two skip the XML and check copying and
// content rules on the part classes themselves. The tests share only constant data, so their order
// does not matter.
enum TKind { Text, Items, Date, DateItems, BareDate, DateList, Range, Periods };

struct TField {
    // The element directly below the root. It is needed beside Name because names repeat across
    // parts: "Text" occurs in Description, Format, Coverage and others.
    const char* Part;
    // The element holding the field inside its part. For DateItems and BareDate the stored form
    // has no such wrapper, so there the name only serves the failure message.
    const char* Name;
    TKind Kind;
    // Read only for Text and Items rows. The date kinds carry false, which has no effect because
    // the line break test skips them.
    bool OneLine;
};

// One row for each field, each tested in a document of its own, so the order of rows does not
// matter. A new field needs a row here and a higher count in the first test.
const std::vector<TField> Fields = {
    {"Titles", "Title", Text, true},
    {"Titles", "AlternativeTitle", Items, true},
    {"Subjects", "Subject", Items, false},
    {"Subjects", "Category", Items, true},
    {"Subjects", "Keyword", Items, true},
    {"Subjects", "Person", Items, true},
    {"Subjects", "ProcessIdentifier", Items, true},
    {"Subjects", "Programme", Items, true},
    {"Subjects", "Project", Items, true},
    {"Description", "Text", Text, false},
    {"Description", "TableOfContents", Text, false},
    {"Description", "Abstract", Text, false},
    {"Dates", "Date", DateItems, false},
    {"Dates", "DateAcquired", Date, false},
    {"Dates", "DateAvailable", Range, false},
    {"Dates", "DateCreated", Date, false},
    {"Dates", "CutOffDate", Date, false},
    {"Dates", "DateClosed", Date, false},
    {"Dates", "DateAccepted", Date, false},
    {"Dates", "DateCopyrighted", Date, false},
    {"Dates", "DateSubmitted", Date, false},
    {"Dates", "DateDeclared", Date, false},
    {"Dates", "DateIssued", Date, false},
    {"Dates", "DateModified", DateList, false},
    {"Dates", "NextVersionDue", Date, false},
    {"Dates", "UpdatingFrequency", Text, true},
    {"Dates", "DateValid", Range, false},
    {"Format", "Text", Text, true},
    {"Format", "FormatExtent", Text, true},
    {"Format", "FormatMedium", Text, true},
    {"Identifiers", "Identifier", Items, true},
    {"Identifiers", "BibliographicCitation", Text, false},
    {"Identifiers", "CaseID", Text, true},
    {"Identifiers", "FileplanID", Text, true},
    {"Identifiers", "SystemID", Text, true},
    {"Relations", "Relation", Items, true},
    {"Relations", "ConformsTo", Items, true},
    {"Relations", "HasFormat", Items, true},
    {"Relations", "HasVersion", Items, true},
    {"Relations", "HasPart", Items, true},
    {"Relations", "IsDefinedBy", Items, true},
    {"Relations", "IsFormatOf", Items, true},
    {"Relations", "IsPartOf", Items, true},
    {"Relations", "IsReferencedBy", Items, true},
    {"Relations", "IsReplacedBy", Items, true},
    {"Relations", "IsRequiredBy", Items, true},
    {"Relations", "IsVersionOf", Items, true},
    {"Relations", "ProvidesDefinitionOf", Items, true},
    {"Relations", "ReasonForRedaction", Text, false},
    {"Relations", "Redaction", Text, true},
    {"Relations", "References", Items, true},
    {"Relations", "Requires", Items, true},
    {"Relations", "Replaces", Items, true},
    {"Coverage", "Text", Items, false},
    {"Coverage", "SpatialCoverage", Items, false},
    {"Coverage", "SpatialPostcode", Items, true},
    {"Coverage", "SpatialLocation", Items, false},
    {"Coverage", "TemporalCoverage", Items, false},
    {"Coverage", "TemporalBeginningDate", Date, false},
    {"Coverage", "TemporalEndDate", Date, false},
    {"Coverage", "TemporalDateCapturePeriods", Periods, false},
    {"Coverage", "TemporalStatusOfStartDateOfCapture", Text, true},
    {"Coverage", "TemporalStartDateOfCapture", Date, false},
    {"Coverage", "TemporalEndDateOfCapture", Date, false},
    {"Rights", "Text", Items, false},
    {"Rights", "Copyright", Items, false},
    {"Rights", "Custodian", Items, false},
    {"Rights", "Descriptor", Text, true},
    {"Rights", "EIRDisclosabilityIndicator", Text, true},
    {"Rights", "EIRExemption", Text, true},
    {"Rights", "FOIADisclosabilityIndicator", Text, true},
    {"Rights", "FOIAExemption", Text, true},
    {"Rights", "FOIAReleaseDetails", Items, false},
    {"Rights", "FOIAReleaseDate", Date, false},
    {"Rights", "GroupAccess", Items, true},
    {"Rights", "IndividualUserAccess", Items, false},
    {"Rights", "LastFOIADisclosabilityReview", Date, false},
    {"Rights", "PreviousProtectiveMarking", Items, false},
    {"Rights", "ProtectiveMarking", Text, false},
    {"Rights", "ProtectiveMarkingChangeDate", Date, false},
    {"Rights", "ProtectiveMarkingExpiryDate", Date, false},
    {"Addressees", "Addressee", Items, false},
    {"Addressees", "AddresseeCopy", Items, false},
    {"Audience", "Text", Text, false},
    {"Audience", "EducationLevel", Text, false},
    {"Audience", "Mediator", Text, false},
    {"Locations", "Location", Text, false},
    {"Locations", "CurrentLocation", Text, false},
    {"Locations", "HomeLocation", Text, false},
    {"Preservation", "Text", Text, false},
    {"Preservation", "OriginalFormat", Text, true},
    {"Mandates", "Mandate", Items, false},
    {"Mandates", "AuthorisingStatute", Items, false},
    {"Mandates", "DataProtectionExemptCategory", Items, false},
    {"Mandates", "PersonalDataAcquisitionPurpose", Items, false},
    {"Disposal", "Text", Text, false},
    {"Disposal", "AutoRemoveDate", Date, false},
    {"Disposal", "Action", Text, false},
    {"Disposal", "AuthorisedBy", Items, false},
    {"Disposal", "Comment", Text, false},
    {"Disposal", "Conditions", Text, false},
    {"Disposal", "Date", BareDate, false},
    {"Disposal", "DateOfLastReview", Date, false},
    {"Disposal", "ExportDestination", Text, false},
    {"Disposal", "ExportStatus", Text, true},
    {"Disposal", "ReviewDate", Date, false},
    {"Disposal", "ReviewDetails", Text, false},
    {"Disposal", "ReviewerDetails", Items, false},
    {"Disposal", "ScheduleID", Text, true},
    {"Disposal", "TimePeriod", Text, true},
};

// A leap day with a time of day, so date and time must both survive the round trip. The comparison
// is on text, so the attribute order and the unpadded "5" must stay as the writer produces them.
const char* const FullDate = R"(<Date Year="2008" Month="2" Day="29" Hours="13" Minutes="5"/>)";

// The field's stored form holding Value (texts) or a full date, as the writer writes it.
std::string FieldXML(const TField& Field, const std::string& Value)
{
    const std::string name = Field.Name;
    // A default text plus a Norwegian one that differs by " NO", so mixing up the two would show.
    // For Title and "value" this gives <Title>value<TextML Lang="NO">value NO</TextML></Title>.
    const std::string text = "<" + name + ">" + Value + "<TextML Lang=\"NO\">" + Value + " NO</TextML></" + name + ">";
    const std::string range = std::string("<DateRange><StartDate>") + FullDate + "</StartDate><EndDate>" + FullDate +
                              "</EndDate></DateRange>";
    switch (Field.Kind) {
    case Text:
        return text;
    case Items:
        // The second item has no translation and differs from the first, so a lost item or a
        // changed order is noticed.
        return text + "<" + name + ">second</" + name + ">";
    case Date:
        return "<" + name + ">" + FullDate + "</" + name + ">";
    case DateItems:
        // The dates stand directly in the part, without a wrapping element. The second has only
        // year and month, which checks that a partial date in a list is not filled up.
        return std::string(FullDate) + R"(<Date Year="1999" Month="12"/>)";
    case BareDate:
        // A single date directly in the part. It cannot share the DateItems form, since this field
        // keeps just one date and a second would be missing from the output.
        return FullDate;
    case DateList:
        // Unlike DateItems, the list sits inside an element with the field's name, and the year
        // alone is enough for its second date.
        return "<" + name + ">" + FullDate + R"(<Date Year="1999"/>)" + "</" + name + ">";
    case Range:
        return "<" + name + ">" + range + "</" + name + ">";
    case Periods:
        // The same range twice: both must come back, so equal periods may not be merged.
        return "<" + name + ">" + range + range + "</" + name + ">";
    }
    // Every TKind value returns inside the switch. A new kind without a case would end here and
    // give an empty part, which the writer leaves out, so the round trip would fail for its rows.
    return std::string();
}

// Parts may hold several part elements in a row. For an empty string this gives a start and an end
// tag, which is not how the writer stores an empty description.
std::string Document(const std::string& Parts)
{
    return R"(<ResourceDescription Version="1.03">)" + Parts + "</ResourceDescription>";
}

std::string RoundTrip(const std::string& Text)
{
    const auto root = Testing::ParseElement(Text);
    // The description is built from the parsed tree and then written on its own, so the result
    // shows what the model kept, not what the input contained.
    const auto description = ResourceDescriptionIO::Read(root.get());
    return Testing::WriteElement(ResourceDescriptionIO::Write(*description).get());
}

TEST(ResDescPartFieldsTest, EveryFieldAloneIsReadAndWrittenBackAlone)
{
    // Pins the table's size: a row lost by accident would otherwise just go untested, and an empty
    // table would let both loops pass.
    ASSERT_EQ(Fields.size(), 110u);
    for (const TField& field : Fields) {
        const std::string stored = Document("<" + std::string(field.Part) + ">" + FieldXML(field, "value") + "</" +
                                            field.Part + ">");
        // Full equality covers several things at once: the part counts as filled through this one
        // field, the field is read and written under the right name, and no other field appears.
        EXPECT_EQ(RoundTrip(stored), stored) << field.Part << "/" << field.Name;
    }
}

TEST(ResDescPartFieldsTest, OnlyOneLineFieldsLoseTheirLineBreaks)
{
    for (const TField& field : Fields) {
        // Dates hold no free text in which a line break could stand.
        if (field.Kind != Text && field.Kind != Items)
            continue;
        // FieldXML puts the value into the default text and the translation, so both contain the
        // line break. The " NO" suffix then follows the closed CDATA section as ordinary text.
        const std::string stored =
            Document("<" + std::string(field.Part) + ">" + FieldXML(field, "<![CDATA[two\nlines]]>") + "</" + field.Part + ">");
        const std::string written = RoundTrip(stored);
        // One comparison serves both directions. A one-line field must show the break as a space,
        // giving "two lines"; in a multi-line field that string must be absent, so joining either
        // the default text or the translation fails the row.
        EXPECT_EQ(written.find("two lines") != std::string::npos, field.OneLine)
            << field.Part << "/" << field.Name << ": " << written;
    }
}

// Fields that look alike but are not the same field: the dates directly in "Dates" and
// "Disposal", and the "Date" inside a named date.
TEST(ResDescPartFieldsTest, PartCasesFromTheStoredForm)
{
    // Both members hold only what stands inside the root element. An empty Out means that nothing
    // is left to write.
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        // Empty items are dropped; an empty part element is not written back.
        {R"(<Subjects><Keyword>a</Keyword><Keyword/><Keyword>c</Keyword></Subjects><Rights/>)",
         R"(<Subjects><Keyword>a</Keyword><Keyword>c</Keyword></Subjects>)"},
        // Two list dates and a creation date; the creation date's "Date" joins no list.
        {R"(<Dates><Date Year="2001"/><DateCreated><Date Year="2002"/></DateCreated><Date Year="2003"/></Dates>)",
         R"(<Dates><Date Year="2001"/><Date Year="2003"/><DateCreated><Date Year="2002"/></DateCreated></Dates>)"},
        // The disposal date takes the first of two.
        {R"(<Disposal><Date Year="2001"/><Date Year="2002"/></Disposal>)", R"(<Disposal><Date Year="2001"/></Disposal>)"},
        // The first of two titles.
        {R"(<Titles><Title>one</Title><Title>two</Title></Titles>)", R"(<Titles><Title>one</Title></Titles>)"},
        // Items without text and unset dates give no content.
        {R"(<Mandates><Mandate/></Mandates><Dates><DateModified><Date Year="1600"/></DateModified></Dates>)", ""},
        // An end-only range keeps its end, alone or in periods.
        {R"(<Dates><DateValid><DateRange><EndDate><Date Year="2010"/></EndDate></DateRange></DateValid></Dates>)",
         R"(<Dates><DateValid><DateRange><EndDate><Date Year="2010"/></EndDate></DateRange></DateValid></Dates>)"},
        {R"(<Coverage><TemporalDateCapturePeriods><DateRange/><DateRange><EndDate><Date Year="2010"/></EndDate></DateRange></TemporalDateCapturePeriods></Coverage>)",
         R"(<Coverage><TemporalDateCapturePeriods><DateRange><EndDate><Date Year="2010"/></EndDate></DateRange></TemporalDateCapturePeriods></Coverage>)"},
    };
    // An empty result is compared with the self-closing root, because Document("") would spell it
    // with two tags and never match.
    for (const auto& c : cases)
        EXPECT_EQ(RoundTrip(Document(c.In)),
                  *c.Out ? Document(c.Out) : std::string(R"(<ResourceDescription Version="1.03"/>)"))
            << c.In;
}

// Changes the copy after copy construction and again after assignment, and looks at the other
// object each time. A shared title would make one of the changes visible in both.
TEST(ResDescPartsTest, CopiesAndAssignmentsShareNothing)
{
    TTitles a;
    TMLString title;
    title.SetText("first");
    a.SetTitle(title);
    TTitles b(a);
    // Reusing the same local object also shows that the part did not hold on to the title passed
    // in: a must still say "first" afterwards.
    title.SetText("second");
    b.SetTitle(title);
    EXPECT_EQ(a.GetTitle().GetText(), "first");
    EXPECT_EQ(b.GetTitle().GetText(), "second");
    a = b;
    // An empty title takes away the only content b had, while a keeps the "second" it was just
    // assigned.
    b.SetTitle(TMLString());
    EXPECT_EQ(a.GetTitle().GetText(), "second");
    EXPECT_FALSE(b.HasContent());
    // Self-assignment must keep the title. An operator that dropped its old content before copying
    // would lose it here.
    a = a;
    EXPECT_TRUE(a.HasContent());
}

// Content is judged by what is stored, not by what the current language shows, so a part with only
// a translation is still written.
TEST(ResDescPartsTest, ContentCountsAnyLanguage)
{
    TTitles titles;
    TMLString title;
    title.SetText("Tittel", "NO");
    titles.SetTitle(title);
    EXPECT_TRUE(titles.HasContent());
    // The default language applies here and has no text, so the title reads as empty although the
    // part has content.
    EXPECT_EQ(titles.GetTitle().GetText(), "");

    // The opposite case: the list has one item, but an item without any text does not count as
    // content.
    TStringList empty;
    empty.Add(std::string());
    TSubjects subjects;
    subjects.SetKeyword(empty);
    EXPECT_FALSE(subjects.HasContent());

    // An end date without a start is enough for the range, and so for the part, to count as
    // filled. The year alone makes the end date a set one.
    TDateRange endOnly;
    Palvoro::TDate end;
    Utils::TDate year;
    year.SetYear(2000);
    end.SetDate(year);
    endOnly.SetEndDate(end);
    TResDescDates dates;
    dates.SetDateValid(endOnly);
    EXPECT_TRUE(dates.HasContent());
}

} // namespace
