// The study root: its sections read on first use, the dataset index, the program-specific data
// and the study languages.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/Huffman.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"
#include "palvoro/extinfo/impl/ExtendedStudyInfo.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/StudyTesting.h"
#include "xml/Element.h"

using namespace PalvoroImpl::StudyFormat;
using Palvoro::EInvalidFile;
using Palvoro::TStudy;
using Testing::LE;
using Testing::MessageOf;
using Testing::Poke;
using Testing::SecondHeaderField;

namespace {

// Builds study files from source text, opens them and checks what the study root reads, when it
// reads it and how it reports damage. Many tests patch bytes at positions taken from the builder's
// layout and then open the file again, so each patch must come before the open or access that
// should notice it. The dataset index is checked on opening, while sections and program-specific
// data are read at their first access. Damage in the file raises EInvalidFile, whereas a wrong
// argument from the caller is an internal error. This helper turns an element into one string, so
// that whole sections can be compared at once.
std::string Compact(const XML::TElement* Element)
{
    std::ostringstream text;
    Element->Write(text, "", true, false);
    return text.str();
}

class StudyRootTest : public ::testing::Test {
protected:
    // Every call writes to the same path. The returned layout gives the position and ID of named
    // blocks, such as "section:DocDesc", so tests need not hard-code where the builder put them.
    StudyBuilder::TStudyLayout Build(const std::string& Source = Testing::GoodStudySource())
    {
        return Testing::BuildStudyFile(File, Source);
    }

