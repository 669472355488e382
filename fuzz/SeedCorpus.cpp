// fuzz_seeds TARGET FOLDER: writes the seed corpus of one harness into FOLDER, built from valid
// inputs only: study files made by the study builder from readable descriptions (one of them
// carrying the demo study's sections and datasets), the blocks of their XML parts, and texts.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "JovstatSeeds.h"
#include "btx-builder/BtxBuilder.h"
#include "core/Huffman.h"
#include "errorreport/ParamsIO.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "study-builder/FolderBuilder.h"
#include "study-builder/StudyFolder.h"
#include "study-builder/StudySource.h"
#include "study-builder/StudyWriter.h"
#include "pldb-build/LanguageDBWriter.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace {

namespace fs = std::filesystem;

// Picks a branch by target name and fills the folder with that harness's starting inputs. Studies
// begin as StudyBuilder::TStudySource values, parsed from the texts below or taken from the demo's
// XML; StudySeeds builds them into files, reads the bytes back and cuts out the compressed blocks,
// while SourceText turns the demo's parts back into builder text. Files built on the way lie in
// the output folder itself, so they are removed once read. Failures anywhere arrive as exceptions
// in main, which reports them and returns 1.
const char* const GoodStudy = R"(section DocDesc
<DocDesc><Title>Household survey 2024</Title><Producer>Statistics office</Producer></DocDesc>
end
section StudyDesc
<StudyDesc><Abstract>Living conditions of households.</Abstract></StudyDesc>
end
section OtherMaterials
<OtherMaterials><Material>Questionnaire</Material></OtherMaterials>
end
section ExternalResources
<ExternalResources><ExtResGroupDefs><ExtResGroupDef DEFID="ERG1"><Description Label="Reports"/></ExtResGroupDef></ExtResGroupDefs><ExtResGroup DEFREF="ERG1"/></ExternalResources>
end
section ExtStudyInfo
<ExtStudyInfo><Languages Default="EN"><Lang Code="NO"/><Lang Code="DE"/></Languages></ExtStudyInfo>
end
section VarGroups
<VarGroups><VarGroupDefs><VarGroupDef DEFID="A"><Description Type="subject" Label="Household"><Text>Keys</Text></Description><Vars><Var ID="1"/><Var ID="2"/></Vars><VarGroup DEFREF="B"/></VarGroupDef><VarGroupDef DEFID="B"><Description Type="section"/><Vars><Var ID="4"/></Vars></VarGroupDef></VarGroupDefs><VarGroup DEFREF="A"/></VarGroups>
end
psd PALVORO_TAVRANE_EMBEDDED_TEMPLATE version 5 reader 3
<Template Name="Survey"/>
end
psd-hex OTHER_PROGRAM 00 01 02 03
dataset 10 cases 250 capacity 300
  file-name households.dat
  extinfo
<ExtDatasetInfo><Weighting><Vars><Var ID="3"/></Vars></Weighting></ExtDatasetInfo>
end
  var 1 numeric hhid
    label Household identifier
  var 2 fixed region
  var 3 numeric weight
end
dataset 20 cases 1200
  file-name persons.dat
  var 4 numeric age
  var 5 date born
end
)";

// The least description: one statement, with no section and no dataset. StudySeeds puts the same
// statement in front of GoodStudy to make "good-unrecorded"; GoodStudy itself does not carry it.
const char* const EmptyStudy = "recorded-size 0\n";

// One dynamic variable in a dataset of 3 cases, with no values given for it, and an empty psd
// index where GoodStudy has two psd entries.
const char* const SmallStudy = R"(recorded-size 0
section ExtStudyInfo
<ExtStudyInfo><Languages Default="NO"/></ExtStudyInfo>
end
psd-index empty
dataset 1 cases 3
  var 7 dynamic Comment
    label Free text
end
)";

// Values of every kind and numeric data type, with missing values, categories in a hierarchy,
// documentation and extended information.
const char* const ValuesStudy = R"(recorded-size 0
section ExtStudyInfo
<ExtStudyInfo><Languages Default="EN"><Lang Code="NO"/></Languages></ExtStudyInfo>
end
dataset 1 cases 6
  extinfo
<ExtDatasetInfo><Weighting><Vars><Var ID="5"/></Vars></Weighting></ExtDatasetInfo>
end
  var 1 numeric N1
    label Count
    type uint8
    base -2
    min 0
    max 100
    missing 1 interval 90
    missing 2 interval 95
    missing 3 discrete 99
    values 1 2 3 . 99 50
    categories
<Categories><Category Value="1" Label="one"><Label Lang="NO">en</Label></Category><Category Value="2" Label="two" Parent="1"/><Category Value="3" Parent="2"/><LevelsDesc><Level Level="1" Label="Top"/></LevelsDesc></Categories>
end
    extvarinfo
