// The access conditions with their availability, use statement and access permissions, and the
// other materials with their lists and the other study materials, read from XML with a test
// owner: one golden table of elements in and out, then the permissions, the media, and the
// language and change paths.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/descriptions/impl/AccessConditionsImpl.h"
#include "palvoro/descriptions/impl/AccessPermissionsImpl.h"
#include "palvoro/descriptions/impl/AvailabilityImpl.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/UseStatementImpl.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/texts/LinkedText.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/descriptions/CitationTesting.h"
#include "tests/palvoro/variables/VarDocTesting.h"

namespace {

using Palvoro::TLinkedText;
using Testing::InvalidFileMessage;
using Testing::Normalized;
using Testing::ParseElement;
using Testing::WriteElement;
using Testing::Written;

using TOwner = Testing::TTestOwner<>;

// Builds the implementation from parsed text and hands it to the public handle. The implementation
// gets the owner's address, so the owner has to outlive the handle.
template <typename THandle, typename TImpl>
std::unique_ptr<THandle> Read(TOwner& Owner, const std::string& Text)
{
    return std::make_unique<THandle>(std::make_unique<TImpl>(&Owner, ParseElement(Text)));
}

// The same without an element, for a section that starts out empty.
template <typename THandle, typename TImpl>
std::unique_ptr<THandle> New(TOwner& Owner)
{
    return std::make_unique<THandle>(std::make_unique<TImpl>(&Owner));
}

auto ReadUseStatement = Read<Palvoro::TUseStatement, PalvoroImpl::TUseStatementImpl>;
auto ReadAvailability = Read<Palvoro::TAvailability, PalvoroImpl::TAvailabilityImpl>;
auto ReadAccess = Read<Palvoro::TAccessConditions, PalvoroImpl::TAccessConditionsImpl>;
auto ReadStudyMaterials = Read<Palvoro::TOtherStudyMaterials, PalvoroImpl::TOtherStudyMaterialsImpl>;

// A list of other materials as the study description holds it: the related materials of an
// other study materials section.
struct TListUnderTest {
    // Must stay ahead of Section: members are initialised in this order, and the constructor
    // already passes the owner on while it creates the section. It is also destroyed last.
    TOwner Owner;
    std::unique_ptr<Palvoro::TOtherStudyMaterials> Section;
    // Refers into Section, so the reference is good only as long as this object lives.
    Palvoro::TOtherMaterials& List() { return *Section->GetRelatedMaterials(); }

