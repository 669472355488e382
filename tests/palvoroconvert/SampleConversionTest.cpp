// Both datasets of the demo study converted in each study language and compared with what the
// study itself says, part by part: the study's dump against the statistics dataset's dump for
// every variable's fields, missing values and categories, the models for values,
// documentation, options, weights, groups and cell notes; the description blocks are golden.
#include <algorithm>
#include <set>
#include <sstream>

#include "core/GroupTypeNames.h"
#include "jovstat-dump/JovstatDump.h"
#include "jovstat/Variable.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "study-dump/StudyDump.h"
#include "tests/palvoroconvert/ConversionTesting.h"

namespace {

using ConversionTesting::Fields;
using ConversionTesting::Lines;
using TFields = std::map<std::string, std::string>;

// DatasetID is what the study looks a dataset up by, DatasetIndex the number its dump prints in
// the dataset field. They differ (1 and 0, 2 and 1 below), so one can't stand in for the other.
// Name and Language also form the name of the golden file.
struct TSample {
    int DatasetID;
    int DatasetIndex;
    const char* Name;
    const char* Language;
};

// SetUp converts the dataset and sorts the lines of both dumps under keys of kind and index, from
// which the tests take their expected and actual values. gtest builds a new fixture for each test,
// so each one works on its own conversion.
class SampleConversionTest : public ::testing::TestWithParam<TSample> {
protected:
    void SetUp() override
    {
        const TSample& sample = GetParam();
        MStudy = std::make_unique<Palvoro::TStudy>(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
        // The language has to be set before ConvertDataset, which is handed the study but no
        // language. For EN the study stays as it opens.
        if (std::string(sample.Language) != "EN")
            MStudy->SetActiveLang(sample.Language);
        MFile = MFolder / "converted.jovs";
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can take
        // the file and both dumps for granted.
        ASSERT_EQ(PalvoroConvert::ConvertDataset(*MStudy, sample.DatasetID, FileUtils::TFileName(MFile),
                                                 ConversionTesting::NewProgress()),
                  PalvoroConvert::TConversionResult::WRITTEN);
        MDataset = std::make_unique<Jovstat::TDataset>(FileUtils::TFileName(MFile), true);
        StudyDump::TDumpOptions options;
        options.Variables = true;
        options.ExtendedInfo = true;
        // The dump opens the study by itself and knows nothing of SetActiveLang above, so it needs
        // the same language or the texts would differ.
        if (std::string(sample.Language) != "EN")
            options.Language = sample.Language;
        std::ostringstream study;
        ASSERT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, study), 0) << study.str();
            for (const std::string& line : Lines(study.str())) {
            TFields fields = Fields(line);
            // A line without a dataset field yields an empty string here, which equals no index,
            // so it is skipped like the lines of the other dataset.
            if (fields["dataset"] != std::to_string(sample.DatasetIndex))
                continue;
            // The dataset's own lines (extinfo, roles, cell notes) go under index -1.
            const bool ofVariable = fields.count("index") && fields["0"] != "cellnote";
            // The key is like "numeric 4" or "extinfo -1". Lines with the same key stay in the
            // order of the dump, which the comparison of missing values by slot depends on.
            MStudyLines[fields["0"] + " " + (ofVariable ? fields["index"] : "-1")].push_back(fields);
        }
        JovstatDump::TDumpOptions jovstat;
        jovstat.Vars = true;
        jovstat.Groups = true;
        std::ostringstream out;
        ASSERT_EQ(JovstatDump::DumpDataset(MFile, jovstat, out), 0) << out.str();
        for (const std::string& line : Lines(out.str())) {
            TFields fields = Fields(line);
            const std::string kind = fields["0"];
            // "var J NAME ...", "label J TEXT", "kind index=J ..."
            const std::string index = fields.count("index")               ? fields["index"]
                                      : kind == "var" || kind == "label" ? fields["1"]
                                                                         : "-1";
            // A label can contain blanks, so it is cut from the whole line. In "label 12 Year of
            // birth" the search from position 6 finds the blank after 12, at position 8, and the
            // text starts at 9.
            if (kind == "label")
                fields["text"] = line.substr(line.find(' ', 6) + 1);
            MJovstatLines[kind + " " + index].push_back(fields);
        }
    }