<ExtVarInf IsGeographical="TRUE" Rounding="1"><ViewParams ValueColWidth="120" LabelColWidth="90"/><Weighting><Vars><Var ID="5"/></Vars></Weighting><StatOptions Frequencies="FALSE"/></ExtVarInf>
end
    doc
<VarDoc><AnlysUnit>Person</AnlysUnit><Text>Asked of all</Text><Universe>Adults</Universe><Notes>n</Notes><Embargo>later</Embargo></VarDoc>
end
  var 2 fixed F1
    length 3
    missing 1 discrete "X99"
    values abc "" "X99" d e f
    categories
<Categories><Category Value="abc" Label="A"/><Category Value="X99" Label="Missing"/></Categories>
end
  var 3 dynamic D1
    values hello "" "two words" "x\x41" a b
  var 4 date T1
    min 2000
    max 2024-12-31
    values 2001 2002-03 2003-04-05 . 2010 2020
  var 5 numeric W
    type double
    values 1.5 2 0.5 1 1 1
  var 6 numeric C
    type uint4
    values 0 1 2 3 4 5
  var 7 numeric I
    type int64
    values -5 0 5 7 8 9
  var 8 numeric Z
    type nodata
end
)";

// Study-builder blocks of an element, as compact XML text on one line.
StudyBuilder::TBlockSource ElementBlock(const XML::TElement& Element)
{
    std::ostringstream text;
    Element.Write(text, std::string(), true, false);
    return {StudyBuilder::TBlockSource::ELEMENT, text.str()};
}

// The folder form names no blocks: each description goes into a free block of its own, which
// its definition's "ResID" names.
StudyBuilder::TBlockSource StoredResources(const XML::TElement& Section, StudyBuilder::TStudySource& Study)
{
    // The section is const and belongs to the parsed document, so the descriptions are taken out
    // of a clone. A section without "ExtResDefs" comes back unchanged and adds no free block.
    const std::unique_ptr<XML::TElement> stored(XML::CloneElement(&Section));
    if (stored->HasElement("ExtResDefs")) {
        XML::TElement& defs = *stored->GetElement("ExtResDefs");
        for (unsigned i = 0; i < defs.GetElementCount(); ++i) {
            XML::TElement& def = *defs.GetElement(i);
            if (!def.HasElement("ResourceDescription"))
                continue;
            // The count of free blocks so far makes the label unique. Definitions without a
            // description do not use up a number: if only the first and third have one, they get
            // rd0 and rd1.
            const std::string label = "rd" + std::to_string(Study.FreeBlocks.size());
            // Releasing the description removes it from the definition, so that its text is not
            // stored a second time when the section is written at the end. The loop counts the
            // children of defs, not of def, so the removal does not disturb it.
            const std::unique_ptr<XML::TElement> description(def.ReleaseElement("ResourceDescription"));
            Study.FreeBlocks.emplace_back(label, ElementBlock(*description));
            // The value holds the label and not a number: the first description gives {id:rd0}.
            // The label here and the one in FreeBlocks must stay the same text, or the definition
            // names no block.
            def.AddAttribute("ResID", "{id:" + label + "}");
        }
    }
    return ElementBlock(*stored);
}

// Gives null for an absent child, so that callers can test and use it in one if. The element stays
// owned by its parent and lives no longer than the document.
const XML::TElement* Child(const XML::TElement& Element, const char* Name)
{
    return Element.HasElement(XML::TName(Name)) ? Element.GetElement(XML::TName(Name)) : nullptr;
}

// A missing attribute and an empty one both give an empty string. For the numbers in DemoStudy
// that means std::stoul throws std::invalid_argument, and the run ends in main's catch.
std::string Attribute(const XML::TElement& Element, const char* Name)
{
    const XML::TAttribute* attribute = Element.GetAttribute(XML::TName(Name));
    return attribute ? attribute->GetValue().GetNarrow() : std::string();
}

// Turns the demo's word for a variable's kind into its number. A word not in the table, the empty
// string of a missing attribute included, gives 0, the same as "numeric".
std::uint8_t Kind(const std::string& Word)
{
    static const std::map<std::string, std::uint8_t> kinds = {{"numeric", 0}, {"fixed", 1}, {"dynamic", 2},
                                                               {"date", 3}};
    const auto i = kinds.find(Word);
    return i == kinds.end() ? 0 : i->second;
}

