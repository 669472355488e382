// xmllint, an independent reader, accepts every element the sample study stores once its
// sections are loaded and built again, and the scope and methodology of its source likewise.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "palvoro/descriptions/Methodology.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/impl/MethodologyImpl.h"
#include "palvoro/descriptions/impl/StudyScopeImpl.h"
#include "platform/Process.h"
#include "study-dump/StudyDump.h"
#include "tests/core/RunTool.h"
#include "tests/palvoro/descriptions/CitationTesting.h"

namespace {

// Zero when xmllint reads Text as a well-formed document.
int Xmllint(const std::string& Text)
{
    // Named per process: other test programs may run in the same folder at the same time.
    const std::string name = testing::TempDir() + "descriptions_interop_" + std::to_string(getpid()) + ".xml";
    {
        std::ofstream file(name, std::ios::binary);
        file << Text;
    }
    const int status = platform::StartProcess(Testing::ReaderArguments({"xmllint", "--noout", name}), true);
    std::remove(name.c_str());
    return status;
}

TEST(DescriptionsInterop, XmllintAcceptsEveryElementTheSampleStores)
{
    StudyDump::TDumpOptions options;
    options.Elements = true;
    std::ostringstream dump;
    ASSERT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, dump), 0) << dump.str();
    std::istringstream lines(dump.str());
    int elements = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("element ", 0) != 0)
            continue;
        const std::size_t start = line.find('<');
        if (start == std::string::npos)
            continue;
        ++elements;
        EXPECT_EQ(Xmllint(line.substr(start)), 0) << line.substr(0, 80);
    }
    // The document description, both file descriptions and the rest.
    EXPECT_GE(elements, 5);
    EXPECT_NE(dump.str().find("element section DocDesc <DocDesc>"), std::string::npos);
}

TEST(DescriptionsInterop, XmllintAcceptsTheScopeAndMethodologyAsBuilt)
{
    Testing::TTestOwner<> owner;
    Palvoro::TStudyScope scope(
        std::make_unique<PalvoroImpl::TStudyScopeImpl>(&owner, Testing::DemoSourceElement({"StudyDesc", "Scope"})));
    Palvoro::TMethodology methodology(std::make_unique<PalvoroImpl::TMethodologyImpl>(
        &owner, Testing::DemoSourceElement({"StudyDesc", "Methodology"})));
    EXPECT_EQ(Xmllint(Testing::Written(scope)), 0);
    EXPECT_EQ(Xmllint(Testing::Written(methodology)), 0);
}

} // namespace
