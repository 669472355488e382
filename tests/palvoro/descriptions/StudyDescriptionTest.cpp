// The study description and the study-level other materials as the study reads them from their
// blocks: sub-sections found anywhere and written in their order, a root of another name refused
// as a damaged file, and changes deep below reaching the study.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/texts/LinkedText.h"
#include "study-dump/StudyDump.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/XmlText.h"
#include "tests/palvoro/variables/VarDocTesting.h"

namespace {

using Testing::Normalized;
using Testing::WriteElement;

// Each test writes its own study file with Build and then opens it. Build has to come first, as
// the fixture creates only the folder and the path.
class StudyDescriptionTest : public ::testing::Test {
protected:
    void Build(const std::string& StudyDesc, const std::string& OtherMaterials)
    {
        // Each argument becomes the content of one section and may have any root element, which
        // the test for wrong names needs. The third section adds "NO" beside the default "EN", so
        // that a test can switch the study to it.
        Testing::BuildStudyFile(File, "section StudyDesc\n" + StudyDesc + "\nend\nsection OtherMaterials\n" +
                                          OtherMaterials + "\nend\n"
                                          "section ExtStudyInfo\n<ExtStudyInfo><Languages Default=\"EN\">"
                                          "<Lang Code=\"NO\"/></Languages></ExtStudyInfo>\nend\n");
    }

