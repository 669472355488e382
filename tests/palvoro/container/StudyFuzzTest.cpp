// Random damage to a good study file: whatever byte changes, the checks answer, the open either
// succeeds or raises the model's invalid-file error, and reading all that opened, values
// included, raises nothing else and never crashes.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "fuzz/StudyReading.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/StudyTesting.h"

using Palvoro::TStudy;

namespace {

// "clean", "refused" or "invalid", or the text of what should never happen.
std::string Outcome(const std::string& File)
{
    using Palvoro::TStudy;
    if (!TStudy::IsStudy(File) || !TStudy::ValidateStudyFileSize(File) || TStudy::GetStudyStatus(File) == 2 ||
        !TStudy::CompatibleStudyVersion(File))
        return "refused";
    try {
        TStudy study(File, true);
        // Everything the fuzz harnesses read: sections, parts, categories, documentation,
        // extended information and the values of the first and last cases.
        Fuzzing::StudyReading::ReadAll(study);
        return "clean";
    } catch (const Palvoro::EInvalidFile&) {
        return "invalid";
    } catch (const std::exception& error) {
        return std::string("unexpected ") + Exceptions::DemangledName(typeid(error).name()) + ": " + error.what();
    }
}

// A dataset whose variables carry every part the readers decode: values of each kind,
// categories, documentation and extended information.
std::string PartsDataset()
{
    constexpr int Cases = 40;
    auto values = [](const auto& Value) {
        std::string line = "    values";
        for (int i = 0; i < Cases; ++i)
            line += " " + Value(i);
        return line + "\n";
    };
    std::string source = "dataset 30 cases " + std::to_string(Cases) + "\n  file-name survey.dat\n";
    source += "  var 6 numeric region\n    label Region of residence\n    type uint4\n";
    source += values([](int i) { return std::to_string(i % 3 + 1); });
    source += "    categories\n<Categories><Category Value=\"1\" Label=\"North\"/><Category Value=\"2\" "
              "Label=\"South\"/><Category Value=\"11\" Label=\"Coast\" Parent=\"1\"/></Categories>\nend\n";
    source += "    doc\n<VarDoc><LiteralQuestion>Where do you live?</LiteralQuestion><Notes>Asked of all."
              "</Notes></VarDoc>\nend\n";
    source += "    extvarinfo\n<ExtVarInf IsGeographical=\"TRUE\" Rounding=\"0.5\"><ViewParams ValueColWidth=\"8\" "
              "LabelColWidth=\"20\"/></ExtVarInf>\nend\n";
    source += "  var 7 numeric income\n    type double\n";
    source += values([](int i) { return i % 5 == 4 ? std::string(".") : std::to_string(i * 10) + ".5"; });
    source += "  var 8 fixed occ\n    length 3\n";
    source += values([](int i) { return "O" + std::to_string(i % 10); });
    source += "  var 9 dynamic comment\n";
    source += values([](int i) { return i % 4 == 2 ? std::string("\"\"") : "\"note " + std::to_string(i) + "\""; });
    source += "  var 10 date born\n";
    source += values([](int i) { return std::to_string(1950 + i % 50) + "-0" + std::to_string(i % 9 + 1); });
    return source + "end\n";
}

TEST(StudyFuzzTest, MutatedStudiesOpenCleanlyOrRaiseInvalidFile)
{
    Testing::TScratchFolder folder;
    const std::string file = folder / "study.Palvoro";
    // Recorded size 0, so that a changed byte is not mostly caught by the size check.
    Testing::BuildStudyFile(file, std::string("recorded-size 0\n") + Testing::GoodStudySource() + PartsDataset() +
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

// A resource description without its version is damage to the harnesses as it is to the
// browser: reading goes on past it instead of stopping the run.
TEST(StudyFuzzTest, ADescriptionWithoutVersionIsDamageToTheHarnessToo)
{
    Testing::TScratchFolder folder;
    const std::string file = folder / "study.Palvoro";
    Testing::BuildStudyFile(file, std::string(Testing::GoodStudySource()) + R"(block q
<ResourceDescription ID="Q"/>
end
section ExternalResources
<ExternalResources><ExtResDefs><ExtResDef DEFID="Q" ResID="{id:q}" FileID="0" Label="Q"/></ExtResDefs>
<ExtRes DEFREF="Q"/></ExternalResources>
end
)");
    std::string internal;
    EXPECT_NO_THROW(internal = Testing::InternalErrorReport(
                        [&] { Fuzzing::StudyReading::CheckOpenAndRead(FileUtils::TFileName(file)); }));
    EXPECT_EQ(internal, "");
}

} // namespace
