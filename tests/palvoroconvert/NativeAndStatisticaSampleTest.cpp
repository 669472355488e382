// The sample's follow-up dataset through the entry points of the native set and of Statistica:
// the native set read back by the test reader holds every value study-dump prints (texts and
// dates as codes whose labels give them back); Statistica over the stand-in library sees every
// variable and case, and without a library the user sees the message and no file is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/MessageBoxes.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/JovSystemfilIO.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/DatasetIO.h"
#include "platform/Registry.h"
#include "platform/StaDev.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/NativeReading.h"
#include "tests/jovstatexport/SampleDump.h"
#include "tests/jovstatexport/StatisticaSetting.h"

namespace {

using namespace SampleDump;

constexpr int FollowupID = 2;
// The exports take the dataset's ID, while the dump is read by position counted from 0, so both
// constants must name the same dataset.
constexpr int FollowupIndex = 1;

using Testing::Listing;

std::vector<TDumpVariable> FollowupDump()
{
    const Testing::TRun dump = Testing::RunTool(std::string(PALVORO_STUDY_DUMP) + " --vars --values all '" +
                                                PALVORO_DEMO_STUDY + "'");
    // A failed run does not stop here; callers assert that the result is not empty before they use
    // dump[0].
    EXPECT_EQ(dump.ExitCode, 0);
    return ReadDump(dump.Output, FollowupIndex);
}

// Every message box shown while it lives, as "caption: text".
struct TShownBoxes {
    TShownBoxes()
    {
        // The handler captures this, so the object must stay where it was built until the
        // destructor puts the previous handler back. Answering IdOk lets the export go on without
        // a user.
        Previous = MessageBoxes::SetMessageBoxHandler([this](const std::string& Text, const std::string& Caption,
                                                             std::uint32_t) {
            Shown.push_back(Caption + ": " + Text);
            return MessageBoxes::IdOk;
        });
    }
    ~TShownBoxes() { MessageBoxes::SetMessageBoxHandler(Previous); }
    std::vector<std::string> Shown;
    MessageBoxes::TMessageBoxHandler Previous;
};

// The text a code of a recoded variable stands for, or "" for the type's missing marker.
std::string LabelOf(const Testing::TNativeVariable& Variable, double Code, double Marker)
{
    if (Code == Marker)
        return "";
    for (const Testing::TNativeLabel& label : Variable.Labels)
        if (label.Value == Code)
            return label.Label;
    // A code without a label gives a text that shows up in the failure message, for example "<no
    // label for 3.000000>" for 3, instead of passing as missing.
    return "<no label for " + std::to_string(Code) + ">";
}

} // namespace

