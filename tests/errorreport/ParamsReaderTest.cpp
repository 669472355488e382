// The reporter's side of the parameter file: what the writer stores comes back whole, and
// damaged or hostile files give a clean exception.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errorreport/ParamsIO.h"
#include "fileutils/FileUtils.h"
#include "ReportTesting.h"
#include "tests/fileutils/ByteFiles.h"

namespace {

using TGetter = Unicode::TUnicode (Vorlix::TParams::*)() const;

// Pairs a field's name, used in failure messages and to pick out the multi-line fields, with the
// getter that reads it from a TParams object.
struct TField {
    const char* Name;
    TGetter Get;
};

// Tests that must cover the whole parameter set loop over this list, so a new field needs a row
// here to be compared. The list is built on the first call, and the reference stays valid
// afterwards.
const std::vector<TField>& Fields()
{
    using P = Vorlix::TParams;
    static const std::vector<TField> fields{
        {"Trace", &P::GetTrace},           {"Message", &P::GetMessage},
        {"CompanyName", &P::GetCompanyName}, {"ProgramName", &P::GetProgramName},
        {"BuildDate", &P::GetBuildDate},   {"Email", &P::GetEmail},
        {"Language", &P::GetLanguage},     {"ReportURL", &P::GetReportURL},
        {"OS", &P::GetOS},                 {"OSVer", &P::GetOSVer},
        {"OSLanguage", &P::GetOSLanguage}, {"MemStatusBefore", &P::GetMemStatusBefore},
        {"MemStatusAfter", &P::GetMemStatusAfter}};
    return fields;
}

// Every field has a value, so one lost on the way would show. The values hold what could break the
// file's syntax: quotes, angle brackets, ampersands, and the CDATA terminator "]]>" in both the
// trace and the message.
Vorlix::TParams Hostile()
{
    Vorlix::TParams params;
    params.SetTrace("main(a.cpp@1)\n  f(\"q\" <b> & c]]>d)\n");
    params.SetMessage("Assertion failed: x<y && \"z\"\nsecond line ]]> end");
    params.SetCompanyName("Palvoro & \"Sons\"");
    params.SetProgramName("Palvoro Ombrix v1.2 <beta>");
    params.SetBuildDate("2024-01-05");
    params.SetEmail("support@palvoro.example");
    params.SetLanguage("nor");
    params.SetReportURL("https://palvoro.example/r?a=1&b=\"2\"><script>");
    params.SetOS("Linux (x86_64)");
    params.SetOSVer("caf\xC3\xA9 \xE2\x82\xAC");
    params.SetOSLanguage("nb_NO.UTF-8");
    params.SetMemStatusBefore("Total Physical=1, Total=2, Available=3");
    params.SetMemStatusAfter("Total Physical=4, Total=5, Available=-6");
    return params;
}

// Only exceptions derived from EException are turned into text; another type passes through and
// fails the test. The fixed answer "no exception" differs from the messages the tests expect, so a
// missing exception shows up as a mismatch.
std::string ExceptionText(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exceptions::EException& error) {
        return error.what();
    }
    return "no exception";
}

// Root is the complete opening tag and not just a name, so a test can change or leave out its
// attributes. The closing tag is fixed.
std::string FileWith(const std::string& Root, const std::string& Inner)
{
    return "<?xml version='1.0' encoding='UTF-8'?>\n" + Root + Inner + "</Vorlix>\n";
}

TEST(ParamsReader, ReadsBackEveryFieldTheWriterStores)
{
    Testing::TScratchFolder folder;
    const FileUtils::TFileName name(folder / "Vorlix.msg");
    ParamsIO::WriteParamsFile(name, Hostile());
    const Vorlix::TParams read = ParamsIO::ReadParamsFile(name);
    const Vorlix::TParams written = Hostile();
    for (const TField& field : Fields()) {
        // For the two multi-line fields a CR is put before each LF. In "a\nb" the LF is found at 1
        // and moves to 2 after the insertion, so the search goes on at 3; a step of 1 would find
        // the same LF again and never finish.
        std::string expected = (written.*field.Get)().GetNarrow();
        // The file stores text-mode line ends, and its character data gives them back.
        if (std::string(field.Name) == "Trace" || std::string(field.Name) == "Message")
            for (std::size_t pos = 0; (pos = expected.find('\n', pos)) != std::string::npos; pos += 2)
                expected.insert(pos, "\r");
        EXPECT_EQ((read.*field.Get)().GetNarrow(), expected) << field.Name;
    }
}

TEST(ParamsReader, AcceptsTheFourVersionsAndNamesTheCurrentOneOtherwise)
{
    const std::string inner = "<ErrInfo ProgramName=\"P\"/>";
    for (const char* version : {"1.00", "1.01", "1.02", "1.03"})
        EXPECT_EQ(ParamsIO::ReadParamsText(FileWith("<Vorlix Version=\"" + std::string(version) + "\">", inner))
                      .GetProgramName()
                      .GetNarrow(),
                  "P")
            << version;
    // The version is compared as text and not as a number: "1.3" and "1.03 " with a trailing space
    // are both refused, and the message repeats the value as it was found.
    for (const char* version : {"1.04", "1.3", "", "1.03 "})
        EXPECT_EQ(ExceptionText([&] {
                      ParamsIO::ReadParamsText(FileWith("<Vorlix Version=\"" + std::string(version) + "\">", inner));
                  }),
                  "Wrong version (" + std::string(version) + "), \"1.03\" expected.");
}

