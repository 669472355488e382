// The external resources of a study file: descriptions read only when asked for, the two save
// phases, blocks kept, rewritten, made and freed, and failures that leave the model as it was.
#include <gtest/gtest.h>

#include <string>

#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/XmlText.h"
#include "tests/palvoro/container/SaveTesting.h"

namespace {

using namespace Palvoro;
using Testing::ReadWholeFile;

// Three definitions with three fates: Q is used at the top and also has a file block, M is used
// only through group G, and U is used by nothing, so a save drops it. Their order gives the
// indexes 0, 1 and 2 that the tests pass to Def. The {id:...} marks stand for the IDs of the
// labelled blocks.
const char* const Source = R"(block q
<ResourceDescription Version="1.03" ID="Q"><Titles><Title>Questionnaire<TextML Lang="NO">Spørreskjema</TextML></Title></Titles></ResourceDescription>
end
block m
<ResourceDescription Version="1.03" ID="M"/>
end
block file hex 01 02 03
block u
<ResourceDescription Version="1.03" ID="U"/>
end
section ExternalResources
<ExternalResources>
  <ExtResGroupDefs><ExtResGroupDef DEFID="G"><Description Label="Manuals"/><ExtRes DEFREF="M"/></ExtResGroupDef></ExtResGroupDefs>
  <ExtResDefs>
    <ExtResDef DEFID="Q" ResID="{id:q}" FileID="{id:file}" Label="Questionnaire"/>
    <ExtResDef DEFID="M" ResID="{id:m}" FileID="0" Label="Manual"/>
    <ExtResDef DEFID="U" ResID="{id:u}" FileID="0" Label="Unused"/>
  </ExtResDefs>
  <ExtRes DEFREF="Q"/><ExtResGroup DEFREF="G"/>
</ExternalResources>
end
section ExtStudyInfo
<ExtStudyInfo><Languages Default="EN"><Lang Code="NO"/></Languages></ExtStudyInfo>
end
dataset 1 cases 0
end
)";

// Every test gets its own folder and a newly built file, so it may damage, grow or save that file
// freely. No study is opened here; a test can change bytes first and open afterwards.
class ExternalResourcesStorageTest : public ::testing::Test {
protected:
    void SetUp() override { Layout = Testing::BuildStudyFile(File, Source); }

    // Reads the file anew on each call, but at the place recorded when it was built. After a save
    // it therefore shows what now lies at the old place, which is how an untouched block is
    // recognised. An unknown label throws from at().
    std::string BlockBytes(const std::string& Label) const
    {
        const auto& place = Layout.at(Label);
        return ReadWholeFile(File).substr(static_cast<std::size_t>(place.Position), static_cast<std::size_t>(place.Size));
    }

    // The pointer belongs to the study's container, so it must not be used after the study has
    // gone or after a save has dropped the definition.
    static TExtResDef* Def(TStudy& Study, int Index) { return Study.GetExternalResources().GetImpl()->GetExtResDef(Index); }

    // Must stay ahead of File, whose initializer uses it; members are initialized in the order
    // they are declared.
    Testing::TScratchFolder Folder;
    std::string File = Folder / "study.Palvoro";
    StudyBuilder::TStudyLayout Layout;
};

TEST_F(ExternalResourcesStorageTest, DescriptionsAreReadOnFirstRequestInTheStudyLanguage)
{
    // A damaged description block spoils only its own request, every time it is made.
    Testing::Poke(File, Layout.at("block:m").Position, "garbage");
    TStudy study(File, true);
    // Opening and counting succeed with the block already damaged, because neither touches a
    // description.
    EXPECT_EQ(study.GetExternalResources().ExtResDefCount(), 3);
    EXPECT_THROW(Def(study, 1)->GetResourceDescription(), EInvalidFile);
    // The second request must fail like the first: a failed read may not leave an empty
    // description behind that later requests would take for the real one.
    EXPECT_THROW(Def(study, 1)->GetResourceDescription(), EInvalidFile);

    const TResourceDescriptionPointer questionnaire = Def(study, 0)->GetResourceDescription();
    EXPECT_EQ(questionnaire->GetTitles().GetTitle().GetText(), "Questionnaire");
    // The description was fetched before the switch, so its title has to be resolved at each
    // request, not fixed when it was read.
    study.SetActiveLang("NO");
    EXPECT_EQ(questionnaire->GetTitles().GetTitle().GetText(), "Spørreskjema");
    // Neither reading nor switching the language may mark it modified.
    EXPECT_FALSE(questionnaire->IsModified());
}