    Palvoro::TDataset& Source() { return MStudy->GetDataset(GetParam().DatasetID); }
    // For a key no line had, the map adds an empty list and at(0) throws, which gtest reports as a
    // failure of the test. Use StudyLines where a line may be absent.
    const TFields& StudyLine(const std::string& Kind, int Index) { return MStudyLines[Kind + " " + std::to_string(Index)].at(0); }
    const TFields& JovstatLine(const std::string& Kind, int Index)
    {
        return MJovstatLines[Kind + " " + std::to_string(Index)].at(0);
    }
    // Gives the list itself, empty if the dump had no such line. A std::map doesn't move its
    // entries when it grows, so references from earlier lookups stay valid.
    std::vector<TFields>& StudyLines(const std::string& Kind, int Index)
    {
        return MStudyLines[Kind + " " + std::to_string(Index)];
    }
    std::vector<TFields>& JovstatLines(const std::string& Kind, int Index)
    {
        return MJovstatLines[Kind + " " + std::to_string(Index)];
    }
    // Takes a variable's ID, not its index. The converted dataset refers to variables by name, so
    // IDs from the study pass through here before they are compared.
    std::string Name(int ID) { return Source().GetVar(ID).GetName(); }

    // Declared before the datasets and so destroyed after them: the folder outlives the object
    // opened from a file in it.
    Testing::TScratchFolder MFolder;
    std::string MFile;
    std::unique_ptr<Palvoro::TStudy> MStudy;
    std::unique_ptr<Jovstat::TDataset> MDataset;
    std::map<std::string, std::vector<TFields>> MStudyLines;
    std::map<std::string, std::vector<TFields>> MJovstatLines;
};

// A number of either dump: "." and SYSMISS are the system-missing value.
double Number(const std::string& Text)
{
    // Both spellings become the same double, so a missing bound in one dump equals a missing bound
    // in the other. Any other text that doesn't start with a number makes std::stod throw.
    return Text == "." || Text == "SYSMISS" ? Palvoro::GetSysMissing() : std::stod(Text);
}

std::string MissingCode(const std::string& Type)
{
    static const std::map<std::string, std::string> codes = {
        {"none", "0"}, {"discrete", "1"}, {"interval", "2"}, {"greater-equal", "3"}, {"less-equal", "4"}};
    // A type outside the table throws instead of passing as some code.
    return codes.at(Type);
}

std::vector<std::string> Split(const std::string& Text, char Separator)
{
    std::vector<std::string> pieces;
    std::istringstream in(Text);
    // An empty text gives no pieces at all, and a separator at the end adds none: "3,7" and "3,7,"
    // both give two. The loops over ID lists rely on the first to do nothing for an empty list.
    for (std::string piece; std::getline(in, piece, Separator);)
        pieces.push_back(piece);
    return pieces;
}

