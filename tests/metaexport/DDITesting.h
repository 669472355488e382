#pragma once
// Shared by the export tests: codebooks of built studies, elements as one-line text, the demo
// study and the programs the tests run.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "metaexport/DDIDocGenerator.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Study.h"
#include "tests/metaexport/CodebookStructure.h"
#include "tests/varstatistics/StatisticsTesting.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"
#include "xml/TextOnOneLine.h"

namespace DDITesting {

using StatisticsTesting::TStudyFixture;

// The element and everything below it on one line, as the export writes texts.
inline std::string Text(const XML::TElement& Element)
{
    std::ostringstream out;
    XML::WriteTextOnOneLine(Element, out, std::string(), true, false);
    return out.str();
}

// The text of every child of Parent named Name, one after the other.
inline std::string ChildrenText(const XML::TElement& Parent, const std::string& Name)
{
    std::string text;
    for (unsigned i = 0; i < Parent.GetElementCount(); ++i)
        if (Parent.GetElement(i)->GetName().GetNarrow() == Name)
            text += Text(*Parent.GetElement(i));
    return text;
}

inline DDI::TParams Params()
{
    DDI::TParams params;
    params.ProgramName = "Palvoro Ombrix";
    params.ProgramVersion = "9.9";
    return params;
}

inline std::unique_ptr<XML::TDocument> Codebook(const Palvoro::TStudy& Study, const DDI::TParams& Params = DDITesting::Params())
{
    return DDI::CreateDDIDocument(Study, "Jovstat", Params);
}

inline std::string ReadFile(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::unique_ptr<XML::TDocument> ParseText(const std::string& Text)
{
    XML::TParser parser;
    return std::unique_ptr<XML::TDocument>(parser.ParseString(Text));
}

// The software element's date and version, which change with every build, as "DATE" and
// "VERSION".
inline std::string MaskSoftware(std::string Text)
{
    for (std::size_t at = Text.find("<software version=\""); at != std::string::npos;
         at = Text.find("<software version=\"", at + 1)) {
        const std::size_t versionStart = at + 19;
        const std::size_t versionEnd = Text.find('"', versionStart);
        Text.replace(versionStart, versionEnd - versionStart, "VERSION");
        const std::size_t dateStart = Text.find("date=\"", versionStart) + 6;
        const std::size_t dateEnd = Text.find('"', dateStart);
        Text.replace(dateStart, dateEnd - dateStart, "DATE");
    }
    return Text;
}

// The file URIs of resources under the folder of the study file Study, which differs from build
// to build, as under "/STUDY-FOLDER".
inline std::string MaskStudyFolder(std::string Text, const std::string& Study)
{
    const std::string folder = "file://" + Study.substr(0, Study.rfind('/'));
    for (std::size_t at = Text.find(folder + "/"); at != std::string::npos; at = Text.find(folder + "/", at + 1))
        Text.replace(at, folder.size(), "file:///STUDY-FOLDER");
    return Text;
}

inline std::string GoldenPath(const std::string& Name) { return std::string(PALVORO_SOURCE_DIR) + "/tests/metaexport/golden/" + Name; }

// Compares Text with the golden file; PALVORO_UPDATE_GOLDEN=1 rewrites the file instead.
inline void ExpectGolden(const std::string& Text, const std::string& Name)
{
    const std::string path = GoldenPath(Name);
    if (std::getenv("PALVORO_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << Text;
        return;
    }
    const std::string golden = ReadFile(path);
    EXPECT_TRUE(golden == Text) << Name << " differs from its golden file (PALVORO_UPDATE_GOLDEN=1 rewrites it); "
                                << Text.size() << " bytes against " << golden.size();
}

} // namespace DDITesting