TEST(ParamsReader, OptionalPartsReadEmpty)
{
    // No SysInfo, no Trace, no Message, no attributes at all.
    const Vorlix::TParams params =
        ParamsIO::ReadParamsText(FileWith("<Vorlix Version=\"1.00\">", "<ErrInfo><Other/></ErrInfo>"));
    // A missing element or attribute reads as an empty text, so a caller cannot tell it from one
    // that was written empty. The unknown element Other is passed over without an error.
    for (const TField& field : Fields())
        EXPECT_EQ((params.*field.Get)().GetNarrow(), "") << field.Name;
}

TEST(ParamsReader, StructuralFaultsGiveTheirMessages)
{
    struct TCase {
        std::string Text;
        std::string Message;
    };
    // The name of the root is case-sensitive, so "vorlix" is refused although the rest of that
    // text is in order.
    const std::vector<TCase> cases{
        {"<vorlix Version=\"1.03\"><ErrInfo/></vorlix>", "Root element!=\"Vorlix\"."},
        {FileWith("<Vorlix>", "<ErrInfo/>"), "Root element is missing attribute \"Version\"."},
        {FileWith("<Vorlix Version=\"1.03\">", "<SysInfo/>"), "Vorlix element is missing element \"ErrInfo\"."},
        // ErrInfo must be a child of the root, not deeper.
        {FileWith("<Vorlix Version=\"1.03\">", "<X><ErrInfo/></X>"), "Vorlix element is missing element \"ErrInfo\"."},
    };
    for (const TCase& c : cases) {
        // The text is read twice, once to compare the message and once to pin the exact exception
        // type, which ExceptionText does not report.
        EXPECT_EQ(ExceptionText([&] { ParamsIO::ReadParamsText(c.Text); }), c.Message) << c.Text;
        EXPECT_THROW(ParamsIO::ReadParamsText(c.Text), Vorlix::EParseError);
    }
}

TEST(ParamsReader, MissingFileIsAParamsIOError)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "none.msg";
    try {
        ParamsIO::ReadParamsFile(FileUtils::TFileName(name));
        FAIL() << "no exception";
    } catch (const Vorlix::EParamsIOError& error) {
        EXPECT_EQ(std::string(error.what()), "Can't find file '" + name + "'.");
        // The recorded place is the common helper that raises the error, not ReadParamsFile.
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "InvalidOp");
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFile(), "ParamsIO.cpp");
    }
}

TEST(ParamsReader, HostileFilesGiveACleanParseError)
{
    const std::string root = "<Vorlix Version=\"1.03\">";
    // The third text is cut after 60 characters: the declaration line takes 39, and the other 21
    // end just before the closing quote of the version. In the fourth, b stands for eight times
    // the ten letters of a, but the file is refused instead of being expanded. The byte pair C3 28
    // is not UTF-8, since 28 cannot continue a sequence, and XML does not allow the character 01.
    const std::vector<std::string> files{
        "not XML at all",
        "",
        FileWith(root, "<ErrInfo ProgramName=\"P\">").substr(0, 60),
        "<!DOCTYPE Vorlix [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
            FileWith(root, "<ErrInfo ProgramName=\"&b;\"/>"),
        FileWith(root, "<ErrInfo ProgramName=\"\xC3\x28 \xFF\xFE\"/>"),
        FileWith(root, "<ErrInfo><Trace>\x01</Trace></ErrInfo>"),
    };
    for (const std::string& file : files) {
        const std::string text = ExceptionText([&] { ParamsIO::ReadParamsText(file); });
        // Only the start is compared, because the position and the reason that follow differ from
        // file to file.
        EXPECT_EQ(text.rfind("Parsing failed at line ", 0), 0u) << file << "\n" << text;
    }
    try {
        ParamsIO::ReadParamsText("<Vorlix");
    } catch (const Vorlix::EParseError&) {
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "ParseError");
    }
}

TEST(ParamsReader, OddButWellFormedValuesAreTakenAsTheyStand)
{
    // One MiB in a single attribute must come back without being cut.
    const std::string huge(1 << 20, 'x');
    const Vorlix::TParams params = ParamsIO::ReadParamsText(FileWith(
        "<Vorlix Version=\"1.03\">", "<ErrInfo Language=\"../../x\" ReportURL=\"&quot;&gt;&lt;script&gt;\" Email=\"" +
                                         huge + "\"><Message><![CDATA[<b>&]]></Message></ErrInfo>"));
    // The reader resolves the XML escapes but does not judge what a value means: a relative path
    // in Language and markup in ReportURL reach the caller unchanged, so checks on their meaning
    // belong where the values are used.
    EXPECT_EQ(params.GetLanguage().GetNarrow(), "../../x");
    EXPECT_EQ(params.GetReportURL().GetNarrow(), "\"><script>");
    EXPECT_EQ(params.GetEmail().GetNarrow(), huge);
    EXPECT_EQ(params.GetMessage().GetNarrow(), "<b>&");
}

TEST(ParamsReader, LoadParamsReadsTheFileInTheLocalApplicationData)
{
    Testing::TScratchFolder folder;
    // The variable must be set before the save, and it lives until the end of the test, so saving
    // and loading find the same file in the scratch folder and not in the user's own data folder.
    Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", folder / "data");
    ParamsIO::SaveParams(Hostile());
    EXPECT_EQ(ParamsIO::LoadParams().GetReportURL().GetNarrow(), Hostile().GetReportURL().GetNarrow());
}

} // namespace
