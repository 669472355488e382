// Random damage to a good study file: whatever byte changes, the checks answer, the open either
// succeeds or raises the model's invalid-file error, and reading what opened never crashes.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/Huffman.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/StudyTesting.h"

using Palvoro::TStudy;

namespace {

// Reads everything the model offers; damage found lazily, undecodable blocks included, is an
// invalid file.
void ReadAll(TStudy& Study)
{
    auto guarded = [](auto&& Step) {
        try {
            Step();
        } catch (const Palvoro::EInvalidFile&) {
        }
    };
    guarded([&] { Study.GetDefaultLang(); });
    guarded([&] { Study.GetDocumentDescription(); });
    guarded([&] { Study.GetStudyDescription(); });
    guarded([&] { Study.GetOtherMaterials(); });
    guarded([&] { Study.GetExternalResources(); });
    guarded([&] { Study.GetVarGroups(); });
    guarded([&] { Study.HasProgramSpecificData(PalvoroImpl::StudyFormat::EmbeddedTemplateID, 0, 0); });
    guarded([&] {
        if (Study.HasProgramSpecificData(PalvoroImpl::StudyFormat::EmbeddedTemplateID, 0, 0))
            Study.GetProgramSpecificData(PalvoroImpl::StudyFormat::EmbeddedTemplateID);
    });
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(i);
        guarded([&] { dataset.GetFileDescription().GetFileName(); });
        guarded([&] { dataset.ContainsVar(1); });
        for (int j = 0; j < dataset.VarCount(); ++j)
            dataset.GetImpl()->GetVarName(j);
    }
}

// "clean", "refused" or "invalid", or the text of what should never happen.
std::string Outcome(const std::string& File)
{
    using Palvoro::TStudy;
    if (!TStudy::IsStudy(File) || !TStudy::ValidateStudyFileSize(File) || TStudy::GetStudyStatus(File) == 2 ||
        !TStudy::CompatibleStudyVersion(File))
        return "refused";
    try {
        TStudy study(File, true);
        ReadAll(study);
        return "clean";
    } catch (const Palvoro::EInvalidFile&) {
        return "invalid";
    } catch (const std::exception& error) {
        return std::string("unexpected ") + Exceptions::DemangledName(typeid(error).name()) + ": " + error.what();
    }
}

TEST(StudyFuzzTest, MutatedStudiesOpenCleanlyOrRaiseInvalidFile)
{
    Testing::TScratchFolder folder;
    const std::string file = folder / "study.Palvoro";
    // Recorded size 0, so that a changed byte is not mostly caught by the size check.
    Testing::BuildStudyFile(file, std::string("recorded-size 0\n") + Testing::GoodStudySource() +
                                      "section VarGroups\n<VarGroups/>\nend\n");
    const std::string good = Testing::ReadWholeFile(file);
    int opened = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = random() % bytes.size();
            // Mostly the headers and index blocks near the start, where each byte matters.
            const std::size_t position = (k == 0 && seed % 2 == 0) ? at % 160 : at;
            bytes[position] = static_cast<char>(random() % 3 == 0 ? bytes[position] ^ (1 << (random() % 8))
                                                                   : static_cast<char>(random()));
        }
        if (seed % 25 == 0)
            bytes.resize(random() % bytes.size());
        Testing::WriteWholeFile(file, bytes);
        std::string outcome;
        const std::string internal = Testing::InternalErrorReport([&] { outcome = Outcome(file); });
        ASSERT_EQ(internal, "") << "seed " << seed;
        ASSERT_TRUE(outcome == "clean" || outcome == "refused" || outcome == "invalid")
            << "seed " << seed << ": " << outcome;
        opened += outcome == "clean";
    }
    // The mutations must leave enough files that open for the readers to be exercised.
    EXPECT_GT(opened, 40);
}

} // namespace
