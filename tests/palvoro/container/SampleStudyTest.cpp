// The sample study the build makes from data/samples/demo: opened read-only, every value of
// every variable is the value of its source, and every stored part reads.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/Unicode.h"
#include "core/Vector.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/impl/CategoriesImpl.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "study-builder/StudyFolder.h"
#include "study-dump/StudyDump.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Attribute.h"
#include "xml/CompressedXML.h"

using Palvoro::TStudy;

namespace {

// The source folder is parsed once for the suite and only read after that. Each test opens the
// built study itself, read-only, and the tests that save do so on a scratch copy, so no test
// depends on what another one did.
class SampleStudyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held through a static pointer because gtest makes a new fixture object for each test. It
        // may be used only between SetUpTestSuite and TearDownTestSuite, and stays null if reading
        // the folder throws.
        Source = new StudyBuilder::TStudyFolder(StudyBuilder::ReadStudyFolder(PALVORO_DEMO_SOURCE, PALVORO_DEMO_DATA));
    }
    static void TearDownTestSuite()
    {
        delete Source;
        Source = nullptr;
    }

    static StudyBuilder::TStudyFolder* Source;
};

StudyBuilder::TStudyFolder* SampleStudyTest::Source = nullptr;

TEST_F(SampleStudyTest, EveryValueOfEveryVariableIsTheValueOfItsSource)
{
    // Stops with the outcome's text in the message before the constructor below has to open the
    // same file.
    ASSERT_EQ(Testing::OpenOutcome(PALVORO_DEMO_STUDY), "OK");
    TStudy study(PALVORO_DEMO_STUDY, true);
    // An assertion rather than an expectation, since the count bounds the index into
    // Source->Datasets; a surplus dataset would otherwise read past the end. The variable count
    // below is asserted for the same reason.
    ASSERT_EQ(study.DatasetCount(), static_cast<int>(Source->Datasets.size()));
    for (int d = 0; d < study.DatasetCount(); ++d) {
        const StudyBuilder::TFolderDataset& expected = Source->Datasets[static_cast<std::size_t>(d)];
        Palvoro::TDataset& dataset = study.GetDatasetAtIndex(d);
        ASSERT_EQ(dataset.GetID(), expected.ID);
        ASSERT_EQ(dataset.CaseCount(), expected.Cases);
        ASSERT_EQ(dataset.VarCount(), static_cast<int>(expected.Variables.size()));
        EXPECT_EQ(dataset.GetFileDescription().GetFileName(), expected.Name);
        std::filesystem::path data = std::filesystem::path(PALVORO_DEMO_DATA) / expected.Data;
        // The data file may lie in either folder: the data folder is tried first, the source
        // folder is the fallback. The row count assertion prints the path that was used.
        if (!std::filesystem::exists(data))
            data = std::filesystem::path(PALVORO_DEMO_SOURCE) / expected.Data;
        // Binary mode keeps the bytes as they are, with no translation of line ends before the CSV
        // parser sees them.
        std::ifstream in(data, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function named text instead of reading the file.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto rows = StudyBuilder::ParseCSV(text, expected.Data);
        // One row more than there are cases, because row 0 is not a case. This also keeps the row
        // index in the cell lambda within range.
        ASSERT_EQ(static_cast<std::int32_t>(rows.size()), expected.Cases + 1) << data;
        for (int v = 0; v < dataset.VarCount(); ++v) {
            const StudyBuilder::TFolderVariable& source = expected.Variables[static_cast<std::size_t>(v)];
            Palvoro::TVariable& var = dataset.GetVarAtIndex(v);
            // Adds the variable's name to each failure in this pass, including the count of wrong
            // cases at the end, whose own message does not name the variable.
            SCOPED_TRACE(source.Name);
            ASSERT_EQ(var.GetID(), source.ID);
            ASSERT_EQ(var.GetName(), source.Name);
            // Has to hold before the switch below, whose branches pick a static_cast by the kind
            // and compare with a column of the same source variable.
            ASSERT_EQ(static_cast<int>(var.GetType()), source.Kind);
            EXPECT_EQ(var.GetLabel(), source.Label);
            // Each value against its cell of the data file, read here on its own.
            int wrong = 0;
            // Case c of variable v is rows[c + 1].second[v], so case 0 of the third variable is
            // rows[1].second[2]. The columns of the data file must therefore stand in the order of
            // the dataset's variables.
            const auto cell = [&](std::int32_t Case) -> const std::string& {
                return rows[static_cast<std::size_t>(Case) + 1].second[static_cast<std::size_t>(v)];
            };
            switch (var.GetType()) {
            case Palvoro::TVariable::NUMERIC: {
                auto& numeric = static_cast<Palvoro::TNumericVar&>(var);
                EXPECT_EQ(numeric.GetDataType(), source.DataType);
                Containers::TVector<double> values;
                // Numeric values are fetched for all cases in one call, the other kinds case by
                // case. The size is asserted first because the loop indexes the vector by case
                // number.
                numeric.GetData(values);
                ASSERT_EQ(static_cast<std::int32_t>(values.size()), dataset.CaseCount());
                for (std::int32_t i = 0; i < dataset.CaseCount(); ++i) {
                    // Starts as system-missing, so an empty cell expects that value, while a
                    // filled cell is overwritten by from_chars, which does not depend on the
                    // locale. This name hides the dataset of the outer loop.
                    double expected = Palvoro::GetSysMissing();
                    const std::string& text = cell(i);
                    if (!text.empty())
                        std::from_chars(text.data(), text.data() + text.size(), expected);
                    // Adds 0 or 1, so a variable that reads badly gives one failure with a count
                    // instead of one for each case. The comparison has no tolerance: a value that
                    // comes back rounded is wrong.
                    wrong += values[i] != expected;
                }
                break;
            }
            case Palvoro::TVariable::FIXED_STRING: {
                auto& fixed = static_cast<Palvoro::TFixedStringVar&>(var);
                // The cell is UTF-8 while a fixed string comes back in the ANSI code page, so the
                // cell is converted before comparing. Dynamic strings below are compared with the
                // cell as it stands.
                for (std::int32_t i = 0; i < dataset.CaseCount(); ++i)
                    wrong += fixed.GetData(i) != Unicode::UTF8ToAnsi(cell(i));
                break;
            }
            case Palvoro::TVariable::DYNAMIC_STRING: {
                auto& dynamic = static_cast<Palvoro::TDynamicStringVar&>(var);
                for (std::int32_t i = 0; i < dataset.CaseCount(); ++i)
                    wrong += dynamic.GetData(i) != cell(i);
                break;
            }
            case Palvoro::TVariable::DATE: {
                auto& date = static_cast<Palvoro::TDateVar&>(var);
                // Dates are compared through their text, so the data file must spell a date
                // exactly as ToString does.
                for (std::int32_t i = 0; i < dataset.CaseCount(); ++i)
                    wrong += date.GetData(i).ToString() != cell(i);
                break;
            }
            }
            EXPECT_EQ(wrong, 0) << "cases whose value differs from the source";
        }
    }
}

// Every stored part of every variable reads, and the study holds what a survey's study holds.
TEST_F(SampleStudyTest, EveryPartReadsAndTheStudyHoldsASurveysContent)
{
    // The dump serves as the reader here: with both options on it goes through the variables and
    // the XML elements, and a part that cannot be read shows in the result or as an error line.
    StudyDump::TDumpOptions options;
    options.Variables = options.Elements = true;
    std::ostringstream dump;
    EXPECT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, dump), 0) << dump.str();
    // The line break in the search text ties the match to the start of a line, so a label that
    // merely contains the word does not count.
    EXPECT_EQ(dump.str().find("\nerror "), std::string::npos);

    TStudy study(PALVORO_DEMO_STUDY, true);
    EXPECT_EQ(study.GetDefaultLang(), "EN");
    // The default language is not part of this count: EN is the default, and NO is the single
    // additional language at index 0.
    ASSERT_EQ(study.LangCount(), 1);
    EXPECT_EQ(study.GetLang(0), "NO");
    // These collect over all datasets and are checked after the loops, so it does not matter which
    // dataset or variable supplies a feature.
    std::set<std::int32_t> dataTypes;
    std::set<int> kinds;
    int largest = 0;
    bool hierarchy = false;
    bool weight = false;
    bool interval = false;
    for (int d = 0; d < study.DatasetCount(); ++d) {
        Palvoro::TDataset& dataset = study.GetDatasetAtIndex(d);
        // The largest single dataset has to reach the limit below; the cases of several datasets
        // are not added up.
        largest = std::max(largest, dataset.CaseCount());
        for (int v = 0; v < dataset.VarCount(); ++v) {
            Palvoro::TVariable& var = dataset.GetVarAtIndex(v);
            kinds.insert(var.GetType());
            weight = weight || var.IsWeightVariable();
            // Null for the other kinds of variable, which have no data type, categories or missing
            // values to look at here.
            if (auto* numeric = dynamic_cast<Palvoro::TNumericVar*>(&var)) {
                dataTypes.insert(numeric->GetDataType());
                hierarchy = hierarchy || numeric->GetCategories().IsHierarchical();
                // Looks at the entry at index 0 alone, so the sample needs a numeric variable
                // whose first missing entry is an interval.
                interval = interval || numeric->GetMissing(0).Type == Palvoro::TMissing::INTERVAL;
            }
        }
    }
    EXPECT_GE(largest, 20000);
    EXPECT_EQ(kinds.size(), 4u);
    // Every numeric data type the library reads: NODATA and UINT4 to DOUBLE.
    EXPECT_EQ(dataTypes, (std::set<std::int32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(hierarchy);
    EXPECT_TRUE(weight);
    EXPECT_TRUE(interval);
    // Labels in the second language come from the extended information.
    Palvoro::TVariable& first = study.GetDatasetAtIndex(0).GetVarAtIndex(0);
    // A copy, because the same variable object answers with another label once the active language
    // changes.
    const std::string english = first.GetLabel();
    study.SetActiveLang("NO");
    EXPECT_NE(first.GetLabel(), english);
    // Needed beside the comparison above, which an empty Norwegian label would also pass.
    EXPECT_FALSE(first.GetLabel().empty());
}

// The dump of a study without its raw header fields, which move with the blocks.
std::string ContentDump(const std::string& File)
{
    // Callers take this text before a change, edit the lines the change should affect, and expect
    // the text after the save to equal the result. Case values are not requested, so they need a
    // comparison of their own.
    StudyDump::TDumpOptions options;
    options.Variables = options.Elements = true;
    std::ostringstream dump;
    StudyDump::DumpStudy(File, options, dump);
    std::istringstream lines(dump.str());
    std::string kept;
    // A search from the right that starts at position 0 can match only at the very start of the
    // line, so a line with "header " further on is kept.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("header ", 0) != 0)
            kept += line + "\n";
    return kept;
}

// Replaces the first line that starts with Prefix and keeps its line break. The line must have
// another before it, since the search begins with a break. In "a\nb 1\nc\n" with prefix "b ", at
// is 1 and end is 5, so the three characters from position 2 are replaced. End a prefix with a
// blank, or "index=5" would also match "index=50".
void ReplaceLine(std::string& Dump, const std::string& Prefix, const std::string& Line)
{
    const std::size_t at = Dump.find("\n" + Prefix);
    // Leaves this function only. The caller goes on with its text unedited, and the comparison it
    // makes later then fails as well.
    ASSERT_NE(at, std::string::npos) << Prefix;
    const std::size_t end = Dump.find('\n', at + 1);
    Dump.replace(at + 1, end - at - 1, Line);
}

// A writable copy of the sample: a label, a category and a section changed, saved, and read
// again with everything else as it was.
TEST_F(SampleStudyTest, AChangedCopyComesBackWithItsChangesOnly)
{
    // Declared before the studies opened on the copy, so it is destroyed after they have closed.
    Testing::TScratchFolder folder;
    const std::string copy = folder / "Demo.Palvoro";
    std::filesystem::copy_file(PALVORO_DEMO_STUDY, copy);
    std::string expected = ContentDump(copy);
    std::string categories;
    std::string label;
    {
        // The inner scope closes the writable study before the file is dumped and opened again
        // below.
        TStudy study(copy, false);
        Palvoro::TDataset& dataset = study.GetDatasetAtIndex(0);
        // SEX, a numeric variable with categories.
        Palvoro::TNumericVar& sex = dataset.GetImpl()->GetNumericVar(106);
        // The front part of the variable's expected dump line. The variable is fetched by its ID,
        // 106, while the dump lines are found by its position, 5; the rest of the line is taken
        // over from the old dump further down.
        label = "variable dataset=0 index=5 id=106 kind=numeric name=\"SEX\" label=\"Sex of the respondent\"";
        sex.GetImpl()->SetLabel("Sex of the respondent");
        // Writing and parsing the element gives a separate copy, so the model's own categories
        // stay as they are until the setter receives the changed ones.
        std::unique_ptr<XML::TElement> element =
            Testing::ParseElement(Testing::WriteElement(sex.GetCategories().GetImpl()->GetElement()));
        element->GetElement(0u)->GetAttribute("Label")->SetValue("Man");
        // Taken before the element is moved into the setter, after which this pointer is null.
        categories = Testing::WriteElement(element.get());
        sex.GetKindImpl()->SetCategoriesElement(std::move(element));
        // Replaces the whole section, so the five materials of the sample give way to this one.
        study.GetImpl()->SetSectionElement(
            Testing::ParseElement("<OtherMaterials><OtherMaterial Title=\"Interviewer manual\"/></OtherMaterials>"));
        ASSERT_TRUE(study.Save());
    }
    // Keeps the unedited text, because expected is rewritten line by line from here on.
    const std::string before = expected;
    const std::size_t at = before.find("\nvariable dataset=0 index=5 ");
    ASSERT_NE(at, std::string::npos);
    // Cuts out the old line without its breaks: at is the break before it, hence the start at + 1
    // and the length reduced by one.
    const std::string old = before.substr(at + 1, before.find('\n', at + 1) - at - 1);
    // From " rec-seg-no=" on the old line is reused, so the changed label must leave the record
    // position, width and format fields as they were.
    ReplaceLine(expected, "variable dataset=0 index=5 ", label + old.substr(old.find(" rec-seg-no=")));
    ReplaceLine(expected, "category dataset=0 index=5 position=0 ",
                "category dataset=0 index=5 position=0 value=\"1\" label=\"Man\" parent=\"\"");
    // The one changed category shows twice in the dump, in its own category line and in the
    // element it is stored in, so both lines are replaced.
    ReplaceLine(expected, "element dataset=0 index=5 categories ", "element dataset=0 index=5 categories " + categories);
    ReplaceLine(expected, "element section OtherMaterials ",
                "element section OtherMaterials <OtherMaterials><OtherMaterial Title=\"Interviewer manual\"/>"
                "</OtherMaterials>");
    // Compares the whole text, so a change in a line not replaced above fails here too.
    EXPECT_EQ(ContentDump(copy), expected);
    // The values of the large dataset are untouched.
    TStudy original(PALVORO_DEMO_STUDY, true);
    TStudy changed(copy, true);
    // Walks both files by position and compares the numeric variables of the first dataset; other
    // kinds are skipped.
    for (int v = 0; v < original.GetDatasetAtIndex(0).VarCount(); ++v) {
        auto* a = dynamic_cast<Palvoro::TNumericVar*>(&original.GetDatasetAtIndex(0).GetVarAtIndex(v));
        auto* b = dynamic_cast<Palvoro::TNumericVar*>(&changed.GetDatasetAtIndex(0).GetVarAtIndex(v));
        if (!a)
            continue;
        Containers::TVector<double> x;
        Containers::TVector<double> y;
        a->GetData(x);
        b->GetData(y);
        int differing = 0;
        for (std::int32_t i = 0; i < x.size(); ++i)
            differing += x[i] != y[i];
        EXPECT_EQ(differing, 0) << a->GetName();
    }
}


// ---- The study description's access conditions and the other materials

bool Holds(const std::string& Text, const std::string& Part)
{
    // A case-sensitive search for a piece of the text, so the tables below can hold a telling
    // phrase instead of the full wording.
    return Text.find(Part) != std::string::npos;
}

// The identifier of a section's block, from the dump's header line ("study-desc=12").
std::int32_t SectionBlockID(const std::string& File, const std::string& Key)
{
    std::ostringstream dump;
    StudyDump::DumpStudy(File, StudyDump::TDumpOptions(), dump);
    const std::string text = dump.str();
    const std::size_t at = text.find(" " + Key + "=");
    // The offset skips the blank, the key and the equals sign: for "study-desc" that is 10 + 2 =
    // 12 characters, and stoi then reads up to the first character that is not a digit. The blank
    // in front keeps the key from matching the tail of a longer one. A missing key gives 0, which
    // callers must check for.
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + Key.size() + 2));
}