TEST_F(ExternalResourcesStorageTest, ASaveKeepsUnreadBlocksRewritesReadOnesAndFreesUnusedOnes)
{
    const std::string questionnaireBytes = BlockBytes("block:q");
    {
        // The inner scope closes this study before the file is read again below.
        TStudy study(File, false);
        TResourceDescriptionPointer manual = Def(study, 1)->GetResourceDescription();
        TMLString status;
        status.SetText("Draft");
        manual->SetStatus(status);
        // A new definition without block, never asked for its description, used at the top.
        auto fresh = std::make_unique<TExtResDef>(std::make_unique<PalvoroImpl::TExtResDefImpl>(0, 0));
        // Taken before the move, after which the unique pointer is null and the container owns the
        // definition.
        TExtResDef* added = fresh.get();
        study.GetExternalResources().GetImpl()->AddExtResDef(std::move(fresh));
        // This use keeps the new definition alive: without one the save would drop it just as it
        // drops U.
        study.GetExternalResources().GetImpl()->AddExtRes(TExternalResource(added));
        ASSERT_TRUE(study.Save());
    }
    EXPECT_EQ(BlockBytes("block:q"), questionnaireBytes) << "a description never read keeps its block";

    TStudy study(File, true);
    const TExternalResources& resources = study.GetExternalResources();
    // Three were read, one was added and one was dropped, so the new definition now stands at
    // index 2.
    ASSERT_EQ(resources.ExtResDefCount(), 3) << "the unused definition is gone";
    EXPECT_EQ(Def(study, 0)->GetImpl()->GetResID(), Layout.at("block:q").ID);
    EXPECT_EQ(Def(study, 1)->GetResourceDescription()->GetStatus().GetText(), "Draft");
    // It started with block ID 0, which a reader refuses as a ResID, so the save has to give it a
    // real block.
    EXPECT_GE(Def(study, 2)->GetImpl()->GetResID(), 1) << "a definition without block gets one";
    // An empty description was written into that block although nobody ever asked for one.
    EXPECT_EQ(Def(study, 2)->GetResourceDescription()->GetID(), "");
    EXPECT_THROW(study.GetImpl()->GetBlock(Layout.at("block:u").ID), EInvalidFile) << "its blocks are freed";
}

TEST_F(ExternalResourcesStorageTest, AFailedBlockReservationFailsTheSaveAndKeepsTheChange)
{
    // The limit is the present size of the file, so any growth fails. The status of 20000
    // characters cannot fit into the block M has now, so the save has to reserve more space.
    const std::int64_t size = static_cast<std::int64_t>(ReadWholeFile(File).size());
    // The steps report by returned text, with an empty string for success. The return type is
    // spelled out because the returns mix literals and std::string.
    Testing::RunWithSoftFileSizeLimit(size, [&]() -> std::string {
        TStudy study(File, false);
        TResourceDescriptionPointer manual = Def(study, 1)->GetResourceDescription();
        TMLString status;
        status.SetText(std::string(20000, 'x'));
        manual->SetStatus(status);
        if (study.Save())
            return "the save did not fail";
        // If the mark were cleared by the failed save, the next one would take the description as
        // already written and lose the new status.
        if (!Def(study, 1)->GetImpl()->IsModified())
            return "the definition lost its change";
        Testing::LiftFileSizeLimit();
        // The same study object saves again, which shows that the failure left it usable.
        if (!study.Save())
            return "the second save failed";
        return std::string();
    });
}

TEST_F(ExternalResourcesStorageTest, AFailedDescriptionWriteIsOutOfDiskSpace)
{
    TStudy study(File, false);
    TResourceDescriptionPointer manual = Def(study, 1)->GetResourceDescription();
    TMLString status;
    status.SetText("Final");
    manual->SetStatus(status);
    // Set only after the study is open and the description read, so that the save alone runs into
    // it. Declared after the study, it is also lifted before the study is destroyed.
    Testing::TWriteLimit limit(0);
    // A failed write leaves Save by an exception, whereas the failed reservation above makes it
    // return false.
    EXPECT_THROW(study.Save(), EOutOfDiskSpace);
    EXPECT_TRUE(Def(study, 1)->GetImpl()->IsModified());
}

} // namespace

namespace {

// The dump reads the section as the browser does: a failed read is one error line, and the
// uses read before the failure go before their definitions (once freed after them).
TEST(ExternalResourcesDumpTest, AFailedReadIsAnErrorLineAndFreesInASafeOrder)
{
    Testing::TScratchFolder folder;
    const std::string file = folder / "study.Palvoro";
    // G uses H and R, H uses R, and the top level uses R and G before its last ExtResGroup, which
    // has no DEFREF. By the time the read fails there, uses at every level already count on the
    // definitions.
    Testing::BuildStudyFile(file, R"(section ExternalResources
<ExternalResources><ExtResGroupDefs><ExtResGroupDef DEFID="G"><ExtResGroup DEFREF="H"/><ExtRes DEFREF="R"/></ExtResGroupDef><ExtResGroupDef DEFID="H"><ExtRes DEFREF="R"/></ExtResGroupDef></ExtResGroupDefs><ExtResDefs><ExtResDef DEFID="R" ResID="7" FileID="0"/></ExtResDefs><ExtRes DEFREF="R"/><ExtResGroup DEFREF="G"/><ExtResGroup/></ExternalResources>
end
dataset 1 cases 0
end
)");
    StudyDump::TDumpOptions options;
    options.ExternalResources = true;
    std::ostringstream out;
    StudyDump::DumpStudy(file, options, out);
    // DumpStudy returns normally: the exception becomes a line with its type and message. Only
    // that line is searched for, so other output may surround it.
    EXPECT_NE(out.str().find("error Palvoro::EInvalidFile: ExtResGroup element is missing attribute \"DEFREF\".\n"),
              std::string::npos)
        << out.str();
}

} // namespace