// The demo study's sections and datasets, with each variable's parts, as a study description.
StudyBuilder::TStudySource DemoStudy()
{
    XML::TParser parser;
    const std::unique_ptr<XML::TDocument> document(
        parser.ParseFile(std::string(PALVORO_SOURCE_DIR) + "/data/samples/demo/study.xml"));
    // A null document becomes an exception that carries the parser's own text, because everything
    // below reads through root, which points into the document.
    if (!document)
        throw std::runtime_error("data/samples/demo/study.xml: " + parser.GetErrorText());
    const XML::TElement& root = *document->GetRootElement();
    StudyBuilder::TStudySource study;
    // The same setting as the "recorded-size 0" line with which SourceText begins.
    study.RecordedSize = 0;
    if (const XML::TElement* sections = Child(root, "Sections"))
        for (unsigned i = 0; i < sections->GetElementCount(); ++i) {
            const XML::TElement& section = *sections->GetElement(i);
            // This section cannot go straight through ElementBlock: StoredResources also appends
            // to study.FreeBlocks, and the section text it returns refers to those blocks by
            // label.
            if (section.GetName().GetNarrow() == "ExternalResources")
                study.Sections["ExternalResources"] = StoredResources(section, study);
            else
                study.Sections[section.GetName().GetNarrow()] = ElementBlock(section);
        }
    if (const XML::TElement* datasets = Child(root, "Datasets"))
        for (unsigned i = 0; i < datasets->GetElementCount(); ++i) {
            const XML::TElement& element = *datasets->GetElement(i);
            StudyBuilder::TDatasetSource dataset;
            // The number must be there: std::stoul throws on text that does not start with one,
            // and no seed is then made from the demo.
            dataset.ID = static_cast<std::uint32_t>(std::stoul(Attribute(element, "ID")));
            dataset.CaseCount = static_cast<std::uint32_t>(std::stoul(Attribute(element, "Cases")));
            for (unsigned j = 0; j < element.GetElementCount(); ++j) {
                const XML::TElement& part = *element.GetElement(j);
                // Children with other names than these three are passed over. Variables are
                // appended in document order, which is the order in which they are later cut into
                // pieces.
                const std::string name = part.GetName().GetNarrow();
                if (name == "FileDesc")
                    dataset.FileDescription = ElementBlock(part);
                else if (name == "ExtDatasetInfo")
                    dataset.ExtendedInfo = ElementBlock(part);
                else if (name == "Variable") {
                    StudyBuilder::TVariableSource var;
                    var.ID = static_cast<std::uint32_t>(std::stoul(Attribute(part, "ID")));
                    var.Kind = Kind(Attribute(part, "Kind"));
                    var.Name = Attribute(part, "Name");
                    // Without the element the label stays unset, which is different from an empty
                    // one: SourceText writes a label line only when it is set.
                    if (const XML::TElement* label = Child(part, "Label"))
                        var.Label = label->GetText();
                    if (const XML::TElement* doc = Child(part, "VarDoc"))
                        var.Documentation = ElementBlock(*doc);
                    if (const XML::TElement* ext = Child(part, "ExtVarInf"))
                        var.ExtendedInfo = ElementBlock(*ext);
                    if (const XML::TElement* categories = Child(part, "Categories"))
                        var.Categories = ElementBlock(*categories);
                    dataset.Variables.push_back(std::move(var));
                }
            }
            study.Datasets.push_back(std::move(dataset));
        }
    return study;
}

// The builder's text of a description made of sections and datasets, as the demo's is.
std::string SourceText(const StudyBuilder::TStudySource& Study)
{
    std::string text = "recorded-size 0\n";
    // Writes the statement, the content and a closing "end", each on its own line. Only the
    // statement is indented by the callers; content and "end" start at the margin, as in the
    // hand-written studies above.
    auto block = [&](const std::string& Statement, const StudyBuilder::TBlockSource& Block) {
        text += Statement + "\n" + Block.Content + "\nend\n";
    };
    // The free blocks are written ahead of the sections, so each label is introduced before the
    // "ResID" attributes of ExternalResources use it.
    for (const auto& [label, free] : Study.FreeBlocks)
        block("block " + label, free);
    for (const auto& [name, section] : Study.Sections)
        block("section " + name, section);
    for (const StudyBuilder::TDatasetSource& dataset : Study.Datasets) {
        // Gives, for example, "dataset 10 cases 250". The parts that follow belong to this dataset
        // until the "end" written after its last variable.
        text += "dataset " + std::to_string(dataset.ID) + " cases " + std::to_string(dataset.CaseCount) + "\n";
        if (dataset.FileDescription)
            block("  filedesc", *dataset.FileDescription);
        if (dataset.ExtendedInfo)
            block("  extinfo", *dataset.ExtendedInfo);
        for (const StudyBuilder::TVariableSource& var : dataset.Variables) {
            text += "  var " + std::to_string(var.ID) + " " + std::to_string(var.Kind) + " " + var.Name + "\n";
            if (var.Label) {
                // A label statement takes one line, so a line break inside the label would turn
                // the rest of it into a statement of its own. The change is made on a copy, as the
                // study is const.
                std::string label = *var.Label;
                for (char& c : label)
                    c = c == '\n' ? ' ' : c;
                text += "    label " + label + "\n";
            }
            if (var.Documentation)
                block("    doc", *var.Documentation);
            if (var.ExtendedInfo)
                block("    extvarinfo", *var.ExtendedInfo);
            if (var.Categories)
                block("    categories", *var.Categories);
        }
        text += "end\n";
    }
    return text;
}