TEST(NativeSample, FollowupReadsBackAsStudyDumpPrintsIt)
{
    Testing::TScratchFolder temp, out;
    Palvoro::TStudy study(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
    TShownBoxes boxes;
    ASSERT_TRUE(DatasetIO::ExportJsf96(study, FollowupID, FileUtils::TFileName(out / "followup.txt"),
                                       FileUtils::TFileName(temp / "x")));
    EXPECT_TRUE(boxes.Shown.empty());
    // The name passed in ends in .txt, yet exactly these three files may exist: the extension is
    // replaced, not kept.
    EXPECT_EQ(Listing(out / ""), (std::vector<std::string>{"followup.dkm", "followup.ind", "followup.jsf"}));
    EXPECT_TRUE(Listing(temp / "").empty());

    const std::vector<TDumpVariable> dump = FollowupDump();
    ASSERT_FALSE(dump.empty());
    const Testing::TNativeSet set = Testing::TNativeSet::Read(out / "followup");
    EXPECT_EQ(set.Version, 9600);
    // Stops the test on a mismatch, since the loop below indexes set.Variables by the dump's
    // positions.
    ASSERT_EQ(set.VariableCount, dump.size());
    ASSERT_EQ(set.CaseCount, dump[0].Values.size());
    for (std::size_t v = 0; v < dump.size(); ++v) {
        const TDumpVariable& expected = dump[v];
        const Testing::TNativeVariable& got = set.Variables[v];
        // The cut to 255 counts bytes after the conversion to ANSI, not UTF-8 characters.
        EXPECT_EQ(got.Label, Unicode::UTF8ToAnsi(expected.Label).substr(0, 255)) << expected.Name;
        // The missing marker depends on the column's storage type, so it is converted for each
        // variable before values are compared with it.
        const double marker = JovSystemfil::ConvertValue(Jovstat::GetSysMiss(), got.Type);
        const bool isText = expected.Kind == "fixed" || expected.Kind == "dynamic";
        int wrong = 0;
        // Gives up on a variable after three wrong cases, so one broken column does not flood the
        // output.
        for (std::size_t c = 0; c < expected.Values.size() && wrong < 3; ++c) {
            const std::string& value = expected.Values[c];
            std::string want, read;
            if (isText) {
                want = FileText(value, 255);
                // Types 129 and 130 carry the text itself; a text variable of another type holds
                // codes, and its text comes from the labels.
                read = got.Type == 129 || got.Type == 130
                           ? RightTrimmed(Unicode::AnsiToUTF8(got.TextValues.at(c)))
                           : RightTrimmed(Unicode::AnsiToUTF8(LabelOf(got, got.Values.at(c), marker)));
            } else if (expected.Kind == "date") {
                want = value == "." ? "" : value;
                read = LabelOf(got, got.Values.at(c), marker);
            } else {
                want = value == "." ? "" : Number(value);
                const double number = got.Values.at(c);
                // A marker leaves read empty, which matches only a dump value of ".".
                if (number != marker) {
                    // A float column holds the number as a float does.
                    const double held = got.Type == 4 ? static_cast<double>(static_cast<float>(std::strtod(value.c_str(), nullptr)))
                                                      : std::strtod(value.c_str(), nullptr);
                    // Equal numbers take the expected text, so formatting cannot cause a failure.
                    // A dumped 0.1 in a type 4 column is first narrowed to float, because the
                    // stored value widens to about 0.100000001 and would differ from the double
                    // 0.1.
                    read = number == held ? want : Number(std::to_string(number));
                }
            }
            if (read != want) {
                ++wrong;
                ADD_FAILURE() << expected.Name << " case " << c << ": read \"" << read << "\", dump \"" << want << "\"";
            }
        }
    }
}

#ifdef FAKE_STADEV_PATH
class StatisticaSample : public ::testing::Test {
protected:
    StatisticaSample()
    {
        std::filesystem::create_directory(Folder / "config");
        std::filesystem::create_directory(Folder / "out");
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        setenv("FAKE_STADEV_LOG", (Folder / "calls.log").c_str(), 1);
        unsetenv("FAKE_STADEV_FAIL");
        // Unbinding here and in the destructor keeps a library bound by one test from serving the
        // next. The destructor body runs before the scratch folders are destroyed.
        platform::stadev::Unbind();
    }
    ~StatisticaSample() override
    {
        platform::stadev::Unbind();
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("FAKE_STADEV_LOG");
    }
    void SetLibrary(const std::string& Path) { Testing::SetStatisticaLibrary(Path); }
    bool Export()
    {
        Palvoro::TStudy study(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
        return DatasetIO::ExportStatistica(study, FollowupID, FileUtils::TFileName(Folder / "out/followup.dat"),
                                           FileUtils::TFileName(Temp / "x"));
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> lines;
        // If no log was written the stream fails to open and the result is empty, so callers check
        // that before reading log[0].
        std::ifstream in(Folder / "calls.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    Testing::TScratchFolder Folder, Temp;
};

TEST_F(StatisticaSample, FollowupGivesEveryVariableAndCaseToTheLibrary)
{
    SetLibrary(FAKE_STADEV_PATH);
    TShownBoxes boxes;
    ASSERT_TRUE(Export());
    EXPECT_TRUE(boxes.Shown.empty());
    const std::vector<TDumpVariable> dump = FollowupDump();
    ASSERT_FALSE(dump.empty());
    const std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    // Compares only the part before the first quoted argument: with 5 variables and 20 cases the
    // line must begin "11 5 20".
    EXPECT_EQ(log[0].substr(0, log[0].find(" '")),
              "11 " + std::to_string(dump.size()) + " " + std::to_string(dump[0].Values.size()));
    EXPECT_EQ(log.back(), "12 7");
    std::size_t names = 0, values = 0;
    for (const std::string& line : log) {
        // Each match adds 1; the space after the number keeps "21 " from counting a line that
        // starts with "210".
        names += line.starts_with("21 ");
        values += line.starts_with("34 ");
    }
    EXPECT_EQ(names, dump.size());
    // One line is expected for each cell, so 5 variables with 20 cases need 100.
    EXPECT_EQ(values, dump.size() * dump[0].Values.size());
    EXPECT_EQ(Listing(Folder / "out"), (std::vector<std::string>{"followup.missRecode", "followup.sta"}));
    EXPECT_TRUE(Listing(Temp / "").empty());
}

TEST_F(StatisticaSample, WithoutASettingTheUserIsToldAndNoFileIsMade)
{
    SetLibrary("");
    TShownBoxes boxes;
    EXPECT_FALSE(Export());
    EXPECT_EQ(boxes.Shown, std::vector<std::string>{"Export: " + Testing::NoStatisticaLibraryMessage()});
    EXPECT_TRUE(Listing(Folder / "out").empty());
    EXPECT_TRUE(Listing(Temp / "").empty());
    EXPECT_FALSE(std::filesystem::exists(Folder / "calls.log"));
}
#endif