    // Has to stay above File, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    Testing::TScratchFolder Folder;
    std::string File = Folder / "study.Palvoro";
};

TEST_F(StudyDescriptionTest, SubSectionsAreReadAnywhereAndWrittenInTheirOrder)
{
    Build("<StudyDesc A=\"1\"><Methodology><Notes>n</Notes></Methodology><Unknown/><Scope/>"
          "<OtherStudyMaterials><References><OtherMaterials><OtherMaterial Title=\"r\"/></OtherMaterials>"
          "</References></OtherStudyMaterials><AccessConditions><Notes>a</Notes></AccessConditions>"
          "<Citation><TitleStmt Title=\"t\"/></Citation><Scope><Notes>second</Notes></Scope></StudyDesc>",
          "<OtherMaterials><OtherMaterial Title=\"q\"><Title Lang=\"NO\">s</Title></OtherMaterial></OtherMaterials>");
    Palvoro::TStudy study(File, true);
    Palvoro::TStudyDescription& description = study.GetStudyDescription();
    // The empty "Scope" was the first: it is read, the second one is kept unread.
    EXPECT_FALSE(description.GetScope()->HasContent());
    // The kept children, "Unknown" and the second "Scope", come first. The first "Scope" was read
    // but is empty and writes nothing, so the one in the output is the kept one. The remaining
    // sub-sections follow in the writer's order, not that of the input.
    EXPECT_EQ(WriteElement(description.GetImpl()->GetElement()),
              Normalized("<StudyDesc A=\"1\"><Unknown/><Scope><Notes>second</Notes></Scope>"
                         "<Citation><TitleStmt Title=\"t\"/></Citation><Methodology><Notes>n</Notes></Methodology>"
                         "<AccessConditions><Notes>a</Notes></AccessConditions><OtherStudyMaterials><References>"
                         "<OtherMaterials><OtherMaterial Title=\"r\"/></OtherMaterials></References>"
                         "</OtherStudyMaterials></StudyDesc>"));
    EXPECT_EQ(description.GetOtherStudyMaterials()->GetReferences()->Get(0)->GetTitle(), "r");
    const Palvoro::TOtherMaterials& materials = study.GetOtherMaterials();
    // Ends the test when the list is empty, since the item at index 0 is read next.
    ASSERT_EQ(materials.Count(), 1);
    EXPECT_EQ(materials.Get(0)->GetTitle(), "q");
    // The reference was taken before the switch and still gives the new title, "s" instead of "q".
    // The language is thus looked up when the title is asked for, not fixed on reading.
    study.SetActiveLang("NO");
    EXPECT_EQ(materials.Get(0)->GetTitle(), "s");
}

TEST_F(StudyDescriptionTest, ARootOfAnotherNameIsADamagedFile)
{
    // The section names are right and only the root elements inside them are wrong.
    Build("<Study/>", "<OtherMaterial/>");
    // Opening succeeds. The errors come from the getters below, which is why each of them is
    // wrapped and the constructor isn't.
    Palvoro::TStudy study(File, true);
    EXPECT_EQ(Testing::InvalidFileMessage([&] { study.GetStudyDescription(); }),
              "Expected 'StudyDesc' element, got 'Study' element.");
    // The name must match in full, as "OtherMaterial" is only one letter short. The failure of the
    // study description before it doesn't keep this section from giving its own message.
    EXPECT_EQ(Testing::InvalidFileMessage([&] { study.GetOtherMaterials(); }),
              "Expected 'OtherMaterials' element, got 'OtherMaterial' element.");
}

TEST_F(StudyDescriptionTest, ChangesDeepBelowMarkTheStudyDescriptionForRewriting)
{
    // The study description has no "AccessConditions" at all, so the contacts set below need every
    // level above them to be written for the first time.
    Build("<StudyDesc><Scope><Notes>n</Notes></Scope></StudyDesc>", "<OtherMaterials><OtherMaterial/></OtherMaterials>");
    {
    // Lives in an inner block so that this study is gone before the file is opened again.
    Palvoro::TStudy study(File, false);
    Palvoro::TStudyDescription& description = study.GetStudyDescription();
    // Gets the element once before the change, so that a stale one would be noticed: the later
    // check asks again and has to find the new contact.
    const XML::TElement* before = description.GetImpl()->GetElement();
    ASSERT_NE(before, nullptr);
    Palvoro::TContacts contacts;
    contacts.Add({Unicode::TUnicode("Help desk"), {}, {}, {}});
    // Three levels down from the study description: access conditions, use statement, contacts.
    // Nothing is called on the levels between, so the report has to climb by itself.
    description.GetAccessConditions()->GetUseStatement()->SetContacts(contacts);
    EXPECT_NE(WriteElement(description.GetImpl()->GetElement()).find("<Contact Name=\"Help desk\"/>"),
              std::string::npos);

    // A copy assigned to a study-level item rewrites that list.
    Palvoro::TOtherMaterial copy;
    *study.GetOtherMaterials().Get(0) = copy;
    ASSERT_TRUE(study.Save());
    }
    // Everything checked from here on comes from the saved file and not from the objects changed
    // above.
    Palvoro::TStudy again(File, true);
    EXPECT_EQ(again.GetStudyDescription().GetAccessConditions()->GetUseStatement()->GetContacts()->Count(), 1);
    // The scope wasn't touched, yet it shares the rewritten section, so its notes must survive the
    // rewrite.
    EXPECT_EQ(again.GetStudyDescription().GetScope()->GetNotes().GetText(), "n");
}

TEST(StudyDescriptionDump, AccessLinesCarryTheirItemIdentifiersAndEveryOtherMaterialItsList)
{
    StudyDump::TDumpOptions options;
    // Both calls fill the same options object. This option goes without a value, hence the empty
    // string.
    ASSERT_TRUE(StudyDump::ParseDumpOption("--desc", "", options));
    ASSERT_TRUE(StudyDump::ParseDumpOption("--lang", "NO", options));
    std::ostringstream dump;
    // The dump so far is added to the failure message, and without a result of 0 the search below
    // would be pointless.
    ASSERT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, dump), 0) << dump.str();
    const std::string text = dump.str();
    // The lines are searched for as parts of the dump, in any order. Those ending in a line break
    // fix the end of the line as well; the two without one leave open what follows the given
    // attributes.
    for (const char* line : {
             "item StudyDescription_AccessConditions_UseStatement_SpecialPermissions_Required FALSE\n",
             "item StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_FormNumber \"VSD-BA-3\"\n",
             "item StudyDescription_AccessConditions_Availability_Media \"Nedlasting fra arkivets nettsted\"\n",
             "item StudyDescription_AccessConditions_UseStatement_Contacts[0] Name=\"Brukerservice\"",
             "othermaterial list=related-studies index=0 uri=\"https://vsda.example.org/study/0377\" "
             "title=\"Levekårsundersøkelsen 2020\" desc=\"Forrige runde i serien, VSDA-0377.\" notes=\"\"\n",
             "othermaterial list=study index=3 uri=\"https://vsda.example.org/study/0412/files/technical-report.pdf\" "
             "title=\"Teknisk rapport\"",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
}

} // namespace