TEST_P(SampleConversionTest, EveryVariableKeepsItsFieldsMissingValuesAndCategories)
{
    // Fatal, because the loop uses the same index j on both sides.
    ASSERT_EQ(MDataset->GetVariableCount(), Source().VarCount());
    for (int j = 0; j < Source().VarCount(); ++j) {
        const TFields& variable = StudyLine("variable", j);
        const TFields& var = JovstatLine("var", j);
        SCOPED_TRACE(variable.at("name"));
        EXPECT_EQ(var.at("2"), variable.at("name"));
        // The label line may be absent for a variable without a label, so the list is checked
        // before at(0) is reached, and absence counts as an empty label.
        const std::string label = JovstatLines("label", j).empty() ? "" : JovstatLine("label", j).at("text");
        EXPECT_EQ(label, variable.at("label"));
        EXPECT_EQ(var.at("record"), variable.at("rec-seg-no"));
        EXPECT_EQ(var.at("position"), variable.at("start-pos"));
        EXPECT_EQ(var.at("width"), variable.at("width"));
        EXPECT_EQ(var.at("format"), variable.at("display-format"));
        const TFields& kind = JovstatLine("kind", j);
        // The field holds three entries of code and value joined by a colon, such as "1:9". A
        // variable without the field gives an empty list, which the size checks below catch before
        // an entry is read.
        const std::vector<std::string> missing = Split(kind.count("missing") ? kind.at("missing") : "", ',');
        const std::string kindName = variable.at("kind");
        if (kindName == "numeric") {
            const TFields& numeric = StudyLine("numeric", j);
            const std::string level = numeric.at("measure-level");
            // Levels 0, 2 and 3 are expected unchanged and anything else as 1, so a study level of
            // 5 would have to arrive as 1.
            EXPECT_EQ(kind.at("level"), level == "0" || level == "2" || level == "3" ? level : "1");
            // Compared as numbers, since the dumps may write the same value differently, as with
            // "." and SYSMISS.
            EXPECT_EQ(Number(kind.at("min")), Number(numeric.at("min")));
            EXPECT_EQ(Number(kind.at("max")), Number(numeric.at("max")));
            EXPECT_EQ(kind.at("decimals"), numeric.at("decimals") == "2147483647" ? "2147483647" : numeric.at("decimals"));
            EXPECT_EQ(kind.at("implicit"), numeric.at("implicit-decimals"));
            ASSERT_EQ(missing.size(), 3u);
            for (int n = 0; n < 3; ++n) {
                // Slot n is compared with slot n: the conversion has to keep the order of the
                // missing values, not just the set of them.
                const TFields& line = StudyLines("missing", j).at(n);
                // For "1:9" the code is "1" and the value, after the colon, is 9.
                const std::string code = missing[n].substr(0, missing[n].find(':'));
                EXPECT_EQ(code, MissingCode(line.at("type")));
                EXPECT_EQ(Number(missing[n].substr(missing[n].find(':') + 1)), Number(line.at("value")));
            }
        } else if (kindName == "fixed") {
            EXPECT_EQ(kind.at("length"), StudyLine("fixed", j).at("length"));
            ASSERT_EQ(missing.size(), 3u);
            for (int n = 0; n < 3; ++n) {
                const TFields& line = StudyLines("missing", j).at(n);
                // Missing values of strings are compared as text, character by character, with no
                // conversion to numbers.
                EXPECT_EQ(missing[n], MissingCode(line.at("type")) + ":" + line.at("text"));
            }
        } else if (kindName == "date") {
            const TFields& date = StudyLine("date", j);
            // A date without a bound is "-" in one dump and "." in the other, so the first is
            // turned into the second.
            EXPECT_EQ(kind.at("min") == "-" ? "." : kind.at("min"), date.at("min"));
            EXPECT_EQ(kind.at("max") == "-" ? "." : kind.at("max"), date.at("max"));
        } else {
            EXPECT_EQ(kind.at("1"), "dynamic");
        }
        // Parents are set after every category exists, which moves children behind the top
        // level: the same categories, compared by value.
        std::set<std::string> studyCategories, jovstatCategories;
        // One entry joins value, label and parent, so a category that ends up under another parent
        // counts as a different one. The sets ignore the order.
        for (const TFields& c : StudyLines("category", j))
            studyCategories.insert(c.at("value") + "|" + c.at("label") + "|" + c.at("parent"));
        for (const TFields& c : JovstatLines("category", j))
            jovstatCategories.insert(c.at("value") + "|" + c.at("label") + "|" + c.at("parent"));
        EXPECT_EQ(jovstatCategories, studyCategories);
    }
}

