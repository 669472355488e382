// The sample study's other materials: the built study holds exactly the descriptions of its
// source folder, the dump walks them as the other-materials pane does, and reading them marks
// nothing changed.
#include <algorithm>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "study-dump/StudyDump.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoro/XmlText.h"

namespace {

using namespace Palvoro;

std::string Dump(const std::string& Language)
{
    StudyDump::TDumpOptions options;
    options.ExternalResources = true;
    options.Elements = true;
    options.Language = Language;
    std::ostringstream out;
    EXPECT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, out), 0);
    return out.str();
}

bool Has(const std::string& Text, const std::string& Line)
{
    return Text.find("\n" + Line + "\n") != std::string::npos;
}

// The source's descriptions as the writer writes them, in the source's order.
std::vector<std::string> SourceDescriptions()
{
    const auto source = Testing::ParseElement(Testing::ReadWholeFile(PALVORO_DEMO_SOURCE "/study.xml"));
    const XML::TElement* defs = source->GetElement("Sections")->GetElement("ExternalResources")->GetElement("ExtResDefs");
    std::vector<std::string> written;
    for (unsigned i = 0; i < defs->GetElementCount(); ++i) {
        const auto description = ResourceDescriptionIO::Read(defs->GetElement(i)->GetElement("ResourceDescription"));
        written.push_back(Testing::WriteElement(ResourceDescriptionIO::Write(*description).get()));
    }
    return written;
}

TEST(SampleResourcesTest, TheStudyHoldsTheSourcesDescriptions)
{
    const std::string dump = Dump("");
    const std::vector<std::string> source = SourceDescriptions();
    ASSERT_EQ(source.size(), 3u);
    for (std::size_t k = 0; k < source.size(); ++k) {
        // The dump keeps one item a line: the web report's abstract has a line break.
        std::string line = source[k];
        std::replace(line.begin(), line.end(), '\n', ' ');
        EXPECT_TRUE(Has(dump, "resdesc def=" + std::to_string(k) + " element " + line)) << k;
    }
}

TEST(SampleResourcesTest, TheDumpWalksLikeThePaneInEitherLanguage)
{
    const std::string en = Dump("");
    for (const char* line : {"extres def=2 label=\"Interviewer manual\"", "extres node path=0 def=1",
                             "extres node path=1 group=0", "extres node path=1.0 def=0", "extres node path=1.1 def=2",
                             "extres node path=1.2 group=1", "extres node path=1.2.0 def=2",
                             "resdesc def=0 id=\"VSDA-0412-Q\" kind=file", "resdesc def=1 uri lang=NO \"https://stats.example.org/slce2023/rapport?lang=no&part=summary\"",
                             "resdesc def=0 Dates/DateValid ..2027-12-31", "resdesc def=0 Dates/DateCreated 2023-02-14 09:30",
                             "resdesc def=0 Dates/Date[0] 2023", "resdesc def=0 Titles/Title \"Questionnaire\""})
        EXPECT_NE(en.find(line), std::string::npos) << line;
    const std::string no = Dump("NO");
    EXPECT_TRUE(Has(no, "resdesc def=0 Titles/Title \"Spørreskjema\""));
    // No Norwegian text: the default text shows.
    EXPECT_TRUE(Has(no, "resdesc def=2 Languages[0] \"en\""));
}

TEST(SampleResourcesTest, ReadingTheSampleMarksNothingChanged)
{
    Testing::TScratchFolder folder;
    const std::string copy = folder / "Demo.Palvoro";
    Testing::WriteWholeFile(copy, Testing::ReadWholeFile(PALVORO_DEMO_STUDY));
    TStudy study(copy, false);
    TExternalResources& resources = study.GetExternalResources();
    for (int k = 0; k < resources.ExtResDefCount(); ++k)
        resources.GetImpl()->GetExtResDef(k)->GetResourceDescription()->GetTitles();
    EXPECT_EQ(study.GetImpl()->GetStatus(), 0);
}

} // namespace
