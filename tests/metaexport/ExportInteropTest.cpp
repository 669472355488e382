// The exports read by outside readers: xmllint parses every file, rapper reads the Dublin Core
// files as RDF with the triples the study's resources call for.
#include "tests/metaexport/DDITesting.h"

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

#include "metaexport/DublinCoreExport.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "tests/core/RunTool.h"

namespace {

using namespace DDITesting;

// The single quotes make the shell take a path with blanks as one word. A path that itself holds a
// single quote would end the quoting early, so the names passed here must have none.
std::string Quoted(const std::string& Path) { return "'" + Path + "'"; }

// The output path is put last, so the option that takes the file must end Arguments, as in "--lang
// NO --dc". A failed run is noted with EXPECT and the path is returned all the same, since ASSERT
// cannot stand in a function that returns a value.
std::string Export(const Testing::TScratchFolder& Folder, const std::string& Arguments, const std::string& Name)
{
    const std::string out = Folder / Name;
    const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(PALVORO_DEMO_STUDY) +
                                               " " + Arguments + " " + Quoted(out));
    EXPECT_EQ(run.ExitCode, 0) << Arguments << "\n" << run.Output;
    return out;
}

TEST(ExportInteropTest, XmllintParsesEveryExport)
{
    Testing::TScratchFolder folder;
    for (const std::string arguments :
         {"--ddi", "--lang NO --ddi", "--no-indent --ddi", "--brief --file-id-on-filename --ddi", "--dc",
          "--lang NO --dc", "--resource 0 --dc"}) {
        const std::string out = Export(folder, arguments, "out");
        const Testing::TRun run = Testing::RunReader("xmllint --noout " + Quoted(out));
        EXPECT_EQ(run.ExitCode, 0) << arguments << "\n" << run.Output;
        EXPECT_EQ(run.Output, "") << arguments;
        // The rounds share the name "out", and the tool refuses a file that exists unless it gets
        // --replace, so the file must go before the next round.
        std::remove(out.c_str());
    }
}

// The triples of the exported resources, counted from study-dump --extres: per reference, the
// label and every non-empty field or list item that the export writes.
int ExpectedTriples(const std::string& Language)
{
    const Testing::TRun dump = Testing::RunTool(std::string(PALVORO_STUDY_DUMP) + " --extres --lang " + Language +
                                                " " + Quoted(PALVORO_DEMO_STUDY));
    // These are the dump's field names without the list index. A field that the export writes but
    // this set lacks is left out of the count, which then falls below rapper's.
    static const std::set<std::string> exported = {
        "Titles/Title", "Titles/AlternativeTitle", "Description/Text", "Description/TableOfContents",
        "Description/Abstract", "Creators", "Subjects/Subject", "Publishers", "Contributors", "Dates/Date",
        "Dates/DateCreated", "Dates/DateValid", "Dates/DateAvailable", "Dates/DateIssued", "Dates/DateModified",
        "Dates/DateAccepted", "Dates/DateCopyrighted", "Dates/DateSubmitted", "Format/Text", "Format/FormatExtent",
        "Format/FormatMedium", "Types", "Identifiers/Identifier", "Identifiers/BibliographicCitation", "Sources",
        "Languages", "Coverage/Text", "Coverage/SpatialCoverage", "Coverage/TemporalCoverage", "Audience/Text",
        "Audience/EducationLevel", "Audience/Mediator", "Rights/Text", "Relations/Relation",
        "Relations/IsVersionOf", "Relations/HasVersion", "Relations/IsReplacedBy", "Relations/Replaces",
        "Relations/IsRequiredBy", "Relations/Requires", "Relations/IsPartOf", "Relations/HasPart",
        "Relations/IsReferencedBy", "Relations/References", "Relations/IsFormatOf", "Relations/HasFormat",
        "Relations/ConformsTo"};
    std::map<std::string, int> perDefinition;
    std::vector<std::string> references;
    // For a line such as resdesc def=2 Relations/Requires[1] "x" the groups are 2,
    // Relations/Requires, [1] and "x" with its quotes, so an empty value shows as two quote
    // characters.
    const std::regex field(R"(^resdesc def=(\d+) ([A-Za-z/]+)(\[\d+\])? (.*)$)");
    // The pattern itself holds )" and so needs the delimiter re; a plain raw string would end
    // there.
    const std::regex definition(R"re(^extres def=(\d+) label="(.*)" res-id)re");
    const std::regex node(R"(^extres node path=[\d.]+ def=(\d+)$)");
    std::istringstream lines(dump.Output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, field) && exported.count(m[2]) != 0 && m[4] != "\"\"")
            ++perDefinition[m[1]];
        else if (std::regex_search(line, m, definition) && !m[2].str().empty())
            ++perDefinition[m[1]];
        else if (std::regex_match(line, m, node))
            references.push_back(m[1]);
    }
    int triples = 0;
    // Definitions are tallied first and summed per node afterwards, so the order of the dump's
    // lines does not matter. A definition with 4 triples under two nodes adds 8, one under no node
    // adds nothing.
    for (const std::string& reference : references)
        triples += perDefinition[reference];
    return triples;
}