// Binary mode keeps the bytes as they are, which matters because StudySeeds cuts blocks out of
// them by position. A file that cannot be opened gives an empty string and no exception.
std::string ReadFile(const fs::path& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An existing file of that name is replaced, so names must differ within one run. The stream is a
// temporary: it is flushed and closed before the function returns.
void WriteSeed(const fs::path& Folder, const std::string& Name, const std::string& Bytes)
{
    std::ofstream(Folder / Name, std::ios::binary) << Bytes;
}

// One built study on its way to the seeds. The name becomes the seed's file name or the start of
// it. Blocks is filled only for the studies that StudySeeds takes whole, and is empty for the
// demo's pieces and for the "model" study.
struct TStudySeed {
    std::string Name;
    std::string Bytes;
    std::vector<std::string> Blocks; // the compressed XML blocks in it
};

// The demo study as the model itself writes it, every part and value included, cut to its first
// few cases so that the harnesses run it fast.
std::string ModelWrittenDemo(const fs::path& Scratch)
{
    // The type has to match dataset.Cases exactly, since std::min takes two values of one type.
    constexpr std::int32_t Cases = 40;
    StudyBuilder::TStudyFolder folder =
        StudyBuilder::ReadStudyFolder(std::string(PALVORO_SOURCE_DIR) + "/data/samples/demo", PALVORO_DEMO_DATA);
    for (StudyBuilder::TFolderDataset& dataset : folder.Datasets) {
        // The case count and the value lists must be cut together, or they would disagree. Each
        // list is cut to the smaller of its own size and the count, so it never grows: with 250
        // cases, 250 numbers and no texts, 40 numbers and still no texts remain.
        dataset.Cases = std::min(dataset.Cases, Cases);
        const auto cases = static_cast<std::size_t>(dataset.Cases);
        for (StudyBuilder::TFolderVariable& var : dataset.Variables) {
            var.Numbers.resize(std::min(var.Numbers.size(), cases));
            var.Texts.resize(std::min(var.Texts.size(), cases));
            var.Dates.resize(std::min(var.Dates.size(), cases));
        }
    }
    const fs::path file = Scratch / "model.Palvoro";
    StudyBuilder::BuildStudyFromFolder(folder, file.string());
    std::string bytes = ReadFile(file);
    // The scratch folder is the seed folder, so a file left here would be taken for a seed.
    fs::remove(file);
    return bytes;
}

// The demo study in pieces the size of the tests' fixtures, so that most runs of the harnesses
// that open a study are short: each top-level section alone, each dataset with its own parts and
// bare variables, and each variable with its parts alone in a dataset; no cases anywhere. The
// study languages go with every piece.
std::vector<std::pair<std::string, StudyBuilder::TStudySource>> DemoPieces(const StudyBuilder::TStudySource& Demo)
{
    // The part common to all pieces. If the demo has no ExtStudyInfo section, the pieces simply go
    // without one.
    StudyBuilder::TStudySource base;
    base.RecordedSize = 0;
    const auto languages = Demo.Sections.find("ExtStudyInfo");
    if (languages != Demo.Sections.end())
        base.Sections.insert(*languages);
    std::vector<std::pair<std::string, StudyBuilder::TStudySource>> pieces;
    for (const auto& [name, section] : Demo.Sections) {
        StudyBuilder::TStudySource piece = base;
        // For ExtStudyInfo itself this writes the same block over the one from base, so that piece
        // holds the languages alone.
        piece.Sections[name] = section;
        // The "ResID" values in this section name free blocks by label, so the blocks must travel
        // with it. No other piece refers to them.
        if (name == "ExternalResources")
            piece.FreeBlocks = Demo.FreeBlocks;
        pieces.emplace_back("demo-" + name, std::move(piece));
    }
    for (const StudyBuilder::TDatasetSource& dataset : Demo.Datasets) {
        // A copy, because the parts taken off here are still needed from the original dataset
        // below. The dataset's own file description and extended information stay on it.
        StudyBuilder::TDatasetSource bare = dataset;
        bare.CaseCount = 0;
        for (StudyBuilder::TVariableSource& var : bare.Variables) {
            var.Documentation.reset();
            var.ExtendedInfo.reset();
            var.Categories.reset();
        }
        StudyBuilder::TStudySource piece = base;
        piece.Datasets.push_back(bare);
        pieces.emplace_back("demo-dataset-" + std::to_string(dataset.ID), std::move(piece));
        for (const StudyBuilder::TVariableSource& var : dataset.Variables) {
            // A variable without any of these parts would add nothing new: it is already in the
            // bare dataset. A dataset of 5 variables, 2 of them with parts, so gives 3 pieces.
            if (!var.Documentation && !var.ExtendedInfo && !var.Categories)
                continue;
            // Only the ID is carried over, so the dataset's file description and extended
            // information are left out of the variable's piece.
            StudyBuilder::TDatasetSource holder;
            holder.ID = dataset.ID;
            holder.Variables.push_back(var);
            StudyBuilder::TStudySource single = base;
            single.Datasets.push_back(std::move(holder));
            // The name holds the variable's ID and not the dataset's, so IDs must differ across
            // datasets too, or a later piece would replace the seed of an earlier one.
            pieces.emplace_back("demo-var-" + std::to_string(var.ID), std::move(single));
        }
    }
    return pieces;
}

// Builds every source into a real study file in Scratch and returns its bytes, with the compressed
// XML blocks of the whole studies cut out. The order of sources matters: those listed here come
// first and the demo's pieces after them, since the index decides whose blocks are taken.
std::vector<TStudySeed> StudySeeds(const fs::path& Scratch)
{
    const StudyBuilder::TStudySource demo = DemoStudy();
    std::vector<std::pair<std::string, StudyBuilder::TStudySource>> sources = {
        {"good", StudyBuilder::ParseStudySource(GoodStudy)},
        {"good-unrecorded", StudyBuilder::ParseStudySource(std::string("recorded-size 0\n") + GoodStudy)},
        {"empty", StudyBuilder::ParseStudySource(EmptyStudy)},
        {"small", StudyBuilder::ParseStudySource(SmallStudy)},
        {"values", StudyBuilder::ParseStudySource(ValuesStudy)},
        {"demo", demo},
    };
    // Must be read before the pieces are added. It is 6 here, so indexes 0 to 5 are whole studies
    // and the pieces start at 6.
    const std::size_t whole = sources.size();
    for (auto& piece : DemoPieces(demo))
        sources.push_back(std::move(piece));
    std::vector<TStudySeed> seeds;
    for (std::size_t index = 0; index < sources.size(); ++index) {
        const auto& [name, source] = sources[index];
        const fs::path file = Scratch / (name + ".Palvoro");
        // The layout pairs a label with the position and size of each block in the file just
        // written, and both count in bytes of that file.
        const StudyBuilder::TStudyLayout layout = StudyBuilder::BuildStudy(source, file.string());
        TStudySeed seed{name, ReadFile(file), {}};
        // The first test asks whether the label starts with "section:"; the others look for a part
        // name anywhere in it. The two kinds of extended information need a test each, as
        // ":extinfo" does not occur in ":extvarinfo". Blocks whose label matches nothing are left
        // out.
        for (const auto& [label, place] : layout)
            if (label.rfind("section:", 0) == 0 || label.find(":filedesc") != std::string::npos ||
                label.find(":extinfo") != std::string::npos || label.find(":doc") != std::string::npos ||
                label.find(":extvarinfo") != std::string::npos || label.find(":categories") != std::string::npos)
                // The pieces' blocks are the demo's, already taken.
                if (index < whole)
                    seed.Blocks.push_back(seed.Bytes.substr(static_cast<std::size_t>(place.Position),
                                                            static_cast<std::size_t>(place.Size)));
        seeds.push_back(std::move(seed));
        fs::remove(file);
    }
    // This study comes with no layout and so has no blocks. It serves only the targets that take
    // whole files, "study" and "address_table".
    seeds.push_back({"model", ModelWrittenDemo(Scratch), {}});
    return seeds;
}

// Undoes the compression of one block. Each call has a coder of its own, so nothing carries over
// from one block to the next.
std::string Expanded(const std::string& Block)
{
    Compression::THuffman coder;
    return Compression::DecompressString(coder, Block);
}

// The parameter files the program writes: a full one, an empty one, and an older version
// without its system part.
void WriteParamsSeeds(const fs::path& Folder)
{
    Vorlix::TParams params;
    params.SetTrace("main(Main.cpp@10)\n  TMainForm::Open(MainForm.cpp@20)\n");
    // The message holds a less-than sign, ampersands and the sequence that ends a CDATA section,
    // none of which may stand unescaped in XML text. A file in which they survive shows the
    // writer's escaping to the fuzzer.
    params.SetMessage("Assertion failed: file a.cpp, line 4, x<y && z]]>\n");
    params.SetCompanyName("Palvoro");
    params.SetProgramName("Palvoro Ombrix v0.1.0");
    params.SetBuildDate("2024-01-05");
    params.SetEmail("support@palvoro.example");
    params.SetLanguage("eng");
    // The address brings an ampersand and double quotes, which have to be escaped inside an
    // attribute value in double quotes.
    params.SetReportURL("https://www.palvoro.example/BugReporting/SendEMail.cfm?a=1&b=\"2\"");
    params.SetOS("Linux (x86_64)");
    // The two escaped bytes are one letter in UTF-8, so the file also holds text outside ASCII.
    params.SetOSVer("6.1.0 caf\xC3\xA9");
    params.SetOSLanguage("nb_NO.UTF-8");
    params.SetMemStatusBefore("Total Physical=1, Total=2, Available=3");
    WriteSeed(Folder, "full", ParamsIO::ParamsFileText(params));
    WriteSeed(Folder, "empty", ParamsIO::ParamsFileText(Vorlix::TParams()));
    WriteSeed(Folder, "old", "<?xml version='1.0'?>\n<Vorlix Version=\"1.00\"><ErrInfo ProgramName=\"P\">"
                             "<Message>m</Message></ErrInfo></Vorlix>\n");
}

// The shipped language texts, and a file of several groups.
void WriteTextSeeds(const fs::path& Folder)
{
    for (const char* language : {"eng", "nor"})
        WriteSeed(Folder, language,
                  BtxBuilder::BuildFile(BtxBuilder::ParseSource(
                      ReadFile(fs::path(PALVORO_SOURCE_DIR) / "data/lang/vorlix" / (std::string(language) + ".txt")))));
    // Three groups of two, no and three strings. The edge cases are the group with nothing in it
    // and the empty string between two others.
    WriteSeed(Folder, "groups", BtxBuilder::BuildFile({{"a0", "a1%n"}, {}, {"c0", "", "c2"}}));
}

// Texts of the compute language over the harnesses' dataset; a compute seed's first byte is
// its value type.
void WriteComputingSeeds(const fs::path& Folder, bool Compute)
{
    // The type byte is the character '0' to '3' and not the number: in "3D=when" it is '3', and
    // "D=when" is the compute text. One formula, 1e300*1e300, goes past the largest double, which
    // is about 1.8e308.
    static const char* const compute[] = {
        "0Z=A+B*2-Log(C)/(D-1)", "0Z=IntPart(-3.7)+DecPart(x)", "0Z=Percent(x,y)*Square(3)", "0Z=7/y-SquareRoot(AGE)",
        "0Z=Exp(Log10(Abs(x)+1))", "0Z=-x+-1e-07*(Calc/SEX)", "0Z=1e300*1e300", "0Z=x+nosuch",
        "1S=fixed+'-'+(fixed+\"''\")", "1S=fixed-'x'", "2S='B\xC3\xA6rum'+fixed", "3D=when", "3D='2009-03-19'",
        "3D=('2009-03-19'+when)",
    };
    // These have no type byte. Beside complete conditions there are broken ones, with an unclosed
    // parenthesis or two commas in a row, and one with an operator inside quotes, which must be
    // read as text.
    static const char* const select[] = {
        "AGE >= 18 And (SEX = 1 Or REGION = 'North', 'South')", "x = 1, 5-10", "city = 'Oslo'", "Oslo = city",
        "x = 1 Or y = 2 And AGE < 40", "name >= 'B' - 'D'", "NOT x = 1", "(x = 1 Or y = 2", "x = 1,, 2",
        "city = 'a<=b'", "Calc > 20 And when = 1",
    };
    // Names follow the order of the table, text-0 and up, so a text put in the middle renames the
    // seeds after it.
    int n = 0;
    if (Compute)
        for (const char* text : compute)
            WriteSeed(Folder, "text-" + std::to_string(n++), text);
    else
        for (const char* text : select)
            WriteSeed(Folder, "text-" + std::to_string(n++), text);
}

} // namespace

