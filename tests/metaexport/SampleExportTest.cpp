// The demo study's codebooks and Dublin Core export: structure, golden files, the tool, the
// statistics against study-dump, and failed writes.
#include "tests/metaexport/DDITesting.h"

#include <sys/stat.h>

#include <map>

#include "core/TypeConversion.h"
#include "fileutils/FileUtils.h"
#include "metaexport/DublinCoreExport.h"
#include "study-dump/StatsDump.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/palvoro/StudyTesting.h"
#include "palvoro/container/StudyReadErrors.h"

namespace {

using namespace DDITesting;

// An empty Language leaves the study in the language it opens with. The caller owns the study and
// must keep it alive while it works on it.
std::unique_ptr<Palvoro::TStudy> OpenDemo(const std::string& Language)
{
    auto study = std::make_unique<Palvoro::TStudy>(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
    if (!Language.empty())
        study->SetActiveLang(Language);
    return study;
}

// One string instead of a list lets a test compare with "" and print the faults found when it
// fails.
std::string Faults(const std::vector<std::string>& Faults)
{
    std::string text;
    for (const std::string& fault : Faults)
        text += fault + "\n";
    return text;
}

std::string Quoted(const std::string& Path) { return "'" + Path + "'"; }

TEST(SampleExportTest, CodebooksPassTheStructureCheckInEveryLanguage)
{
    // The active language is set before the codebook is built, so the check covers the texts of
    // both languages.
    for (const std::string language : {"EN", "NO"}) {
        const auto study = OpenDemo(language);
        const auto document = Codebook(*study);
        EXPECT_EQ(Faults(CheckCodebook(*document->GetRootElement())), "") << language;
    }
}

// The other tests take an empty fault list as proof of a sound codebook, which is worth something
// only if the checker does report faults. The bodies here are broken on purpose, and the expected
// text is looked for among whatever faults come back, so a body may give more than one.
TEST(SampleExportTest, TheStructureCheckFindsEachKindOfFault)
{
    const struct {
        std::string Body;
        std::string Fault;
    } cases[] = {
        {"<stdyDscr/><docDscr/><dataDscr/>", "codeBook/docDscr is out of order"},
        {"<docDscr/><docDscr/><stdyDscr/><dataDscr/>", "repeats a single element"},
        {"<docDscr><foo/></docDscr><stdyDscr/><dataDscr/>", "codeBook/docDscr/foo is not a child of docDscr"},
        {"<docDscr/><stdyDscr/><dataDscr><var ID=\"V1\" intrvl=\"x\"/></dataDscr>", "foreign word 'x'"},
        {"<docDscr/><stdyDscr/><dataDscr><var ID=\"V1\"><invalrng/></var></dataDscr>", "empty invalrng"},
        {"<docDscr/><stdyDscr/><dataDscr><var ID=\"V1\"/><var ID=\"V1\"/></dataDscr>", "is a duplicate"},
        {"<docDscr/><stdyDscr/><dataDscr><varGrp ID=\"1\" type=\"section\"/></dataDscr>", "starts with no letter"},
        {"<docDscr/><stdyDscr/><dataDscr><var ID=\"V1\" files=\"F9\"/></dataDscr>", "names no ID: F9"},
        {"<docDscr/><stdyDscr/><dataDscr><varGrp ID=\"g\" type=\"multipleresp\"/></dataDscr>", "foreign word"},
    };
    for (const auto& c : cases) {
        const auto document = ParseText("<codeBook>" + c.Body + "</codeBook>");
        const std::string faults = Faults(CheckCodebook(*document->GetRootElement()));
        EXPECT_NE(faults.find(c.Fault), std::string::npos) << c.Body << "\n" << faults;
    }
}

TEST(SampleExportTest, TheToolWritesTheGoldenFilesWithCRLFLineEnds)
{
    Testing::TScratchFolder folder;
    const std::string tool = PALVORO_STUDY_EXPORT;
    const std::string demo = Quoted(PALVORO_DEMO_STUDY);
    // Golden names both the output file and the file it is compared with. It also chooses the
    // language, as the loop below reads "-NO." from it.
    const struct {
        std::string Arguments;
        std::string Golden;
    } cases[] = {
        {"--ddi", "demo-codebook-EN.xml"},
        {"--lang NO --ddi", "demo-codebook-NO.xml"},
        {"--dc", "demo-dublincore.rdf"},
        {"--dc", "demo-dublincore-NO.rdf"},
        {"--resource 1 --dc", "demo-resource-1.rdf"},
    };
    for (const auto& c : cases) {
        std::string arguments = c.Arguments;
        // The two plain "--dc" rows differ by this step: demo-dublincore-NO.rdf turns "--dc" into
        // "--lang NO --dc". The Norwegian codebook row names its language already and must not get
        // the option twice.
        if (c.Golden.find("-NO.") != std::string::npos && arguments.find("--lang") == std::string::npos)
            arguments = "--lang NO " + arguments;
        const std::string out = folder / c.Golden;
        const Testing::TRun run = Testing::RunTool(tool + " " + demo + " " + arguments + " " + Quoted(out));
        // ASSERT ends the test here, since without an export there is no text to compare.
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        const std::string text = ReadFile(out);
        std::size_t bareLineFeeds = 0;
        // A line feed counts as bare unless a carriage return stands right before it. The test for
        // i == 0 comes first, so text[i - 1] is not read before the start.
        for (std::size_t i = 0; i < text.size(); ++i)
            bareLineFeeds += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        EXPECT_EQ(bareLineFeeds, 0u) << c.Golden;
        // The golden files hold the masked form, so a new golden file must be made from masked
        // text too.
        ExpectGolden(MaskStudyFolder(MaskSoftware(text), PALVORO_DEMO_STUDY), c.Golden);
    }
}

// study-dump's summary figures by variable ID: "valid" and the rest as printed.
std::map<std::string, std::map<std::string, std::string>> DumpedSummaries()
{
    std::ostringstream dump;
    StudyDump::DumpStatistics(PALVORO_DEMO_STUDY, dump);
    std::map<std::string, std::map<std::string, std::string>> summaries;
    std::istringstream lines(dump.str());
    std::string currentID;
    for (std::string line; std::getline(lines, line);) {
        // A line is its first word, the kind, and then name=value words split at the first "=".
        // Words without "=" are passed over, and a blank line has an empty kind that matches
        // neither branch below.
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::map<std::string, std::string> fields;
        for (std::string word; words >> word;)
            if (const std::size_t equals = word.find('='); equals != std::string::npos)
                fields[word.substr(0, equals)] = word.substr(equals + 1);
        // A summary line does not name its variable; it belongs to the last stats line before it.
        // The "V" makes the key equal to the ID attribute of the codebook's var, so variable 12 is
        // found under "V12".
        if (kind == "stats")
            currentID = fields["id"];
        else if (kind == "summary")
            summaries["V" + currentID] = fields;
    }
    return summaries;
}

TEST(SampleExportTest, SummaryStatisticsEqualTheDumpedOnes)
{
    const auto summaries = DumpedSummaries();
    const auto study = OpenDemo("");
    const auto document = Codebook(*study);
    const XML::TElement& data = *document->GetRootElement()->GetElement("dataDscr");
    int compared = 0;
    // dataDscr can hold other children than var, variable groups among them, and these have no
    // summary to compare.
    for (unsigned i = 0; i < data.GetElementCount(); ++i) {
        const XML::TElement& var = *data.GetElement(i);
        if (var.GetName().GetNarrow() != "var")
            continue;
        const std::string id = var.GetAttribute("ID")->GetValue();
        // A var without a dumped summary ends the test here, before at() below would throw.
        ASSERT_EQ(summaries.count(id), 1u) << id;
        const auto& summary = summaries.at(id);
        for (unsigned k = 0; k < var.GetElementCount(); ++k) {
            const XML::TElement& stat = *var.GetElement(k);
            if (stat.GetName().GetNarrow() != "sumStat")
                continue;
            const std::string type = stat.GetAttribute("type")->GetValue();
            // A weighted figure has the same type as its plain twin and differs by the wgtd
            // attribute alone. Type "vald" is thus looked up as "valid", and with the attribute as
            // "weighted-valid".
            const bool weighted = stat.HasAttribute("wgtd");
            static const std::map<std::string, std::string> names = {
                {"vald", "valid"}, {"invd", "invalid"}, {"min", "min"}, {"max", "max"}, {"mean", "mean"},
                {"stdev", "stddev"}};
            std::string field = names.at(type);
            if (weighted)
                field = "weighted-" + field;
            std::string expected = summary.at(field);
            // A date variable's min and max are compared with the dump's own date fields. The
            // search for "-" starts at position 1, so that 1990-07-03 is taken as a date while the
            // minus sign of -5 is not.
            if ((type == "min" || type == "max") && (expected == "." || stat.GetText().find('-', 1) != std::string::npos))
                expected = summary.at(type + "-date");
            else
                expected = DDI::FigureText(TypeConversion::StringToDouble(expected));
            EXPECT_EQ(stat.GetText(), expected) << id << " " << field;
            ++compared;
        }
    }
    // Without a lower limit the test would pass on a codebook that has no sumStat at all.
    EXPECT_GT(compared, 100);
}

// A study with no content still gets the parts that the structure asks for: "study" stands as
// title of both the document and the study and as IDNo, and dataDscr is written though it is
// empty.
TEST(SampleExportTest, AnEmptyStudyGivesASoundCodebook)
{
    TStudyFixture study("");
    const auto document = Codebook(*study);
    EXPECT_EQ(Faults(CheckCodebook(*document->GetRootElement())), "");
    const std::string text = Text(*document->GetRootElement());
    EXPECT_NE(text.find("<docDscr><citation><titlStmt><titl>study</titl></titlStmt>"), std::string::npos) << text;
    EXPECT_NE(text.find("<stdyDscr><citation><titlStmt><titl>study</titl><IDNo>study</IDNo></titlStmt>"), std::string::npos) << text;
    EXPECT_NE(text.find("<dataDscr/></codeBook>"), std::string::npos) << text;
}

TEST(SampleExportTest, TheToolRefusesWhatItCannotDo)
{
    Testing::TScratchFolder folder;
    const std::string tool = PALVORO_STUDY_EXPORT;
    const std::string demo = Quoted(PALVORO_DEMO_STUDY);
    const std::string out = folder / "out.xml";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool runs.
    std::ofstream(out) << "keep";
    // A command line that cannot be read is exit 2, a refused export 1.
    const struct {
        std::string Arguments;
        int ExitCode;
        std::string Message;
    } cases[] = {
        {demo + " --ddi " + Quoted(out), 1, "exists already"},
        {demo + " --lang DE --ddi " + Quoted(folder / "a.xml"), 1, "no language 'DE'"},
        {demo + " --resource 99 --dc " + Quoted(folder / "a.rdf"), 1, "no resource definition 99"},
        {Quoted(folder / "none.Palvoro") + " --ddi " + Quoted(folder / "a.xml"), 1, "does not exist"},
        {demo + " --ddi", 2, "needs the output file"},
        {demo + " --ddi a --dc b", 2, "only one export"},
        {demo + " --bogus x --ddi a", 2, "unknown option '--bogus'"},
        {demo + " --ddi " + Quoted(folder / "missing/a.xml"), 1, "could not be written"},
    };
    for (const auto& c : cases) {
        const Testing::TRun run = Testing::RunTool(tool + " " + c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Arguments << "\n" << run.Output;
        // The message is looked for anywhere in the output, so the wording around it may change
        // without breaking the test.
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Arguments << "\n" << run.Output;
    }
    // A refusal must leave the existing file as it was and make no new one under the name that
    // several cases share.
    EXPECT_EQ(ReadFile(out), "keep");
    EXPECT_FALSE(FileUtils::FileExists(FileUtils::TFileName(folder / "a.xml")));
    // This is the first case's export again, now with --replace, which may follow the output file
    // on the command line.
    const Testing::TRun replaced = Testing::RunTool(tool + " " + demo + " --brief --ddi " + Quoted(out) + " --replace");
    EXPECT_EQ(replaced.ExitCode, 0) << replaced.Output;
    EXPECT_NE(ReadFile(out).find("<codeBook"), std::string::npos);
    const Testing::TRun help = Testing::RunTool(tool + " --help");
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Output.find("--file-id-on-filename"), std::string::npos);
}

TEST(SampleExportTest, AFailedWriteIsAnErrorAndLeavesNoFile)
{
    Testing::TScratchFolder folder;
    const std::string readOnly = folder / "ro";
    ::mkdir(readOnly.c_str(), 0500);
    const auto study = OpenDemo("");
    for (const std::string& target : {readOnly + "/a.xml"}) {
        try {
            DDI::GenerateDDIDoc(*study, "Jovstat", Params(), FileUtils::TFileName(target));
            // Root may write into a folder whatever its mode says, so a run as root that gives no
            // error is not counted as a failure.
            if (::geteuid() != 0)
                ADD_FAILURE() << "no error for " << target;
        } catch (const DDI::EMetaExportError& error) {
            EXPECT_NE(std::string(error.what()).find(target), std::string::npos) << error.what();
            EXPECT_FALSE(FileUtils::FileExists(FileUtils::TFileName(target)));
        }
    }
    // A full disk: no file of any name is left in the folder.
    const std::string full = folder / "full";
    ::mkdir(full.c_str(), 0700);
    // The function reports by its return value: an empty string for success, otherwise what went
    // wrong. The limit of 4096 bytes has to stay below the size of the codebook, or the first
    // export would succeed and give "no error".
    Testing::RunWithFileSizeLimit(4096, [&] {
        const std::string target = full + "/a.xml";
        try {
            DDI::GenerateDDIDoc(*study, "Jovstat", Params(), FileUtils::TFileName(target));
            return std::string("no error");
        } catch (const DDI::EMetaExportError& error) {
            if (std::string(error.what()).find("a.xml") == std::string::npos)
                return std::string("message without the file: ") + error.what();
        }
        // The error is not examined here. An export that wrongly succeeded would leave a.rdf
        // behind, and the look into the folder that follows would report it.
        try {
            DublinCore::ExportDublinCore(*study, FileUtils::TFileName(full + "/a.rdf"));
        } catch (const DDI::EMetaExportError&) {
        }
        return std::filesystem::is_empty(full) ? std::string() : std::string("a file was left");
    });
    // The tool inherits the limit from the shell that starts it. Going over it raises a signal
    // that ends a process by default, so exit code 1 also shows that the tool lives on to report
    // the failure.
    const Testing::TRun run = Testing::RunTool("ulimit -f 4 && " + std::string(PALVORO_STUDY_EXPORT) + " " +
                                               Quoted(PALVORO_DEMO_STUDY) + " --ddi " + Quoted(full + "/b.xml"));
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_TRUE(std::filesystem::is_empty(full));
}

// The sample with a dataset whose variable index is lost: the codebook is refused with the
// study's own reason, no write failure, before any file is made; an older codebook stays. The
// tool says the reason alone.
TEST(SampleExportTest, ADatasetThatLostItsVariableIndexRefusesTheCodebookWithItsReason)
{
    Testing::TScratchFolder folder;
    const std::string damaged = folder / "damaged.Palvoro";
    // The number of variables comes from the copying helper and goes into the expected message, so
    // the test does not depend on the size of the demo dataset.
    const int count = Testing::CopyWithoutVariableIndex(PALVORO_DEMO_STUDY, damaged);
    const std::string reason = "The dataset with ID=1 counts " + std::to_string(count) +
                               " variables, but has no variable index block (block ID 0).";
    // The damaged study still opens; the lost index is met when the codebook is built. Both rounds
    // use this one object, so the second export must be refused with the same reason as the first.
    Palvoro::TStudy study(FileUtils::TFileName(damaged), true);
    // The damaged study lies in another folder, so the listings below show nothing but what an
    // export left.
    const Testing::TScratchFolder out;
    // The round without a file comes first, because the second one leaves its "older" file in the
    // folder.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older file" : "a new file");
        const std::string target = out / "codebook.xml";
        if (older)
            std::ofstream(target) << "older";
        try {
            DDI::GenerateDDIDoc(study, "Jovstat", Params(), FileUtils::TFileName(target));
            ADD_FAILURE() << "no error";
        } catch (const DDI::EMetaExportError& error) {
            ADD_FAILURE() << "a write failure: " << error.what();
        } catch (const std::exception& error) {
            // Write failures have a handler of their own above, so what arrives here is the
            // study's reading error, and its text must be the reason with nothing added.
            EXPECT_TRUE(Palvoro::IsStudyReadError(error));
            EXPECT_EQ(std::string(error.what()), reason);
        }
        EXPECT_EQ(Testing::Listing(out / ""), older ? std::vector<std::string>{"codebook.xml"} : std::vector<std::string>{});
        if (older) {
            EXPECT_EQ(ReadFile(target), "older");
        }
        // With --replace the existing file of the second round is no ground for refusal, so the
        // damaged dataset is what stops the tool. The whole output is compared, which rules out a
        // prefix or a second message.
        const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(damaged) +
                                                   " --replace --ddi " + Quoted(target));
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Output, reason + "\n");
        EXPECT_EQ(Testing::Listing(out / ""), older ? std::vector<std::string>{"codebook.xml"} : std::vector<std::string>{});
    }
}