TEST_P(SampleConversionTest, EveryValueIsCopiedAsItIs)
{
    Palvoro::TDataset& source = Source();
    ASSERT_EQ(MDataset->GetCaseCount(), source.CaseCount());
    for (int j = 0; j < source.VarCount(); ++j) {
        SCOPED_TRACE(source.GetVarAtIndex(j).GetName());
        // Differences are counted and checked once per variable, so a variable that went wrong
        // gives one failure with its name rather than one for each case.
        int differences = 0;
        for (int i = 0; i < source.CaseCount(); ++i) {
            switch (source.GetVarAtIndex(j).GetType()) {
            case Palvoro::TVariable::NUMERIC: {
                const double a = source.GetNumericVarAtIndex(j).GetData(i);
                const double b = MDataset->GetNumericVariable(j).GetValue(i);
                // There is no tolerance: a copied number must be the very same double.
                differences += a != b;
                break;
            }
            case Palvoro::TVariable::FIXED_STRING:
                differences += source.GetFixedStringVarAtIndex(j).GetData(i) != MDataset->GetFixedStringVariable(j).GetValue(i);
                break;
            case Palvoro::TVariable::DYNAMIC_STRING:
                differences += source.GetDynamicStringVarAtIndex(j).GetData(i) != MDataset->GetDynamicStringVariable(j).GetValue(i);
                break;
            case Palvoro::TVariable::DATE:
                // Dates are compared by the text ToString gives for each.
                differences += source.GetDateVarAtIndex(j).GetData(i).ToString() != MDataset->GetDateVariable(j).GetValue(i).ToString();
                break;
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

TEST_P(SampleConversionTest, DocumentationOptionsAndWeightsOfEachVariable)
{
    Palvoro::TDataset& source = Source();
    for (int j = 0; j < source.VarCount(); ++j) {
        const Palvoro::TVariable& variable = source.GetVarAtIndex(j);
        SCOPED_TRACE(variable.GetName());
        std::map<std::string, std::string> vardoc;
        // The documentation of a variable may be spread over several lines, so their fields are
        // gathered in one map. The line's kind and index are left out, as they are no
        // documentation.
        for (const TFields& line : JovstatLines("vardoc", j))
            for (const auto& [key, value] : line)
                if (key != "0" && key != "index")
                    vardoc[key] = value;
        const Palvoro::TVariableDocumentation& doc = variable.GetDocumentation();
        // On the left is the field's key in the converted dataset's dump, on the right the study's
        // text for it.
        const std::pair<const char*, std::string> texts[] = {
            {"Imputation", doc.GetImputation()}, {"Security", doc.GetSecurity()},
            {"RespUnit", doc.GetResponseUnit()}, {"AnlysUnit", doc.GetAnalysisUnit()},
            {"PreQuest", doc.GetPreQuestion()}, {"LitQuest", doc.GetLiteralQuestion()},
            {"PostQuest", doc.GetPostQuestion()}, {"IntrvInstr", doc.GetInterviewerInstructions()},
            {"UndocCodes", doc.GetUndocumentedCodes()}, {"TotalResp", doc.GetTotalResponses()},
            {"Text", doc.GetText()}, {"CodingInstr", doc.GetCodingInstructions()},
            {"Universe", doc.GetUniverse().GetText().GetText()}, {"StdCatsDate", doc.GetStdCategoriesDate().ToString()}};
        // A field that is absent from the dump counts as empty, so the conversion may leave out
        // empty texts.
        for (const auto& [field, text] : texts)
            EXPECT_EQ(vardoc.count(field) ? vardoc[field] : "", text) << field;
        const std::string notes = doc.GetNotes().GetText();
        // Only the beginning has to match, so the converted notes may go on after the study's own
        // text: "abc" in the study accepts "abc def".
        EXPECT_EQ(vardoc.count("Notes") ? vardoc["Notes"].substr(0, notes.size()) : "", notes);

        const TFields& info = JovstatLine("extvarinfo", j);
        EXPECT_EQ(info.at("valuewidth"), std::to_string(variable.GetValueColWidth()));
        EXPECT_EQ(info.at("labelwidth"), std::to_string(variable.GetLabelColWidth()));
        EXPECT_EQ(info.at("timedimension"), variable.IsTemporal() ? "true" : "false");
        std::string weights;
        // The study holds weights as IDs. The names are joined by blanks in the study's order, so
        // the order is compared too.
        for (const int id : variable.GetWeighting())
            weights += (weights.empty() ? "" : " ") + Name(id);
        EXPECT_EQ(info.at("weights"), weights);
        const Palvoro::TStatisticsOptions& options = variable.GetStatisticsOptions();
        const TFields& stat = JovstatLine("statoptions", j);
        auto flag = [](bool Value) { return std::string(Value ? "true" : "false"); };
        EXPECT_EQ(stat.at("weighted"), flag(options.GetWeighted()));
        EXPECT_EQ(stat.at("frequencies"), flag(options.GetFrequencies()));
        EXPECT_EQ(stat.at("missingatend"), flag(options.GetMissingAtEnd()));
        EXPECT_EQ(stat.at("mean"), flag(options.GetMean()));
        EXPECT_EQ(stat.at("stddevweighted"), flag(options.GetStdDevWeighted()));
        // Indexed by the value of GetSorting, so the order must follow that enumeration: a value
        // of 2 expects LABEL_ASCENDING.
        static const char* const sortings[] = {"VALUE_ASCENDING", "VALUE_DESCENDING", "LABEL_ASCENDING",
                                               "LABEL_DESCENDING", "N_ASCENDING", "N_DESCENDING",
                                               "WN_ASCENDING", "WN_DESCENDING"};
        EXPECT_EQ(stat.at("sorting"), sortings[options.GetSorting()]);
    }
}

TEST_P(SampleConversionTest, WeightsMapGroupsAndCellNotesReferToNamesOfThisDataset)
{
    const TFields& extinfo = StudyLine("extinfo", -1);
    std::string weights;
    // The IDs become names joined by commas. Without weights the expected text is empty, but the
    // datasetweights line must still be there.
    for (const std::string& id : Split(extinfo.at("weights"), ','))
        weights += (weights.empty() ? "" : ",") + Name(std::stoi(id));
    EXPECT_EQ(JovstatLine("datasetweights", -1).at("vars"), weights);
    // Only a numeric map variable can be kept; the persons map on a county code is dropped.
    const int map = std::stoi(extinfo.at("map"));
    // The test for a positive ID comes first, so GetVar isn't called when the study names no map
    // variable.
    const bool numericMap = map > 0 && Source().GetVar(map).GetType() == Palvoro::TVariable::NUMERIC;
    EXPECT_EQ(JovstatLine("datasetinfo", -1).at("map"), numericMap ? Name(map) : "");

    // Every definition, with the members of this dataset only (LINKING holds both keys).
    const Palvoro::TVarGroups& groups = MStudy->GetVarGroups();
    std::vector<TFields>& defs = JovstatLines("groupdef", -1);
    // Fatal, because definition i of the study is compared with line i of the dump, which also
    // fixes their order.
    ASSERT_EQ(int(defs.size()), groups.VarGroupDefCount());
    for (int i = 0; i < groups.VarGroupDefCount(); ++i) {
        const Palvoro::TVarGroupDef& def = groups.GetVarGroupDef(i);
        SCOPED_TRACE(def.GetID());
        EXPECT_EQ(defs[i].at("id"), def.GetID());
        EXPECT_EQ(defs[i].at("type"), Utils::GroupTypeName(def.GetType()));
        std::string vars, subgroups;
        // Groups belong to the whole study, so a definition can name variables of the other
        // dataset. ContainsVar has to come before Name, which looks the ID up in this dataset.
        for (int k = 0; k < def.VarCount(); ++k)
            if (Source().ContainsVar(def.GetVar(k)))
                vars += (vars.empty() ? "" : ",") + Name(def.GetVar(k));
        // Subgroups aren't filtered: each is expected, even one with no variable of this dataset.
        for (int k = 0; k < def.VarGroupCount(); ++k)
            subgroups += (subgroups.empty() ? "" : ",") + def.GetVarGroup(k).GetDef().GetID();
        EXPECT_EQ(defs[i].at("vars"), vars);
        EXPECT_EQ(defs[i].at("subgroups"), subgroups);
    }
    std::string top, converted;
    // The IDs are joined in order, so a missing, additional or moved top group shows up in the
    // same comparison.
    for (int i = 0; i < groups.VarGroupCount(); ++i)
        top += groups.GetVarGroup(i).GetDef().GetID() + " ";
    for (const TFields& line : JovstatLines("group", -1))
        converted += line.at("1") + " ";
    EXPECT_EQ(converted, top);

    // The cell notes in the study language, dimensions and measures by name.
    std::string studyNotes, jovstatNotes;
    for (const TFields& note : StudyLines("cellnote", -1)) {
        // Notes the study marks as not valid are expected to be absent from the converted dataset.
        if (note.at("valid") != "1")
            continue;
        studyNotes += note.at("text") + "\n";
        for (const std::string& dimension : Split(note.at("dimensions"), ',')) {
            // For a piece such as "12:1|2" the values are "1|2", while std::stoi below stops at
            // the colon and reads the ID 12.
            const std::string values = dimension.substr(dimension.find(':') + 1);
            studyNotes += " " + Name(std::stoi(dimension)) + " " + values + "\n";
        }
        for (const std::string& measure : Split(note.at("measures"), ','))
            studyNotes += " " + Name(std::stoi(measure)) + "\n";
    }
    std::ostringstream out;
    // Dumped again because the order of lines matters here: a dimension or measure belongs to the
    // note above it, and the map from SetUp, sorted by kind, no longer shows which one that is.
    JovstatDump::DumpDataset(MFile, {}, out);
    for (const std::string& line : Lines(out.str())) {
        // In "note 12 Revised" the search from position 5 finds the blank after 12, so the text
        // keeps the blanks of its own.
        if (line.rfind("note ", 0) == 0)
            jovstatNotes += line.substr(line.find(' ', 5) + 1) + "\n";
        else if (line.rfind("dimension ", 0) == 0 || line.rfind("measure ", 0) == 0) {
            // Word 1 is passed over, word 2 is the name and the rest are values, joined as the
            // study dump joins them: "dimension 0 AGE 1 2" becomes " AGE 1|2". A measure ends with
            // its name.
            std::vector<std::string> words = Split(line, ' ');
            std::string rest = " " + words[2];
            for (std::size_t k = 3; k < words.size(); ++k)
                rest += (k == 3 ? " " : "|") + words[k];
            jovstatNotes += rest + "\n";
        }
    }
    // Two empty texts would be equal, so this makes sure that the study had notes to compare.
    EXPECT_FALSE(studyNotes.empty());
    EXPECT_EQ(jovstatNotes, studyNotes);
}

TEST_P(SampleConversionTest, TheDescriptionBlocksAreTheGoldenOnes)
{
    JovstatDump::TDumpOptions options;
    options.Elements = true;
    std::ostringstream out;
    ASSERT_EQ(JovstatDump::DumpDataset(MFile, options, out), 0);
    std::string blocks;
    for (const std::string& line : Lines(out.str()))
        for (const char* part : {"docdesc", "studydesc", "filedesc", "othermaterials"})
            if (line.rfind(std::string("element ") + part + " ", 0) == 0)
                blocks += line + "\n";
    // For the first sample the file is "persons-EN.txt".
    ConversionTesting::ExpectGolden(blocks, std::string(GetParam().Name) + "-" + GetParam().Language + ".txt");
}

INSTANTIATE_TEST_SUITE_P(Demo, SampleConversionTest,
                         ::testing::Values(TSample{1, 0, "persons", "EN"}, TSample{1, 0, "persons", "NO"},
                                           TSample{2, 1, "followup", "EN"}, TSample{2, 1, "followup", "NO"}),
                         [](const ::testing::TestParamInfo<TSample>& Info) {
                             // gtest allows only letters, digits and underscores in these names
                             // and wants them unique, hence "persons_EN" with an underscore where
                             // the golden file has a hyphen.
                             return std::string(Info.param.Name) + "_" + Info.param.Language;
                         });

} // namespace