    Testing::TScratchFolder Folder;
    std::string File = Folder / "study.Palvoro";
};

TEST_F(StudyRootTest, SectionsComeBackAsStored)
{
    Build();
    TStudy study(File, true);
    EXPECT_EQ(Compact(study.GetDocumentDescription().GetImpl()->GetElement()),
              "<DocDesc><Title>Household survey 2024</Title><Producer>Statistics office</Producer></DocDesc>");
    EXPECT_EQ(Compact(study.GetStudyDescription().GetImpl()->GetElement()),
              "<StudyDesc><Abstract>Living conditions of households.</Abstract></StudyDesc>");
    EXPECT_EQ(Compact(study.GetOtherMaterials().GetImpl()->GetElement()),
              "<OtherMaterials><Material>Questionnaire</Material></OtherMaterials>");
    EXPECT_EQ(Compact(study.GetExternalResources().GetImpl()->GetElement()),
              "<ExternalResources><ExtResGroupDefs><ExtResGroupDef DEFID=\"ERG1\"><Description Label=\"Reports\"/>"
              "</ExtResGroupDef></ExtResGroupDefs><ExtResGroup DEFREF=\"ERG1\"/></ExternalResources>");
}

TEST_F(StudyRootTest, SectionsWithoutBlocksAreEmpty)
{
    Build("dataset 1 cases 0\nend\n");
    TStudy study(File, true);
    // A section without a block still yields an object, but its element is null, so callers must
    // test for that before using it.
    EXPECT_EQ(study.GetDocumentDescription().GetImpl()->GetElement(), nullptr);
    EXPECT_EQ(study.GetExternalResources().GetImpl()->GetElement(), nullptr);
    EXPECT_EQ(study.GetDefaultLang(), "EN");
    // The default language is not counted in the list, yet ContainsLang accepts it, in either case
    // of letters, and accepts the empty code as well.
    EXPECT_EQ(study.LangCount(), 0);
    EXPECT_TRUE(study.ContainsLang(""));
    EXPECT_TRUE(study.ContainsLang("en"));
    EXPECT_FALSE(study.ContainsLang("DE"));
    EXPECT_TRUE(study.IsDefaultLanguage());
}

TEST_F(StudyRootTest, SectionIsReadOnceAndNeverAgain)
{
    const StudyBuilder::TStudyLayout layout = Build();
    TStudy study(File, true);
    const Palvoro::TDocumentDescription* first = &study.GetDocumentDescription();
    // Damage the block behind the study's back: a second access must not read it.
    Poke(File, layout.at("section:DocDesc").Position, std::string(8, '\xFF'));
    // Comparing addresses shows that the same object is handed out again. A second read would run
    // into the overwritten bytes and raise instead.
    EXPECT_EQ(&study.GetDocumentDescription(), first);
    EXPECT_TRUE(study.GetImpl()->IsDocumentDescriptionLoaded());
    EXPECT_FALSE(study.GetImpl()->IsStudyDescriptionLoaded());
}

TEST_F(StudyRootTest, DamagedSectionBlocks)
{
    // Each section is broken at a different stage: mismatched tags fail in the parser, a wrong
    // root element fails after parsing, the raw bytes fail in decompression, and a three-letter
    // code fails when the languages are checked.
    const StudyBuilder::TStudyLayout layout =
        Build("section DocDesc text\n<?xml version='1.0'?><DocDesc><Title></DocDesc>\nend\n"
              "section StudyDesc\n<Other/>\nend\n"
              "section OtherMaterials hex 00 00 00 01 02\n"
              "section ExtStudyInfo\n<ExtStudyInfo><Languages Default=\"ENG\"/></ExtStudyInfo>\nend\n");
    // Opening succeeds in spite of the four damaged sections, because none of them is read until
    // it is asked for.
    TStudy study(File, true);
    const std::string id = std::to_string(layout.at("section:DocDesc").ID);
    const std::string parse = MessageOf<EInvalidFile>([&] { study.GetDocumentDescription(); });
    // Finding the text at position 0 makes this a prefix test, which leaves the column number
    // open.
    EXPECT_EQ(parse.rfind("Failed parsing XML structure for ID=" + id + ". Parsing failed at line 1 column ", 0), 0u)
        << parse;
    // A failed load leaves nothing behind: the next access fails the same way.
    EXPECT_EQ(MessageOf<EInvalidFile>([&] { study.GetDocumentDescription(); }), parse);
    EXPECT_EQ(MessageOf<EInvalidFile>([&] { study.GetStudyDescription(); }),
              "Expected 'StudyDesc' element, got 'Other' element.");
    EXPECT_EQ(MessageOf<EInvalidFile>([&] { study.GetOtherMaterials(); }).rfind("Failed decompressing XML structure for ID=", 0), 0u);
    EXPECT_EQ(MessageOf<EInvalidFile>([&] { study.GetDefaultLang(); }), "'ENG' is an invalid language code.");
}

TEST_F(StudyRootTest, BlockIdentifiersTheTableDoesNotHold)
{
    Build();
    // A bad section identifier does not stop the study from opening; it is noticed at the first
    // access to that section.
    Poke(File, SecondHeaderField(DocumentDescriptionIDOffset), LE(999, 4));
    {
        TStudy study(File, true);
        EXPECT_EQ(MessageOf<EInvalidFile>([&] { study.GetDocumentDescription(); }),
                  "The Study \"" + File + "\" is corrupt. It has no block with ID=999.");
    }
    // The top bit is set, so the stored value is negative when read as a signed 32-bit number.
    Poke(File, SecondHeaderField(DatasetIndexIDOffset), LE(0x80000000u + 5, 4));
    {
        // A negative identifier is no block at all: the study has no datasets.
        TStudy study(File, true);
        EXPECT_EQ(study.DatasetCount(), 0);
    }
    Poke(File, SecondHeaderField(DatasetIndexIDOffset), LE(77, 4));
    // Unlike a section, the dataset index is looked up while the study opens, so here the
    // constructor itself raises.
    EXPECT_EQ(MessageOf<EInvalidFile>([&] { TStudy study(File, true); }),
              "The Study \"" + File + "\" is corrupt. It has no block with ID=77.");
}

TEST_F(StudyRootTest, DatasetIndex)
{
    Build();
    {
        TStudy study(File, true);
        ASSERT_EQ(study.DatasetCount(), 2);
        EXPECT_EQ(study.GetDatasetAtIndex(1).GetID(), 20);
        // Looking up by ID and by position must lead to the same object, not to two copies that
        // could drift apart.
        EXPECT_EQ(&study.GetDataset(20), &study.GetDatasetAtIndex(1));
        EXPECT_EQ(study.GetImpl()->GetDatasetIndex(10), 0);
        EXPECT_TRUE(study.ContainsDataset(10));
        EXPECT_FALSE(study.ContainsDataset(30));
        EXPECT_TRUE(study.ContainsVar(5));
        EXPECT_FALSE(study.ContainsVar(6));
        // Asking for a dataset that is not there is the caller's mistake, not damage to the file,
        // so it is an internal error. ContainsDataset is the way to ask first.
        EXPECT_EQ(Testing::InternalErrorText([&] { study.GetDataset(30); }),
                  "There does not exist a indexed dataset with ID=30.");
        EXPECT_EQ(Testing::InternalErrorText([&] { study.GetDatasetAtIndex(2); }), "Dataset index(2) out of bounds.");
    }
    const std::string good = Testing::ReadWholeFile(File);
    // Two entries of 30 bytes need a block of 60: any other entry size does not fit it.
    for (const int size : {29, 31}) {
        // Each size starts from the undamaged file. Two entries then come to 58 or 62 bytes, and
        // neither equals the block's 60.
        Testing::WriteWholeFile(File, good);
        Poke(File, SecondHeaderField(DatasetEntrySizeOffset), LE(static_cast<std::uint64_t>(size), 2));
        EXPECT_EQ(MessageOf<EInvalidFile>([&] { TStudy study(File, true); }),
                  "Dataset indices are corrupted. Estimated block size is differnt from actual size.")
            << size;
    }
    // Without an index block there are no datasets, whatever the count says.
    Testing::WriteWholeFile(File, good);
    // The header still counts two datasets, but identifier 0 means that there is no block, and
    // that takes precedence.
    Poke(File, SecondHeaderField(DatasetIndexIDOffset), LE(0, 4));
    TStudy study(File, true);
    EXPECT_EQ(study.DatasetCount(), 0);
}

TEST_F(StudyRootTest, ShortEntriesAreHeldPaddedAndWrittenBackInTheirOwnStride)
{
    // Entries of 26 bytes are 4 short of the 30 held in memory. Two of them make a block of 52
    // bytes, with the second starting at byte 26.
    const StudyBuilder::TStudyLayout layout = Build("dataset-entry-size 26\n"
                                                    "dataset 1 cases 3\n  var 1 numeric a\nend\n"
                                                    "dataset 2 cases 4\n  var 2 numeric b\nend\n");
    const std::string before = Testing::ReadWholeFile(File);
    {
        TStudy study(File, false);
        PalvoroImpl::TStudyImpl& root = *study.GetImpl();
        // An assertion, because the reads and writes at offset 26 below rely on the buffer having
        // been padded to 30 bytes.
        ASSERT_EQ(root.GetDatasetIndexBuffer(0).GetSize(), 30);
        EXPECT_EQ(root.GetDatasetIndexBuffer(0).Read_uint32(26), 0u);
        // The value 4 comes from the second entry, so it is right only if the reader steps by the
        // stored 26 bytes and not by 30.
        EXPECT_EQ(study.GetDatasetAtIndex(1).CaseCount(), 4);
        root.GetDatasetIndexBuffer(0).Write_uint32(CaseCountOffset, 2);
        // Marks the padding, which has no place in the file. Were all 30 bytes saved, these four
        // would land on bytes 26 to 29 of the block and destroy the start of the second entry.
        root.GetDatasetIndexBuffer(0).Write_uint32(26, 0xFFFFFFFF);
        root.SaveDatasetIndexBuffer(0);
    }
    const std::string after = Testing::ReadWholeFile(File);
    const std::int64_t index = layout.at("dataset-index").Position;
    EXPECT_EQ(after.substr(index + CaseCountOffset, 4), LE(2, 4));
    // The second entry starts at byte 26 of the block and is untouched.
    EXPECT_EQ(after.substr(index + 26, 26), before.substr(index + 26, 26));
    TStudy study(File, true);
    EXPECT_EQ(study.GetDatasetAtIndex(0).CaseCount(), 2);
    EXPECT_EQ(study.GetDatasetAtIndex(1).GetID(), 2);
}

TEST_F(StudyRootTest, ProgramSpecificData)
{
    const StudyBuilder::TStudyLayout layout = Build();
    {
        TStudy study(File, true);
        // Zero for both versions leaves them out of the question: a reader version of 0 would
        // otherwise fall below the lowest reader, 3.
        EXPECT_TRUE(study.HasProgramSpecificData(EmbeddedTemplateID, 0, 0));
        EXPECT_FALSE(study.HasProgramSpecificData(EmbeddedResDescTemplateID, 0, 0));
        // Data version 5, lowest reader 3.
        EXPECT_FALSE(study.HasProgramSpecificData(EmbeddedTemplateID, 9, 6));
        // The second argument is the reader's version and the third the lowest data version it
        // needs. Here 3 reaches the lowest reader 3 and 5 meets 5; above, data version 5 falls
        // short of 6, and below, reader 2 falls short of 3.
        EXPECT_TRUE(study.HasProgramSpecificData(EmbeddedTemplateID, 3, 5));
        EXPECT_FALSE(study.HasProgramSpecificData(EmbeddedTemplateID, 2, 5));
        const Memory::TShared<FileUtils::TDataBuffer> data = study.GetProgramSpecificData(EmbeddedTemplateID);
        EXPECT_EQ(data->ReadCStr(0, data->GetSize()), "<Template Name=\"Survey\"/>");
        EXPECT_EQ(Testing::InternalErrorText([&] { study.GetProgramSpecificData("NONE"); }),
                  "There is no PSD with ID='NONE'.");
    }
    // Two entries of one identifier: the later one wins.
    const std::int64_t index = layout.at("psd-index").Position;
    // Skips the count and the first entry to overwrite the identifier of the second. The zero byte
    // ends the name, so nothing of the old one is read after it.
    Poke(File, index + PSDCountSize + PSDEntrySize, std::string(EmbeddedTemplateID) + '\0');
    {
        TStudy study(File, true);
        // Four bytes is the size of the second entry's data, not of the template text returned
        // earlier.
        EXPECT_EQ(study.GetProgramSpecificData(EmbeddedTemplateID)->GetSize(), 4);
        EXPECT_FALSE(study.HasProgramSpecificData("OTHER_PROGRAM", 0, 0));
    }
    // The count now claims three entries in a block that holds two. The study still opens, and
    // each of the two attempts raises, so a failed read does not leave a half-filled index for the
    // next call.
    Poke(File, index, LE(3, 2));
    TStudy study(File, true);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(MessageOf<EInvalidFile>([&] { study.HasProgramSpecificData("X", 0, 0); }),
                  "PSD indices are corrupted. Estimated block size is differnt from actual size.");
}

TEST_F(StudyRootTest, EmptyProgramSpecificDataIndex)
{
    Build("psd-index empty\n");
    TStudy study(File, true);
    // An empty index is not damage: the answer is simply no.
    EXPECT_FALSE(study.HasProgramSpecificData(EmbeddedTemplateID, 0, 0));
}

TEST_F(StudyRootTest, StudyLanguages)
{
    Build();
    TStudy study(File, true);
    EXPECT_EQ(study.GetDefaultLang(), "EN");
    // The file lists NO, then DE: the list holds them the other way round.
    ASSERT_EQ(study.LangCount(), 2);
    EXPECT_EQ(study.GetLang(0), "DE");
    EXPECT_EQ(study.GetLang(1), "NO");
    EXPECT_EQ(study.GetLanguage(), "");
    // Codes match whatever the case of their letters, so "en" selects the default EN even though
    // EN is not in the list.
    study.SetActiveLang("en");
    EXPECT_TRUE(study.IsDefaultLanguage());
    study.SetActiveLang("no");
    EXPECT_FALSE(study.IsDefaultLanguage());
    // The active language is returned as the caller spelled it, not as the file stores it.
    EXPECT_EQ(study.GetLanguage(), "no");
    EXPECT_EQ(Testing::InternalErrorText([&] { study.SetActiveLang("FR"); }), "Language 'FR' doesn't exist.");
    EXPECT_EQ(Testing::InternalErrorText([&] { study.GetLang(2); }), "Index(2) out of bounds.");
    // The element follows the held list, so DE comes before NO here as well, the reverse of the
    // file.
    EXPECT_EQ(Compact(study.GetImpl()->GetExtendedStudyInfo().GetElement()),
              "<ExtStudyInfo><Languages Default=\"EN\"><Lang Code=\"DE\"/><Lang Code=\"NO\"/></Languages></ExtStudyInfo>");
}

TEST_F(StudyRootTest, ExtendedStudyInfoReader)
{
    // One stored section and what reading it must give.
    struct TCase {
        const char* Element;
        // Holds either the element written back as text or the message of the EInvalidFile raised,
        // so good and bad input share one table.
        const char* Outcome;
    };
    // The first two cases show that elements the reader does not know, Note and Keep, are kept,
    // and that Languages moves behind the other children when the file has it first. The rest each
    // break one rule: a missing attribute, a bad code, a wrong root or a second Languages element.
    const TCase cases[] = {
        {"<ExtStudyInfo><Note/><Languages Default=\"NO\"><Keep/><Lang Code=\"EN\"/></Languages></ExtStudyInfo>",
         "<ExtStudyInfo><Note/><Languages Default=\"NO\"><Keep/><Lang Code=\"EN\"/></Languages></ExtStudyInfo>"},
        {"<ExtStudyInfo><Languages Default=\"NO\"/><Note/></ExtStudyInfo>",
         "<ExtStudyInfo><Note/><Languages Default=\"NO\"/></ExtStudyInfo>"},
        {"<ExtStudyInfo><Languages/></ExtStudyInfo>", "Languages element is missing Default attribute."},
        {"<ExtStudyInfo><Languages Default=\"EN\"><Lang/></Languages></ExtStudyInfo>",
         "Lang element is missing Code attribute."},
        {"<ExtStudyInfo><Languages Default=\"EN\"><Lang Code=\"N\"/></Languages></ExtStudyInfo>",
         "'N' is an invalid language code."},
        {"<Languages Default=\"EN\"/>", "Expected 'ExtStudyInfo' element, got 'Languages' element."},
        {"<ExtStudyInfo><Languages Default=\"EN\"/><Languages Default=\"DE\"/></ExtStudyInfo>",
         "ExtStudyInfo element has more than one Languages element."},
    };
    for (const TCase& c : cases) {
        Build(std::string("section ExtStudyInfo\n") + c.Element + "\nend\n");
        TStudy study(File, true);
        std::string outcome;
        try {
            outcome = Compact(study.GetImpl()->GetExtendedStudyInfo().GetElement());
        } catch (const EInvalidFile& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.Outcome) << c.Element;
    }
}

} // namespace