TEST_F(SampleStudyTest, EveryAccessConditionsFieldReadsInBothLanguages)
{
    TStudy study(PALVORO_DEMO_STUDY, true);
    // These references are taken once and used under both languages. They point into the study, so
    // they must not outlive it.
    const Palvoro::TAccessConditions& access = *study.GetStudyDescription().GetAccessConditions();
    const Palvoro::TAvailability& a = *access.GetAvailability();
    const Palvoro::TUseStatement& u = *access.GetUseStatement();
    const Palvoro::TAccessPermissions& conf = *u.GetConfidentialityDeclaration();
    const Palvoro::TAccessPermissions& special = *u.GetSpecialPermissions();
    // Holds a getter rather than a value, because each field is read again after the language has
    // changed.
    struct TField {
        std::function<std::string()> Get;
        const char* English;
        const char* Norwegian;
    };
    // Wraps a getter of a linked text so that it returns the plain string the table needs. The
    // getter is captured by copy, since the parameter is gone by the time the table calls it.
    const auto text = [](auto Getter) { return [Getter] { return Getter().GetText(); }; };
    // Each row gives the getter and a phrase expected in English and in Norwegian. Flags are
    // turned into the words TRUE and FALSE to fit the string getter; they, like the storage URI,
    // are the same in both languages.
    const std::vector<TField> fields = {
        {[&] { return a.GetMedia(); }, "Download from the archive's web site", "Nedlasting fra arkivets nettsted"},
        {[&] { return a.GetStorageLocations()->Get(0).Name.GetNarrow(); }, "VSDA data repository", "VSDs datalager"},
        {[&] { return a.GetStorageLocations()->Get(0).URI.GetNarrow(); }, "https://vsda.example.org/study/0412/files",
         "https://vsda.example.org/study/0412/files"},
        {text([&] { return a.GetOriginatingArchive(); }), "Vestrian Social Science Data Archive",
         "Vestrias samfunnsvitenskapelige dataarkiv"},
        {text([&] { return a.GetStatus(); }), "Available to registered users.", "Tilgjengelig for registrerte brukere."},
        {text([&] { return a.GetExtent(); }), "24 107 persons with 27 variables", "24 107 personer med 27 variabler"},
        {text([&] { return a.GetCompleteness(); }), "except income from abroad", "unntatt inntekt fra utlandet"},
        {text([&] { return a.GetFileCount(); }), "2", "2 filer"},
        {text([&] { return a.GetNotes(); }), "other statistical formats", "andre statistikkformater"},
        {[&] { return conf.GetText(); }, "accept the VSDA user agreement", "godta brukeravtalen til VSD"},
        {[&] { return std::string(conf.IsRequired() ? "TRUE" : "FALSE"); }, "TRUE", "TRUE"},
        {[&] { return conf.GetFormNumber(); }, "VSDA-UA-3", "VSD-BA-3"},
        {[&] { return conf.GetURI(); }, "https://vsda.example.org/agreement", "https://vsda.example.org/brukeravtale"},
        {[&] { return special.GetText(); }, "only in the archive's secure room", "bare tilgjengelige i arkivets"},
        {[&] { return std::string(special.IsRequired() ? "TRUE" : "FALSE"); }, "FALSE", "FALSE"},
        {[&] { return special.GetFormNumber(); }, "VSDA-SR-1", "VSD-SR-1"},
        {[&] { return special.GetURI(); }, "https://vsda.example.org/secure-room", "https://vsda.example.org/sikkert-rom"},
        {text([&] { return u.GetRestrictions(); }), "written consent of the producer", "skriftlig samtykke fra produsenten"},
        {[&] { return u.GetContacts()->Get(0).Name.GetNarrow(); }, "User services", "Brukerservice"},
        {[&] { return u.GetContacts()->Get(0).URI.GetNarrow(); }, "https://vsda.example.org/contact",
         "https://vsda.example.org/kontakt"},
        {text([&] { return u.GetCitationRequirement(); }), "must cite the study", "skal sitere studien"},
        {text([&] { return u.GetDepositRequirement(); }), "a reference to every publication", "en henvisning til hver"},
        {text([&] { return u.GetConditions(); }), "research, teaching and statistics", "forskning, undervisning og statistikk"},
        {text([&] { return u.GetDisclaimer(); }), "bear no responsibility", "har ikke ansvar"},
        {text([&] { return access.GetNotes(); }), "last reviewed in September 2024", "sist gjennomgått i september 2024"},
    };
    for (const TField& field : fields)
        EXPECT_TRUE(Holds(field.Get(), field.English)) << field.Get() << " / " << field.English;
    // The study is not reopened: the same getters must now give the Norwegian texts.
    study.SetActiveLang("NO");
    for (const TField& field : fields)
        EXPECT_TRUE(Holds(field.Get(), field.Norwegian)) << field.Get() << " / " << field.Norwegian;
}

