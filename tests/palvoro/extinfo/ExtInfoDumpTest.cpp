// study-dump's lines of the extended information: the study languages, each dataset's items,
// the roles of its variables and its cell notes, in the language asked for.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "study-dump/StudyDump.h"

namespace {

std::string Dump(const std::string& Language)
{
    StudyDump::TDumpOptions options;
    EXPECT_TRUE(StudyDump::ParseDumpOption("--extinfo", "", options));
    if (!Language.empty()) {
        EXPECT_TRUE(StudyDump::ParseDumpOption("--lang", Language, options));
    }
    std::ostringstream out;
    EXPECT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, out), Language == "DE" ? 2 : 0);
    return out.str();
}

bool Has(const std::string& Text, const std::string& Line) { return Text.find(Line + "\n") != std::string::npos; }

} // namespace

TEST(ExtInfoDumpTest, PrintsTheItemsRolesAndNotesOfEachDataset)
{
    const std::string text = Dump("");
    EXPECT_TRUE(Has(text, "language index=0 code=NO"));
    EXPECT_TRUE(Has(text, "extinfo dataset=0 weights=105 map=109 relations=2 base-keys=101 external-keys="));
    EXPECT_TRUE(Has(text, "extinfo dataset=1 weights=205 map=0 relations=1 base-keys= external-keys=202"));
    EXPECT_TRUE(Has(text, "roles dataset=1 cell-marking= dimensions=204,209,210,215,216,217 "
                          "measures=201,202,205,206,207,208,213,214,219"));
    EXPECT_TRUE(Has(text, "cellnote dataset=1 index=0 valid=1 text=\"Diaries kept on a Saturday or a Sunday are few; "
                          "the minutes of sleep on those days rest on small numbers.\" dimensions=204:6|7 measures=206"));
    EXPECT_NE(text.find("roles dataset=0 cell-marking=110,126 "), std::string::npos);

    const std::string norwegian = Dump("NO");
    EXPECT_NE(norwegian.find("cellnote dataset=1 index=0 valid=1 text=\"Det er få dagbøker"), std::string::npos);
    // A language the study does not list is an error line, not a broken call.
    EXPECT_NE(Dump("DE").find("error EArgument: The study has no language 'DE'."), std::string::npos);
}