TEST(SampleExportTest, AFailedReplacingWriteKeepsTheOlderFile)
{
    // Each export into an existing file, under file-size limits (in 1024-byte blocks) too small
    // for it: the older file stays as it was and nothing else is left beside it. Without a limit
    // the new file takes its place.
    const std::string exports[] = {"--ddi", "--brief --ddi", "--dc", "--resource 0 --dc", "--dataset followup --convert"};
    Testing::TScratchFolder folder;
    const std::string out = folder / "out";
    for (const std::string& arguments : exports) {
        // Under 0 blocks not one byte can be written, while 1 and 2 let a write begin and then
        // fail partway, when part of the new file already exists.
        for (const int blocks : {0, 1, 2}) {
            // The text is put back before each limited run, also after the unlimited run of the
            // export before has replaced it.
            std::ofstream(out) << "older";
            const Testing::TRun run = Testing::RunTool("ulimit -f " + std::to_string(blocks) + " && " +
                                                       PALVORO_STUDY_EXPORT + " " + Quoted(PALVORO_DEMO_STUDY) + " " +
                                                       arguments + " " + Quoted(out) + " --replace");
            EXPECT_EQ(run.ExitCode, 1) << arguments << " under " << blocks << "\n" << run.Output;
            EXPECT_EQ(ReadFile(out), "older") << arguments << " under " << blocks;
            // The default iterator {} marks the end, so this counts the entries of the folder. The
            // count of 1 is "out" itself; a temporary file left beside it would make 2.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / ""), {}), 1)
                << arguments << " under " << blocks << " left a file";
        }
        // The limit held for the earlier shells alone. This run shows that the same command line
        // works without it, so the failures above came from the limit and not from the arguments.
        const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(PALVORO_DEMO_STUDY) +
                                                   " " + arguments + " " + Quoted(out) + " --replace");
        EXPECT_EQ(run.ExitCode, 0) << arguments << "\n" << run.Output;
        EXPECT_NE(ReadFile(out), "older") << arguments;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / ""), {}), 1) << arguments;
    }
}

} // namespace