TEST_F(SampleStudyTest, EveryListOfOtherMaterialsReadsInBothLanguages)
{
    TStudy study(PALVORO_DEMO_STUDY, true);
    const Palvoro::TOtherStudyMaterials& related = *study.GetStudyDescription().GetOtherStudyMaterials();
    const Palvoro::TOtherMaterials& materials = study.GetOtherMaterials();
    // The counts are asserted before entries are fetched by index, the highest being 4 in the
    // study's own materials and 1 in the references.
    ASSERT_EQ(related.GetRelatedMaterials()->Count(), 1);
    ASSERT_EQ(related.GetRelatedStudies()->Count(), 1);
    ASSERT_EQ(related.GetRelatedPublications()->Count(), 2);
    ASSERT_EQ(related.GetReferences()->Count(), 2);
    ASSERT_EQ(materials.Count(), 5);
    const Palvoro::TOtherMaterial& questionnaire = *related.GetRelatedMaterials()->Get(0);
    const Palvoro::TOtherMaterial& report = *related.GetRelatedPublications()->Get(0);
    EXPECT_EQ(questionnaire.GetURI(), "https://vsda.example.org/study/0412/files/questionnaire-en.pdf");
    EXPECT_EQ(questionnaire.GetTitle(), "Questionnaire, English version");
    EXPECT_EQ(related.GetRelatedStudies()->Get(0)->GetDescription(), "The previous round of the series, VSDA-0377.");
    EXPECT_EQ(report.GetNotes(), "Main report of the survey.");
    EXPECT_EQ(related.GetReferences()->Get(1)->GetTitle(), "Vestrian Standard Classification of Occupations 2019");
    EXPECT_EQ(materials.Get(0)->GetNotes(), "Identical in the three interview modes.");
    EXPECT_EQ(materials.Get(3)->GetTitle(), "Technical report");
    // Two blanks kept, the line break read as CR LF, markup signs as they are; the last material
    // is untitled.
    EXPECT_EQ(materials.Get(3)->GetNotes(),
              "Tables of response rates < 40 % & their weights;  the chapter \"Frafall\"\r\nis in Norwegian.");
    EXPECT_EQ(materials.Get(4)->GetTitle(), "");
    // The references fetched above are used again after this switch, so an entry must follow the
    // active language at each call and not keep the text it first gave.
    study.SetActiveLang("NO");
    EXPECT_EQ(questionnaire.GetURI(), "https://vsda.example.org/study/0412/files/sporreskjema-no.pdf");
    EXPECT_EQ(questionnaire.GetDescription(), "Spørreskjemaet slik det ble brukt på nett, med filterinstruksjoner.");
    EXPECT_EQ(related.GetRelatedStudies()->Get(0)->GetTitle(), "Levekårsundersøkelsen 2020");
    EXPECT_EQ(report.GetNotes(), "Hovedrapporten fra undersøkelsen.");
    EXPECT_EQ(related.GetReferences()->Get(0)->GetDescription(), "Brukt for variabelen EDUC.");
    EXPECT_EQ(materials.Get(2)->GetNotes(), "Finnes bare på norsk.");
    EXPECT_EQ(materials.Get(3)->GetNotes(),
              "Tabeller over svarprosenter < 40 % & vektene deres;  kapittelet \"Frafall\"\r\ner på norsk.");
    EXPECT_EQ(materials.Get(4)->GetDescription(), "Rettelser til utgave 1.0 av kodeboken.");
    // No Norwegian URI: the default one shows through.
    EXPECT_EQ(materials.Get(1)->GetURI(), "https://vsda.example.org/study/0412/files/diary.pdf");
    EXPECT_EQ(materials.Get(1)->GetTitle(), "Dagbokskjema for tidsbruk");
}