std::string Rapper(const std::string& File, const std::string& Output)
{
    // Triples and messages go to separate files, which leaves the echoed code as the run's output.
    // The exit code of the whole command would be that of echo, not of rapper.
    const Testing::TRun run = Testing::RunReader("rapper -i rdfxml -o ntriples " + Quoted(File) + " 2>" +
                                               Quoted(File + ".log") + " > " + Quoted(Output) + "; echo rc=$?");
    const std::string log = ReadFile(File + ".log");
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Warning") != std::string::npos)
            EXPECT_NE(line.find("rdf:label is an unknown RDF namespaced element"), std::string::npos) << line;
        else
            EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    // Code 2 passes as well as 0, because the log lines above already decide which messages are
    // tolerated.
    EXPECT_TRUE(run.Output == "rc=0\n" || run.Output == "rc=2\n") << run.Output << log;
    return ReadFile(Output);
}

// N-Triples puts a triple on a line of its own, so line feeds count triples; a last line without
// one would not be counted.
int LineCount(const std::string& Text) { return static_cast<int>(std::count(Text.begin(), Text.end(), '\n')); }

TEST(ExportInteropTest, RapperReadsTheDublinCoreTriples)
{
    Testing::TScratchFolder folder;
    const std::string en = Rapper(Export(folder, "--dc", "en.rdf"), folder / "en.nt");
    EXPECT_EQ(LineCount(en), ExpectedTriples("EN"));
    EXPECT_NE(en.find("questionnaire_en.pdf> <http://purl.org/dc/elements/1.1/title> \"Questionnaire\" ."),
              std::string::npos)
        << en;
    EXPECT_NE(en.find("<http://purl.org/dc/terms/valid> \"/2027-12-31\" ."), std::string::npos) << en;
    EXPECT_NE(en.find("<http://purl.org/dc/elements/1.1/date> \"2023-10-03T14:45\" ."), std::string::npos) << en;

    const std::string no = Rapper(Export(folder, "--lang NO --dc", "no.rdf"), folder / "no.nt");
    EXPECT_EQ(LineCount(no), ExpectedTriples("NO"));
    EXPECT_NE(no.find("<http://purl.org/dc/elements/1.1/title> \"F\\u00F8rste resultater\" ."), std::string::npos)
        << no;

    const std::string one = Rapper(Export(folder, "--resource 2 --dc", "one.rdf"), folder / "one.nt");
    EXPECT_NE(one.find("docs/manual.pdf>"), std::string::npos) << one;
}

std::string PercentEncoded(const std::string& Path)
{
    std::string encoded;
    // The test against 0x80 keeps a locale from passing a byte of a UTF-8 letter as alphanumeric.
    // Bytes are encoded one by one: "a b#\xC3\xA9" becomes "a%20b%23%C3%A9", and ":" becomes
    // "%3A".
    for (const char c : Path)
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80)
            encoded += c;
        else if (c == '/' || c == '-' || c == '.' || c == '_')
            encoded += c;
        else {
            // Room for three characters and the terminator. Without the cast below, a signed 0xC3
            // would be widened and print as FFFFFFC3, cut to fit.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            encoded += hex;
        }
    return encoded;
}

TEST(ExportInteropTest, AFileResourceIsItsFileURIWhateverItsNameHolds)
{
    // Absolute names stand as they are; a relative one stays relative (a ":" in it encoded, lest
    // it read as a scheme), so rapper resolves it against the RDF file's own folder.
    Testing::TScratchFolder folder;
    // Taking the parent of a made-up name gives the folder without a trailing slash, so here +
    // "/dir" has exactly one.
    const std::string here = std::filesystem::absolute(std::string(folder / "x")).parent_path().string();
    const struct {
        std::string Stored;
        std::string Path;
    } cases[] = {
        {"/data/a b.pdf", "/data/a b.pdf"},
        {"/data/no#1.pdf", "/data/no#1.pdf"},
        {"/data/100%.pdf", "/data/100%.pdf"},
        {"/data/r\xC3\xA9sum\xC3\xA9.pdf", "/data/r\xC3\xA9sum\xC3\xA9.pdf"},
        {"dir/a b#c%zz&\xC3\xA9.pdf", here + "/dir/a b#c%zz&\xC3\xA9.pdf"},
        {"docs\\q.pdf", here + "/docs/q.pdf"},
        {"ab:c.pdf", here + "/ab:c.pdf"},
    };
    auto study = std::make_unique<Palvoro::TStudy>(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
    Palvoro::TExtResDef& definition = *study->GetExternalResources().GetImpl()->GetExtResDef(0);
    for (const auto& c : cases) {
        {
            // The inner block lets go of the description before the document is built from the
            // same definition.
            const Palvoro::TResourceDescriptionPointer description = definition.GetResourceDescription();
            description->SetIsFile(true);
            description->SetFile(FileUtils::TFileName(c.Stored), "");
        }
        const std::string out = folder / "one.rdf";
        // The rounds write the same name; with the old file gone, a write that does nothing cannot
        // pass on the previous round's triples. In the first round there is nothing to remove, and
        // the result is ignored.
        std::remove(out.c_str());
        const auto document = DublinCore::CreateDublinCoreDocument(definition);
        DDI::WriteDocumentFile(*document, FileUtils::TFileName(out), false);
        const std::string triples = Rapper(out, folder / "one.nt");
        const std::string subject = "<file://" + PercentEncoded(c.Path) + "> ";
        // rfind from position 0 can match at the start alone, so this is a test for a prefix.
        EXPECT_EQ(triples.rfind(subject, 0), 0u) << c.Stored << "\n" << triples;
        EXPECT_GT(LineCount(triples), 1) << triples;
        std::istringstream lines(triples);
        for (std::string line; std::getline(lines, line);)
            EXPECT_EQ(line.rfind(subject, 0), 0u) << c.Stored << "\n" << line;
    }
}

} // namespace