    // ListText has to be the complete list element; only the two wrappers around it are added
    // here.
    explicit TListUnderTest(const std::string& ListText)
        : Section(ReadStudyMaterials(Owner, "<OtherStudyMaterials><RelatedMaterials>" + ListText +
                                                "</RelatedMaterials></OtherStudyMaterials>"))
    {
    }
};

// What each section writes after reading Text: its element on one line, "(null)" without content.
std::string RoundTrip(const std::string& Section, const std::string& Text)
{
    TOwner owner;
    if (Section == "AccessPerm") {
        // The permission is tested on its implementation directly, so the check for content that
        // gives "(null)" is spelled out here.
        PalvoroImpl::TAccessPermissionsImpl permissions(&owner, ParseElement(Text));
        return permissions.HasContent() ? WriteElement(permissions.GetElement()) : "(null)";
    }
    if (Section == "UseStmt")
        return Written(*ReadUseStatement(owner, Text));
    if (Section == "Availability")
        return Written(*ReadAvailability(owner, Text));
    if (Section == "AccessConditions")
        return Written(*ReadAccess(owner, Text));
    if (Section == "OtherStudyMaterials")
        return Written(*ReadStudyMaterials(owner, Text));
    // The temporary lives until the end of the full expression, so the list is still there while
    // it is written.
    if (Section == "OtherMaterials")
        return Written(TListUnderTest(Text).List());
    // Reached for "OtherMaterial", and for any name not handled above. The item is wrapped in a
    // list and its own element is written without asking for content, which is why an empty item
    // gives an element and not "(null)".
    TListUnderTest list("<OtherMaterials>" + Text + "</OtherMaterials>");
    return WriteElement(list.List().Get(0)->GetImpl()->GetElement());
}

// Covers one rule for most sections: the first child of each known name is taken and written in a
// fixed order, and what is left over stays ahead of it. A repeated child therefore moves to the
// front, as the second "Availability" does. Unknown attributes likewise come before the known
// ones, so Own precedes Media although it was read after it.
TEST(AccessSections, EachSectionKeepsWhatItDoesNotKnowFirstAndWritesItsChildrenInItsOrder)
{
    struct TCase {
        const char* Section;
        const char* In;
        const char* Out;
    };
    // A section's wrappers are rebuilt, so unknown content directly inside them is lost: the X
    // attribute and the "Other" child of "ConfDecl" do not come out again. Emptiness is decided by
    // content and not by the presence of children, so a section with only empty wrappers gives
    // "(null)". A list counts its items instead, and one empty item is enough for it to be
    // written.
    const TCase cases[] = {
        // The permission is its element: nothing is reordered or dropped.
        {"AccessPerm", "<AccessPerm Own=\"x\" URI=\"u\"><Other/><TextML Lang=\"NO\">n</TextML><Text>t</Text></AccessPerm>",
         "<AccessPerm Own=\"x\" URI=\"u\"><Other/><TextML Lang=\"NO\">n</TextML><Text>t</Text></AccessPerm>"},
        {"AccessPerm", "<AccessPerm/>", "(null)"},
        // A second "ConfDecl" is unknown content; of a wrapper only its first "AccessPerm" is kept.
        {"UseStmt",
         "<UseStmt A=\"1\"><Disclaimer>d</Disclaimer><Unknown/><Contacts><Contact Name=\"c\"/></Contacts>"
         "<SpecialPerm><AccessPerm URI=\"s\"/></SpecialPerm><Restrictions>r</Restrictions>"
         "<ConfDecl X=\"1\"><AccessPerm URI=\"c\"/><AccessPerm URI=\"second\"/><Other/></ConfDecl>"
         "<ConfDecl><AccessPerm URI=\"kept\"/></ConfDecl><CitationReq>cr</CitationReq><DepositReq>dr</DepositReq>"
         "<Conditions>co</Conditions></UseStmt>",
         "<UseStmt A=\"1\"><Unknown/><ConfDecl><AccessPerm URI=\"kept\"/></ConfDecl>"
         "<ConfDecl><AccessPerm URI=\"c\"/></ConfDecl><SpecialPerm><AccessPerm URI=\"s\"/></SpecialPerm>"
         "<Restrictions>r</Restrictions><Contacts><Contact Name=\"c\"/></Contacts><CitationReq>cr</CitationReq>"
         "<DepositReq>dr</DepositReq><Conditions>co</Conditions><Disclaimer>d</Disclaimer></UseStmt>"},
        {"UseStmt", "<UseStmt><ConfDecl><Other/></ConfDecl><SpecialPerm/></UseStmt>", "(null)"},
        {"UseStmt", "<UseStmt><ConfDecl><AccessPerm Required=\"FALSE\"/></ConfDecl></UseStmt>",
         "<UseStmt><ConfDecl><AccessPerm Required=\"FALSE\"/></ConfDecl></UseStmt>"},
        // The first "Media" of a language wins; a second "StorageLocations" is unknown content.
        {"Availability",
         "<Availability Media=\"m\" Own=\"o\"><Notes>n</Notes><Media Lang=\"SV\">s</Media><X/>"
         "<Media Lang=\"NO\">first</Media><Media Lang=\"NO\">second</Media>"
         "<StorageLocations><StorageLoc Name=\"a\"/></StorageLocations><FileCount>2</FileCount><Status>st</Status>"
         "<StorageLocations><StorageLoc Name=\"b\"/></StorageLocations><OrigArchive>o</OrigArchive><Extent>e</Extent><Completeness>c</Completeness>"
         "</Availability>",
         "<Availability Own=\"o\" Media=\"m\"><X/><StorageLocations><StorageLoc Name=\"b\"/></StorageLocations>"
         "<Media Lang=\"NO\">first</Media>"
         "<Media Lang=\"SV\">s</Media><StorageLocations><StorageLoc Name=\"a\"/></StorageLocations>"
         "<OrigArchive>o</OrigArchive><Status>st</Status><Extent>e</Extent><Completeness>c</Completeness>"
         "<FileCount>2</FileCount><Notes>n</Notes></Availability>"},
        {"Availability", "<Availability><StorageLocations/></Availability>", "(null)"},
        {"AccessConditions",
         "<AccessConditions K=\"1\"><Notes>n</Notes><UseStmt><Restrictions>r</Restrictions></UseStmt>"
         "<Availability Media=\"m\"/><Availability Media=\"second\"/></AccessConditions>",
         "<AccessConditions K=\"1\"><Availability Media=\"second\"/><Availability Media=\"m\"/>"
         "<UseStmt><Restrictions>r</Restrictions></UseStmt><Notes>n</Notes></AccessConditions>"},
        {"AccessConditions", "<AccessConditions><Availability/><UseStmt/></AccessConditions>", "(null)"},
        {"AccessConditions", "<AccessConditions><UseStmt/></AccessConditions>", "(null)"},
        {"AccessConditions", "<AccessConditions/>", "(null)"},
        {"OtherMaterial",
         "<OtherMaterial Extra=\"e\" Title=\"t\" URI=\"u\"><Z/><NotesML Lang=\"NO\">nn</NotesML>"
         "<Title Lang=\"NO\">A</Title><Title Lang=\"NO\">B</Title><Desc>d</Desc><DescML Lang=\"DE\">dd</DescML>"
         "<URI Lang=\"NO\">un</URI><Notes>n</Notes></OtherMaterial>",
         "<OtherMaterial Extra=\"e\" URI=\"u\" Title=\"t\"><Z/><Desc>d</Desc><Notes>n</Notes>"
         "<URI Lang=\"NO\">un</URI><Title Lang=\"NO\">A</Title><DescML Lang=\"DE\">dd</DescML>"
         "<NotesML Lang=\"NO\">nn</NotesML></OtherMaterial>"},
        // An item is written also when it holds nothing.
        {"OtherMaterial", "<OtherMaterial/>", "<OtherMaterial/>"},
        {"OtherMaterials",
         "<OtherMaterials L=\"1\"><OtherMaterial Title=\"a\"/><Other/><OtherMaterial Title=\"b\"/></OtherMaterials>",
         "<OtherMaterials L=\"1\"><Other/><OtherMaterial Title=\"a\"/><OtherMaterial Title=\"b\"/></OtherMaterials>"},
        {"OtherMaterials", "<OtherMaterials/>", "(null)"},
        {"OtherMaterials", "<OtherMaterials><OtherMaterial/></OtherMaterials>",
         "<OtherMaterials><OtherMaterial/></OtherMaterials>"},
        // Wrappers keep only their list and are written in their fixed order; a second one is kept.
        {"OtherStudyMaterials",
         "<OtherStudyMaterials><Keep/><References A=\"x\"><Junk/><OtherMaterials><OtherMaterial Title=\"r\"/>"
         "</OtherMaterials></References><RelatedStudies/><RelatedMaterials><OtherMaterials>"
         "<OtherMaterial Title=\"m1\"/></OtherMaterials></RelatedMaterials><RelatedMaterials><OtherMaterials>"
         "<OtherMaterial Title=\"m2\"/></OtherMaterials></RelatedMaterials></OtherStudyMaterials>",
         "<OtherStudyMaterials><Keep/><RelatedMaterials><OtherMaterials><OtherMaterial Title=\"m2\"/>"
         "</OtherMaterials></RelatedMaterials><RelatedMaterials><OtherMaterials><OtherMaterial Title=\"m1\"/>"
         "</OtherMaterials></RelatedMaterials><References><OtherMaterials><OtherMaterial Title=\"r\"/>"
         "</OtherMaterials></References></OtherStudyMaterials>"},
        {"OtherStudyMaterials", "<OtherStudyMaterials><RelatedStudies><Other/></RelatedStudies></OtherStudyMaterials>",
         "(null)"},
        {"OtherStudyMaterials",
         "<OtherStudyMaterials><RelatedPublications><OtherMaterials><OtherMaterial/></OtherMaterials>"
         "</RelatedPublications></OtherStudyMaterials>",
         "<OtherStudyMaterials><RelatedPublications><OtherMaterials><OtherMaterial/></OtherMaterials>"
         "</RelatedPublications></OtherStudyMaterials>"},
    };
    for (const TCase& c : cases) {
        // The "(null)" marker is not XML, so it is compared as it stands. Other expected texts are
        // normalised first, so that they can be given in a convenient layout.
        const std::string expected = std::string(c.Out) == "(null)" ? "(null)" : Normalized(c.Out);
        EXPECT_EQ(RoundTrip(c.Section, c.In), expected) << c.In;
    }
}

TEST(AccessPermissions, RequiredIsTrueUnlessFalseAndOnlyFalseIsEverWritten)
{
    TOwner owner;
    PalvoroImpl::TAccessPermissionsImpl fresh(&owner);
    // A missing attribute means required, so a new permission answers true while its element is
    // still bare.
    EXPECT_TRUE(fresh.IsRequired());
    EXPECT_FALSE(fresh.HasContent());
    EXPECT_EQ(WriteElement(fresh.GetElement()), "<AccessPerm/>");
    fresh.SetRequired(true);
    // Setting the value that already applies is no change, even though no attribute is stored.
    EXPECT_EQ(owner.ChangeCount(), 0);
    fresh.SetRequired(false);
    EXPECT_EQ(WriteElement(fresh.GetElement()), "<AccessPerm Required=\"FALSE\"/>");
    fresh.SetRequired(true);
    // Two real changes, to false and back. The second one removes the attribute instead of writing
    // "TRUE", which leaves the permission without content again.
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_FALSE(fresh.HasContent());

    PalvoroImpl::TAccessPermissionsImpl stored(&owner, ParseElement("<AccessPerm Required=\"TRUE\" URI=\"u\"/>"));
    EXPECT_TRUE(stored.IsRequired());
    stored.SetURI("v");
    // A "TRUE" that came with the file is left alone when something else is changed; it is only
    // new values of true that are not written.
    EXPECT_EQ(WriteElement(stored.GetElement()), "<AccessPerm Required=\"TRUE\" URI=\"v\"/>");
    stored.SetRequired(false);
    // The attribute is overwritten where it stands and keeps its place ahead of URI.
    EXPECT_EQ(WriteElement(stored.GetElement()), "<AccessPerm Required=\"FALSE\" URI=\"v\"/>");

    // Only a flag of false: the use statement has content and writes just that.
    auto use = New<Palvoro::TUseStatement, PalvoroImpl::TUseStatementImpl>(owner);
    // The declaration can be used at once on a new use statement; its wrapper is written as soon
    // as the permission has content.
    use->GetConfidentialityDeclaration()->SetRequired(false);
    EXPECT_EQ(Written(*use), "<UseStmt><ConfDecl><AccessPerm Required=\"FALSE\"/></ConfDecl></UseStmt>");
    // With the flag back at its default nothing is left to write, so both the wrapper and the
    // statement vanish.
    use->GetConfidentialityDeclaration()->SetRequired(true);
    EXPECT_EQ(Written(*use), "(null)");
}

// Follows one permission through two languages. In the default language the URI and the form
// number are attributes and the text is a "Text" child; translations are children with a Lang
// attribute, in the order in which they were first set.
TEST(AccessPermissions, TheElementIsEditedInPlaceInSetterOrderAndEqualValuesStoreNothing)
{
    TOwner owner;
    PalvoroImpl::TAccessPermissionsImpl permissions(&owner);
    permissions.SetURI("https://a");
    permissions.SetText("text");
    owner.UseLanguage("NO");
    // Stored although the default form number is still empty; a translation does not need a
    // default.
    permissions.SetFormNumber("F-NO");
    permissions.SetText("tekst");
    // A translation equal to the default text is not stored for a language that has none.
    permissions.SetURI("https://a");
    owner.UseDefaultLanguage();
    permissions.SetFormNumber("F");
    // Equal to the stored default, so it is not counted.
    permissions.SetText("text");
    // Two default values, two Norwegian ones and the default form number make 5. The repeated URI
    // and the repeated text add nothing.
    EXPECT_EQ(owner.ChangeCount(), 5);
    EXPECT_EQ(WriteElement(permissions.GetElement()),
              "<AccessPerm URI=\"https://a\" FormNumber=\"F\"><Text>text</Text><FormNumber Lang=\"NO\">F-NO</FormNumber>"
              "<TextML Lang=\"NO\">tekst</TextML></AccessPerm>");
    // An emptied value leaves the element; in a language the default then shows through.
    owner.UseLanguage("NO");
    permissions.SetText("");
    EXPECT_EQ(permissions.GetText(), "text");
    // Without the fallback the missing translation shows as empty, which proves that the text seen
    // just before was the default. The form number still has its own translation.
    owner.UseLanguage("NO", false);
    EXPECT_EQ(permissions.GetText(), "");
    EXPECT_EQ(permissions.GetFormNumber(), "F-NO");
    owner.UseDefaultLanguage();
    // Removes the "Text" child. Its translation went earlier, so only the URI and the form number
    // remain.
    permissions.SetText("");
    EXPECT_EQ(WriteElement(permissions.GetElement()),
              "<AccessPerm URI=\"https://a\" FormNumber=\"F\"><FormNumber Lang=\"NO\">F-NO</FormNumber></AccessPerm>");

    // Before any getter ran, a setter compares with what the element holds.
    TOwner other;
    PalvoroImpl::TAccessPermissionsImpl stored(&other, ParseElement("<AccessPerm><Text>same</Text><Keep/></AccessPerm>"));
    // No getter has been called yet, so a setter that compared with an unloaded, empty value would
    // report a change here.
    stored.SetText("same");
    EXPECT_EQ(other.ChangeCount(), 0);
    stored.SetText("");
    EXPECT_EQ(WriteElement(stored.GetElement()), "<AccessPerm><Keep/></AccessPerm>");
    // The unknown "Keep" child counts as content, so the permission must still be written.
    EXPECT_TRUE(stored.HasContent());
}

// The statement is only constructed and no getter is called, so the errors prove that the
// permissions are read during loading and not put off until first use.
TEST(AccessPermissions, ADamagedPermissionIsRefusedWhileTheUseStatementLoads)
{
    struct TCase {
        const char* Permission;
        const char* Message;
    };
    const TCase cases[] = {
        {"<AccessPerm Required=\"yes\"/>", "\"yes\" is not a legal value for a boolean attribute."},
        {"<AccessPerm><TextML>x</TextML></AccessPerm>", "TextML element is missing Lang attribute."},
        {"<AccessPerm><FormNumber>x</FormNumber></AccessPerm>", "FormNumber element is missing Lang attribute."},
        {"<AccessPerm><URI>x</URI></AccessPerm>", "URI element is missing Lang attribute."},
    };
    // Both wrappers are tried with each permission, as they hold the same kind of element and must
    // be equally strict.
    for (const TCase& c : cases)
        for (const char* wrapper : {"ConfDecl", "SpecialPerm"}) {
            TOwner owner;
            const std::string text =
                std::string("<UseStmt><") + wrapper + ">" + c.Permission + "</" + wrapper + "></UseStmt>";
            EXPECT_EQ(InvalidFileMessage([&] { ReadUseStatement(owner, text); }), c.Message) << text;
        }
    // The last of two translations of one language is read.
    TOwner owner;
    // This differs from linked texts and from the media of an availability, where the first
    // translation of a language wins.
    PalvoroImpl::TAccessPermissionsImpl twice(
        &owner, ParseElement("<AccessPerm><TextML Lang=\"NO\">A</TextML><TextML Lang=\"NO\">B</TextML></AccessPerm>"));
    owner.UseLanguage("NO");
    EXPECT_EQ(twice.GetText(), "B");
}

// The media value has its own rule for empty translations: they are kept as entries, while an
// access permission drops them. Code that treats both alike would break one of the two tests.
TEST(Availability, MediaInTheDefaultLanguageIsTheAttributeAndTranslationsFollowTheCodes)
{
    TOwner owner;
    auto availability = New<Palvoro::TAvailability, PalvoroImpl::TAvailabilityImpl>(owner);
    availability->SetMedia("web");
    owner.UseLanguage("SV");
    availability->SetMedia("nät");
    owner.UseLanguage("NO");
    // An empty entry is stored: it blocks the fallback and is written.
    availability->SetMedia("");
    EXPECT_EQ(availability->GetMedia(), "");
    owner.UseLanguage("DE");
    // DE has no entry at all, unlike NO, so the default value shows through.
    EXPECT_EQ(availability->GetMedia(), "web");
    owner.UseLanguage("DE", false);
    // The same missing entry with the fallback switched off.
    EXPECT_EQ(availability->GetMedia(), "");
    owner.UseDefaultLanguage();
    // Repeats the stored value, so the count stays at the 3 changes made for the default, SV and
    // NO.
    availability->SetMedia("web");
    EXPECT_EQ(owner.ChangeCount(), 3);
    // NO is written before SV although it was set later, and its empty entry gets an element as
    // well.
    EXPECT_EQ(Written(*availability),
              Normalized("<Availability Media=\"web\"><Media Lang=\"NO\"></Media><Media Lang=\"SV\">nät</Media>"
                         "</Availability>"));
    EXPECT_EQ(InvalidFileMessage([&] { ReadAvailability(owner, "<Availability><Media>x</Media></Availability>"); }),
              "Media element is missing Lang attribute.");
    // Line breaks are flattened on reading only.
    availability->SetMedia("two\r\nlines");
    // The carriage return and line feed together become one blank, not two.
    EXPECT_EQ(availability->GetMedia(), "two lines");
    EXPECT_EQ(ReadAvailability(owner, Written(*availability))->GetMedia(), "two lines");
}

// Shows that a change made in any of the nested parts reaches the one owner, and how the written
// element is rebuilt after it.
TEST(AccessConditions, ChangesClimbFromEveryPartAndEqualLinkedTextsStillNotify)
{
    TOwner owner;
    auto access = ReadAccess(owner, "<AccessConditions><UseStmt><Restrictions>r</Restrictions></UseStmt>"
                                    "<Availability Media=\"m\"/></AccessConditions>");
    // Loading takes the source element apart but reports nothing.
    EXPECT_EQ(owner.ChangeCount(), 0);
    const XML::TElement* built = access->GetImpl()->GetElement();
    ASSERT_NE(built, nullptr);
    // The same pointer comes back, so the element is built once and kept while nothing changes.
    EXPECT_EQ(access->GetImpl()->GetElement(), built);

    // An equal Media reports nothing; an equal linked text still does.
    access->GetAvailability()->SetMedia("m");
    EXPECT_EQ(owner.ChangeCount(), 0);
    // Sets the text that is already there. Linked texts are not compared, so this still counts as
    // a change.
    access->GetUseStatement()->SetRestrictions(access->GetUseStatement()->GetRestrictions());
    EXPECT_EQ(owner.ChangeCount(), 1);

    Palvoro::TContacts contacts;
    // Only the name is filled in, so the contact is later written with just that attribute.
    contacts.Add({Unicode::TUnicode("Help desk"), {}, {}, {}});
    access->GetUseStatement()->SetContacts(contacts);
    // The file had no "SpecialPerm"; the permission is nevertheless available for editing and
    // reports its change through the statement.
    access->GetUseStatement()->GetSpecialPermissions()->SetText("apply");
    Palvoro::TStorageLocations locations;
    locations.Add({Unicode::TUnicode("Archive"), {}});
    access->GetAvailability()->SetStorageLocations(locations);
    access->SetNotes(TLinkedText("n"));
    // Contacts, permission text, storage locations and notes add one change each to the earlier 1,
    // which makes 5.
    EXPECT_EQ(owner.ChangeCount(), 5);
    // The availability is written first although the statement came first in the source, and the
    // new parts appear in their fixed places, not in the order of the calls.
    EXPECT_EQ(Written(*access),
              Normalized("<AccessConditions><Availability Media=\"m\"><StorageLocations><StorageLoc Name=\"Archive\"/>"
                         "</StorageLocations></Availability><UseStmt><SpecialPerm><AccessPerm><Text>apply</Text>"
                         "</AccessPerm></SpecialPerm><Restrictions>r</Restrictions><Contacts>"
                         "<Contact Name=\"Help desk\"/></Contacts></UseStmt><Notes>n</Notes></AccessConditions>"));

    // The parts answer in the owner's language: default, another with and without fallback.
    auto use = ReadUseStatement(owner, "<UseStmt><ConfDecl><AccessPerm FormNumber=\"F\"><Text><![CDATA[a\nb]]></Text>"
                                       "<URI Lang=\"NO\"><![CDATA[x\r\ny]]></URI></AccessPerm></ConfDecl>"
                                       "<Conditions>c<TextML Lang=\"NO\">k</TextML></Conditions></UseStmt>");
    const Palvoro::TAccessPermissions& declaration = *use->GetConfidentialityDeclaration();
    // A permission's text keeps its line breaks and returns them as carriage return plus line
    // feed, although the source held a single line feed.
    EXPECT_EQ(declaration.GetText(), "a\r\nb");
    owner.UseLanguage("NO");
    // The URI is a one-line value, so its break becomes a blank. The language was switched after
    // loading, and the same object now answers with the translation.
    EXPECT_EQ(declaration.GetURI(), "x y");
    // There is no Norwegian form number, so the default is used.
    EXPECT_EQ(declaration.GetFormNumber(), "F");
    EXPECT_EQ(use->GetConditions().GetText(), "k");
    owner.UseLanguage("DE", false);
    // DE has neither a translation nor the right to fall back; the linked conditions below follow
    // the same rule.
    EXPECT_EQ(declaration.GetFormNumber(), "");
    EXPECT_EQ(use->GetConditions().GetText(), "");
}

// An item in the list follows the language of the list's owner, while a copy outside the list
// keeps the language it was made in. Both are read here side by side.
TEST(OtherMaterials, ItemsReadInTheListsLanguageAndAFreeCopyKeepsItsOwn)
{
    // The breaks in the attributes are written as character references, because an XML parser
    // turns a literal line break in an attribute into a blank before the code sees it. With the
    // references the code has to flatten them itself.
    TListUnderTest read(
        "<OtherMaterials><OtherMaterial URI=\"u&#13;&#10;1\" Title=\"t&#10;x\"><Desc><![CDATA[d\nd]]></Desc><Notes>n</Notes>"
        "<Title Lang=\"NO\">tittel</Title><DescML Lang=\"NO\"></DescML></OtherMaterial>"
        "<OtherMaterial Title=\"second\"/></OtherMaterials>");
    Palvoro::TOtherMaterials& list = read.List();
    ASSERT_EQ(list.Count(), 2);
    const Palvoro::TOtherMaterial& item = *list.Get(0);
    // URI and title are one-line values, and the pair of break characters gives one blank. The
    // description keeps its break as carriage return plus line feed.
    EXPECT_EQ(item.GetURI(), "u 1");
    EXPECT_EQ(item.GetTitle(), "t x");
    EXPECT_EQ(item.GetDescription(), "d\r\nd");
    read.Owner.UseLanguage("NO");
    EXPECT_EQ(item.GetTitle(), "tittel");
    // An empty translation counts; a missing one falls back when the study allows it.
    EXPECT_EQ(item.GetDescription(), "");
    // Notes has no Norwegian entry at all, so the default is used, unlike the description with its
    // empty one.
    EXPECT_EQ(item.GetNotes(), "n");
    read.Owner.UseLanguage("NO", false);
    EXPECT_EQ(item.GetNotes(), "");

    // The language must be switched back on before the copy is made, because the copy takes over
    // the one in force at that moment.
    read.Owner.UseLanguage("NO");
    Palvoro::TOtherMaterial copy;
    copy = item;
    read.Owner.UseDefaultLanguage();
    // The owner is back at the default language. The copy still answers in Norwegian, while the
    // item it came from has followed the owner.
    EXPECT_EQ(copy.GetTitle(), "tittel");
    EXPECT_EQ(item.GetTitle(), "t x");
    // Neither the copying nor the switches of language count as changes.
    EXPECT_EQ(read.Owner.ChangeCount(), 0);

    // Assigning to an item of the list rewrites the list; assigning it to itself drops nothing.
    Palvoro::TOtherMaterial* second = list.Get(1);
    // Kept to compare addresses: the same pointer after the self-assignment means that the list
    // was not rebuilt.
    const XML::TElement* built = list.GetImpl()->GetElement();
    *second = *second;
    EXPECT_EQ(list.GetImpl()->GetElement(), built);
    EXPECT_EQ(read.Owner.ChangeCount(), 0);
    *second = copy;
    // The whole item is replaced, but this is reported as a single change.
    EXPECT_EQ(read.Owner.ChangeCount(), 1);
    // The item shows the default title and not the copy's Norwegian one. Assigning carries over
    // the texts of all languages, but the item keeps reading in the language of its list.
    EXPECT_EQ(list.Get(1)->GetTitle(), "t x");
    // The second list has an owner of its own, so the result depends only on what was written.
    TListUnderTest reread(WriteElement(list.GetImpl()->GetElement()));
    EXPECT_EQ(reread.List().Get(1)->GetURI(), "u 1");
    EXPECT_EQ(reread.List().Get(1)->GetDescription(), "d\r\nd");

    // These four are the children that hold translations, so each of them must name its language.
    for (const char* name : {"URI", "Title", "DescML", "NotesML"}) {
        const std::string text = std::string("<OtherMaterials><OtherMaterial><") + name + ">x</" + name +
                                 "></OtherMaterial></OtherMaterials>";
        // The message uses the name without "ML": "DescML" is reported as "Desc". For "URI" and
        // "Title" the search finds nothing, and substr then returns the whole name. Access
        // permissions differ and report the full "TextML".
        const std::string field = std::string(name).substr(0, std::string(name).find("ML"));
        EXPECT_EQ(InvalidFileMessage([&] { TListUnderTest broken(text); }),
                  field + " element is missing Lang attribute.");
    }
}

TEST(OtherMaterials, BrokenCallsAreInternalErrors)
{
    TListUnderTest read("<OtherMaterials><OtherMaterial/></OtherMaterials>");
    Palvoro::TOtherMaterials& list = read.List();
    // The list has one item, so 0 is the only good index; the values just below and just above it
    // are tried.
    EXPECT_EQ(Testing::InternalErrorText([&] { list.Get(-1); }), "Index(-1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { list.Get(1); }), "Index(1) out of bounds.");
    TOwner owner;
    // The root element is chosen by the calling code and not by the file's author, so a wrong one
    // is an internal error and not an invalid file.
    EXPECT_EQ(Testing::InternalErrorText([&] { ReadUseStatement(owner, "<UseStatement/>"); }),
              "Expected 'UseStmt' element, got 'UseStatement' element.");
    // Element names are compared with regard to case.
    EXPECT_EQ(Testing::InternalErrorText([&] { ReadAvailability(owner, "<availability/>"); }),
              "Expected 'Availability' element, got 'availability' element.");
    EXPECT_EQ(Testing::InternalErrorText([&] { ReadAccess(owner, "<Access/>"); }),
              "Expected 'AccessConditions' element, got 'Access' element.");
    // The name of the list is not accepted for the section that contains such lists.
    EXPECT_EQ(Testing::InternalErrorText([&] { ReadStudyMaterials(owner, "<OtherMaterials/>"); }),
              "Expected 'OtherStudyMaterials' element, got 'OtherMaterials' element.");
    // An owner is required even when no element is given.
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TAccessPermissionsImpl impl(nullptr); }),
              "Invalid parameter.");
    // Here the owner is good and the element is null, which tests the other constructor's second
    // argument.
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::TAccessPermissionsImpl impl(&owner, nullptr); }),
              "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TUseStatementImpl impl(nullptr); }), "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([] {
                  // The cast gives the null pointer the type TStudyImpl*, which settles the
                  // constructor that is called.
                  PalvoroImpl::TOtherMaterialsImpl impl(static_cast<PalvoroImpl::TStudyImpl*>(nullptr));
              }),
              "Invalid parameter.");
}

} // namespace