int main(int argc, char** argv)
{
    // The program takes exactly two arguments. Wrong usage returns 2, which a script can tell from
    // the 1 of a failed run.
    if (argc != 3) {
        std::cerr << "Usage: fuzz_seeds huffman|xml|compressed_xml|address_table|study|study_source|pldb|resdesc|jovstat|vorlix_params|btx|template|resdesc_template|compute|case_selection FOLDER\n";
        return 2;
    }
    const std::string target = argv[1];
    const fs::path folder = argv[2];
    try {
        // A folder that already exists is no error, and seeds in it stay unless a new one has the
        // same name.
        fs::create_directories(folder);
        // The targets that need no built study are handled first and return, so that StudySeeds,
        // which builds every study, runs only for those that use its result.
        if (target == "vorlix_params") {
            WriteParamsSeeds(folder);
            return 0;
        }
        if (target == "btx") {
            WriteTextSeeds(folder);
            return 0;
        }
        if (target == "compute" || target == "case_selection") {
            WriteComputingSeeds(folder, target == "compute");
            return 0;
        }
        if (target == "resdesc") {
            // The sample's descriptions, and the forms a description can take.
            const StudyBuilder::TStudySource demo = DemoStudy();
            // The content is the description's plain XML text, not a compressed block, and the
            // label gives names such as demo-rd0.
            for (const auto& [label, free] : demo.FreeBlocks)
                WriteSeed(folder, "demo-" + label, free.Content);
            WriteSeed(folder, "empty", "<ResourceDescription Version=\"1.00\"/>");
            // The date is a valid leap day, since 2000 is divisible by 400, and the range has an
            // end but no start.
            WriteSeed(folder, "file",
                      "<ResourceDescription Version=\"1.03\" ResourceType=\"FILE\" File=\"a\"><File Lang=\"NO\">b</File>"
                      "<Dates><DateValid><DateRange><EndDate><Date Year=\"2000\" Month=\"2\" Day=\"29\" Hours=\"1\" "
                      "Minutes=\"2\"/></EndDate></DateRange></DateValid></Dates></ResourceDescription>");
            return 0;
        }
        if (target == "template" || target == "resdesc_template") {
            // The sample's template, and small ones whose items the fuzzer reaches quickly.
            const fs::path demo = fs::path(PALVORO_SOURCE_DIR) / "data/samples/demo";
            if (target == "template") {
                WriteSeed(folder, "demo", ReadFile(demo / "template.xml"));
                std::string items;
                // The upper bound is included, so one tab holds 29 items, K0 to K28.
                for (int kind = 0; kind <= 28; ++kind)
                    items += "<Item ID=\"K" + std::to_string(kind) + "\" Label=\"L\" Fixed=\"TRUE\"/>";
                WriteSeed(folder, "every-kind",
                          "<Templates Default=\"T\"><Template Name=\"T\"><VarDesc><TabGroup CustomLabel=\"C\"><Tab Name=\"A\">" +
                              items + "</Tab></TabGroup></VarDesc></Template></Templates>");
            } else {
                WriteSeed(folder, "demo", ReadFile(demo / "resdesc-template.xml"));
                WriteSeed(folder, "small",
                          "<ResDescTemplates BackVersion=\"1.01\"><Template Name=\"T\"><Tabs><TabGroup><Tab>"
                          "<Item ID=\"Titles_Title\"><SingleLineItem><Text>a</Text></SingleLineItem></Item>"
                          "</Tab></TabGroup></Tabs></Template></ResDescTemplates>");
            }
            return 0;
        }
        if (target == "pldb") {
            // The shipped databases, and small ones whose blocks the fuzzer can reach quickly.
            for (const char* name : {"PalvoroOmbrix", "PalvoroCommon", "PalvoroItemDesc"})
                WriteSeed(folder, name,
                          PLDB::BuildLanguageDB(PLDB::ReadLanguageSource(
                              (fs::path(PALVORO_SOURCE_DIR) / "data/lang" / (std::string(name) + ".txt")).string())));
            // The smallest database with a string in it: one language and one key, "A", which is
            // the key the language database harness looks up.
            WriteSeed(folder, "one-string",
                      PLDB::BuildLanguageDB(PLDB::ParseLanguageSource(
                          "id X\nversion 1\nlowest 1\nlanguages EN\n[A]\nEN B\n", "one-string")));
            // With a second language the harness's loop changes the active language, and a second
            // key gives each language more than one string.
            WriteSeed(folder, "two-languages",
                      PLDB::BuildLanguageDB(PLDB::ParseLanguageSource(
                          "id X\nversion 1\nlowest 1\nlanguages EN NO\n[A]\nEN B\nNO C\n[#F:C$H]\nEN h\nNO i\n",
                          "two-languages")));
            return 0;
        }
        if (target == "study_source") {
            WriteSeed(folder, "good", GoodStudy);
            WriteSeed(folder, "empty", EmptyStudy);
            WriteSeed(folder, "small", SmallStudy);
            WriteSeed(folder, "values", ValuesStudy);
            // The demo in small pieces, which the fuzzer runs many times faster than the whole:
            // each section alone, and each dataset in parts of a few variables.
            const StudyBuilder::TStudySource demo = DemoStudy();
            for (const auto& [name, section] : demo.Sections) {
                StudyBuilder::TStudySource part;
                part.Sections[name] = section;
                // As in DemoPieces, the section's labels would name nothing without these blocks.
                // Unlike there, the parts made here do not carry the study languages.
                if (name == "ExternalResources")
                    part.FreeBlocks = demo.FreeBlocks;
                WriteSeed(folder, "demo-" + name, SourceText(part));
            }
            // Four variables to a part: a dataset of 10 gives parts that start at 0, 4 and 8 and
            // hold 4, 4 and 2 variables. A dataset without variables gives no part.
            for (const StudyBuilder::TDatasetSource& dataset : demo.Datasets)
                for (std::size_t first = 0; first < dataset.Variables.size(); first += 4) {
                    StudyBuilder::TStudySource part;
                    part.Datasets.push_back(dataset);
                    // The part already holds a copy of the whole dataset, so its case count, file
                    // description and extended information are repeated in every part. The range
                    // is read from the original, because assign must not be given a range of the
                    // vector it changes.
                    auto& vars = part.Datasets.back().Variables;
                    vars.assign(dataset.Variables.begin() + static_cast<std::ptrdiff_t>(first),
                                dataset.Variables.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(first + 4, dataset.Variables.size())));
                    // The start index in the name keeps the parts of one dataset apart, as in
                    // demo-dataset-10-0 and demo-dataset-10-4.
                    WriteSeed(folder, "demo-dataset-" + std::to_string(dataset.ID) + "-" + std::to_string(first),
                              SourceText(part));
                }
            return 0;
        }
        if (target == "jovstat") {
            for (const std::int32_t cases : {0, 1, 7, 40}) {
                const fs::path file = folder / ("dataset-" + std::to_string(cases));
                // Clears away the file of an earlier run, so that the dataset is written under a
                // name not in use. Removing a file that does not exist is no error.
                fs::remove(file);
                Fuzzing::WriteSampleDataset(file.string(), cases);
            }
            // Good files with one damaged block of variable 1: categories, documentation and
            // extended information refused on reading.
            const std::pair<std::int32_t, const char*> damaged[] = {
                {92, R"(<Categories><Category Value="1" Parent="2"/><Category Value="2" Parent="1"/></Categories>)"},
                {92, R"(<Categories><Category Value="1"/><LevelsDesc><LevelDesc ID="1"/><LevelDesc ID="1"/></LevelsDesc></Categories>)"},
                {96, "<VarDoc><Text>a</Text><Notes/><Text>b</Text></VarDoc>"},
                {115, R"(<ExtVarInf Rounding="-1"><ViewParams ValueColWidth="3"/><StatOptions/><StatOptions/></ExtVarInf>)"},
            };
            int k = 0;
            // Each entry gets a fresh dataset of 7 cases, so exactly one block differs from a good
            // file. The first entry makes categories 1 and 2 each other's parent, the second
            // repeats a level ID, and the last two repeat an element.
            for (const auto& [offset, xml] : damaged) {
                const fs::path file = folder / ("damaged-" + std::to_string(k++));
                fs::remove(file);
                Fuzzing::WriteSampleDataset(file.string(), 7);
                Fuzzing::ReplaceVariableBlock(file.string(), 1, offset, xml);
            }
            return 0;
        }
        const std::vector<TStudySeed> studies = StudySeeds(folder);
        // One counter serves all studies, so that no two seeds share a name. For "huffman" the
        // first study gives good-block-0 and good-text-1, and the next pair goes on from 2.
        int n = 0;
        auto name = [&](const std::string& Base) { return Base + "-" + std::to_string(n++); };
        for (const TStudySeed& study : studies) {
            // The whole demo is a slow input for the harnesses that open a study; its parts are
            // the study-source seeds.
            const bool whole = study.Name != "demo";
            // Only the study named "demo" is held back here. Its pieces and the model's copy pass,
            // and its blocks are still taken below.
            if (target == "study" && whole)
                WriteSeed(folder, study.Name, study.Bytes);
            else if (target == "address_table" && whole)
                // The steering byte: none, every change written, every change cancelled.
                for (const unsigned char steer : {0x00, 0x3F, 0x0F, 0xBF})
                    WriteSeed(folder, name(study.Name), std::string(1, static_cast<char>(steer)) + study.Bytes);
            // The pieces and the model's copy have no blocks, so this runs only for the whole
            // studies, and each block is used both as stored and expanded.
            for (const std::string& block : study.Blocks) {
                const std::string text = Expanded(block);
                if (target == "huffman") {
                    WriteSeed(folder, name(study.Name + "-block"), block);
                    WriteSeed(folder, name(study.Name + "-text"), text);
                } else if (target == "compressed_xml") {
                    // A leading byte 0 marks a compressed block and 1 plain text. The string is
                    // made from a count and a character, because a literal holding only a zero
                    // byte would convert to an empty string.
                    WriteSeed(folder, name(study.Name + "-block"), std::string(1, '\0') + block);
                    WriteSeed(folder, name(study.Name + "-text"), std::string(1, '\1') + text);
                } else if (target == "xml") {
                    WriteSeed(folder, name(study.Name), text);
                }
            }
        }
        if (target == "xml") {
            WriteSeed(folder, "demo-source", ReadFile(fs::path(PALVORO_SOURCE_DIR) / "data/samples/demo/study.xml"));
            // Covers in a few lines what the studies' blocks may lack: comments before, inside and
            // after the root, a processing instruction, CDATA, both kinds of quotes, and a
            // character reference that takes four bytes in UTF-8.
            WriteSeed(folder, "constructs",
                      "<?xml version='1.0' encoding='UTF-8'?>\n<!-- lead --><?pi data?>\n"
                      "<r a=\"x&amp;y\" b='&#x1F600;'><![CDATA[c]]>t&lt;<e/><!--c--></r>\n<!--trail-->");
        }
    } catch (const std::exception& error) {
        // Seeds written before the failure stay in the folder, so after a return of 1 the corpus
        // may be incomplete.
        std::cerr << "fuzz_seeds: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