TEST_F(SampleStudyTest, TheStudyDescriptionAndOtherMaterialsRebuildAsStored)
{
    TStudy study(PALVORO_DEMO_STUDY, true);
    // Pairs the dump's key of each section with the element held by the model. Both pairs must
    // have the same type for the braced list to be deduced.
    for (const auto& [key, element] :
         {std::pair{"study-desc", study.GetStudyDescription().GetImpl()->GetElement()},
          std::pair{"other-materials", study.GetOtherMaterials().GetImpl()->GetElement()}}) {
        const std::int32_t id = SectionBlockID(PALVORO_DEMO_STUDY, key);
        // SectionBlockID answers 0 when the dump does not name the section, so this stops before a
        // block that is not there is read.
        ASSERT_GT(id, 0) << key;
        // Left is the model's element, right the one parsed directly from the stored block. Both
        // pass through XMLBlockText, so they are compared in the same written form.
        EXPECT_EQ(XML::XMLBlockText(element), XML::XMLBlockText(study.GetImpl()->ReadXMLBlock(id).get())) << key;
    }
}

// One use-statement field changed in a writable copy: after the save only the study
// description's element and that field's line differ; a read-only study is never written.
TEST_F(SampleStudyTest, AChangedUseStatementRewritesOnlyTheStudyDescription)
{
    Testing::TScratchFolder folder;
    const std::string copy = folder / "Demo.Palvoro";
    std::filesystem::copy_file(PALVORO_DEMO_STUDY, copy);
    // Unlike ContentDump this asks for the descriptions and not for the variables. It drops the
    // header, the StudyDesc element and the line of the changed field; the rest must be equal
    // before and after the save. Each call reads the file again, so call it when no study is open
    // for writing.
    const auto dump = [&] {
        StudyDump::TDumpOptions options;
        options.Elements = options.Descriptions = true;
        std::ostringstream out;
        StudyDump::DumpStudy(copy, options, out);
        std::string kept;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("header ", 0) != 0 && line.rfind("element section StudyDesc ", 0) != 0 &&
                line.rfind("item StudyDescription_AccessConditions_UseStatement_Conditions ", 0) != 0)
                kept += line + "\n";
        return kept;
    };
    const std::string before = dump();
    // The raw bytes are a stricter check than the dump, which leaves lines out: the read-only
    // study must not alter a single one.
    const std::string bytes = Testing::ReadWholeFile(copy);
    {
        // The setter is called on a read-only study and the study is then closed. The comparison
        // after the scope therefore also covers anything written at the close.
        TStudy study(copy, true);
        study.GetStudyDescription().GetAccessConditions()->GetUseStatement()->SetConditions(
            Palvoro::TLinkedText("Research only."));
    }
    EXPECT_EQ(Testing::ReadWholeFile(copy), bytes);
    {
        TStudy study(copy, false);
        study.GetStudyDescription().GetAccessConditions()->GetUseStatement()->SetConditions(
            Palvoro::TLinkedText("Research only."));
        ASSERT_TRUE(study.Save());
    }
    // Opened anew, so the text checked next comes from the file and not from the model that was
    // changed. This covers the field whose line the dump drops.
    TStudy study(copy, true);
    EXPECT_EQ(study.GetStudyDescription().GetAccessConditions()->GetUseStatement()->GetConditions().GetText(),
              "Research only.");
    EXPECT_EQ(dump(), before);
}

} // namespace
