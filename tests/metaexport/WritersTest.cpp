// Golden fragments of the section writers over small built studies.
#include "tests/metaexport/DDITesting.h"

#include "palvoro/container/VarGroups.h"

namespace {

using namespace DDITesting;
using StatisticsTesting::OneDataset;

std::string Faults(const std::vector<std::string>& Faults)
{
    std::string text;
    for (const std::string& fault : Faults)
        text += fault + "\n";
    return text;
}

std::string DataDscr(const Palvoro::TStudy& Study)
{
    const auto document = Codebook(Study);
    return Text(*document->GetRootElement()->GetElement("dataDscr"));
}

TEST(DDIWritersTest, FileDescriptionsNameTheirDatasetKeysAndRelations)
{
    TStudyFixture study("dataset 5 cases 0\nend\n"
                        "dataset 3 cases 2\n filedesc\n<FileDesc><FileName>survey.sav</FileName></FileDesc>\nend\n"
                        " extinfo\n<ExtDatasetInfo><Relations><Relation ID=\"5\"/><Relation ID=\"2\"/></Relations>"
                        "<BaseKeys><Var ID=\"3\"/><Var ID=\"1\"/></BaseKeys><ExternalKeys><Var ID=\"7\"/></ExternalKeys>"
                        "</ExtDatasetInfo>\nend\n"
                        "var 1 numeric a\n values 1 2\nvar 3 numeric b\n values 1 2\nvar 7 numeric c\n values 1 2\nend\n"
                        "dataset 2 cases 0\nend\n");
    const auto document = Codebook(*study);
    const std::string files = ChildrenText(*document->GetRootElement(), "fileDscr");
    EXPECT_NE(files.find("<fileDscr ID=\"F3\" URI=\"study.Palvoro?Index=1&amp;Name=survey.sav\"><fileTxt>"
                         "<fileName>survey.Jovstat</fileName><fileStrc type=\"relational\">"
                         "<recGrp recGrp=\"F5 F2\" keyvar=\"V1 V3 V7\"/></fileStrc>"
                         "<dimensns><caseQnty>2</caseQnty><varQnty>3</varQnty></dimensns>"
                         "<fileType>Palvoro 200801</fileType></fileTxt></fileDscr>"),
              std::string::npos)
        << files;
    EXPECT_EQ(DDI::GetDDIFileName("data/x?.sav", "Jovstat"), "x?.Jovstat");
    EXPECT_EQ(DDI::GetDDIFileName("plain", ""), "plain");
    EXPECT_EQ(DDI::GetDDIFileName(std::string(5000, 'n'), "Jovstat"), "Illegal.FileName");
    EXPECT_EQ(Faults(CheckCodebook(*document->GetRootElement())), "");
}

} // namespace
