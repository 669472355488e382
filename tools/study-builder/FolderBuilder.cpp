/*
 * Turns a study folder held in memory into a study file in two passes over one temporary file.
 * CheckCounts first refuses what does not fit; then FrameOf lays out datasets, variable records
 * and column bytes for BuildStudyInto, and WriteContent opens that frame through the study model
 * to add XML parts, labels and dynamic texts. The passes meet by position alone: dataset d and
 * variable v of the frame are those of the folder. Both move data out of the folder, so a second
 * build needs a fresh one.
 */
#include "study-builder/FolderBuilder.h"

#include <filesystem>
#include <limits>

#include "dump-text/DumpText.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/variables/impl/DynamicStringVarImpl.h"
#include "palvoro/variables/impl/FixedStringVarImpl.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/VariableFormat.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "study-builder/StudyWriter.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

namespace StudyBuilder {

using namespace PalvoroImpl::VariableFormat;
using TypeConversion::ToString;

namespace {

// Callers lean on this not returning: the reference lambda below uses its iterator straight after
// the check, with no other guard against end().
[[noreturn]] void Refuse(const std::string& Message)
{
    throw EStudySourceError(PALVORO_EXCEPTION_INFO(DumpText::ShowNul(Message), "BuildStudyFromFolder"));
}

// The largest finite double stands for system missing, so NumberText can find it by plain
// equality.
constexpr double SysMissing = std::numeric_limits<double>::max();

// The shortest text that reads back as the same double; a NaN stays one.
std::string NumberText(double Value) { return Value == SysMissing ? "." : TypeConversion::DoubleToShortestString(Value); }

// A date with no year counts as empty, and "." is how the column statements write that.
std::string DateText(const Utils::TDate& Date)
{
    return Date.HasYear() ? Date.ToString() : ".";
}

// The record's minimum and maximum: over the values that are neither empty nor user-missing,
// over the dates that are set.
void SetRange(const TFolderVariable& Var, TColumnSource& Column)
{
    // Kinds 1 and 2 leave Min and Max unset. A Low or High equal to SysMissing comes out as ".".
    if (Var.Kind == 0) {
        Column.Min = NumberText(Var.Low);
        Column.Max = NumberText(Var.High);
    } else if (Var.Kind == 3) {
        Column.Min = Var.Earliest ? DateText(*Var.Earliest) : ".";
        Column.Max = Var.Latest ? DateText(*Var.Latest) : ".";
    }
}

// Takes the column of Var: the values held are the bytes the frame writes. A dynamic-string
// column gets its entries from the study, once its texts have blocks.
TVariableSource FrameOf(TFolderVariable& Var, std::int32_t Cases)
{
    TVariableSource frame;
    frame.ID = static_cast<std::uint32_t>(Var.ID);
    frame.Kind = Var.Kind;
    frame.Name = Var.Name;
    // Taken before the column is moved away. When it is 0, neither branch below runs and Data is
    // left as it was made.
    const std::int64_t bytes = Var.ColumnBytes(Cases);
    // Zeros hold the place of the entries until WriteTexts sets them.
    if (bytes > 0 && Var.Kind == 2)
        frame.Data = std::string(static_cast<std::size_t>(bytes), '\0');
    else if (bytes > 0) {
        frame.Data = std::move(Var.Column);
        // A moved-from string has no promised content; this makes it surely empty.
        Var.Column = std::string();
    }
    // HasValues stays false, because the values travel as ready bytes in Data and a var has either
    // values or data.
    TColumnSource& column = frame.Column;
    if (Var.Kind == 0) {
        column.DataType = Var.DataType;
        column.Base = Var.Base;
    }
    if (Var.Kind == 1)
        column.Length = Var.Length;
    SetRange(Var, column);
    // Counts slots of the record, not entries of Var.Missing, because an interval uses two. The
    // interval 1 to 5 followed by a discrete 9 puts 1 in slot 0, 5 in slot 1 and 9 in slot 2.
    // There are three slots, so the entries together must not need more.
    std::size_t slot = 0;
    for (const TFolderMissing& missing : Var.Missing) {
        if (Var.Kind == 1)
            column.Missing[slot++] = TColumnSource::TMissingSource{missing.Code, missing.Text};
        else if (missing.Code == MissingCodeInterval) {
            column.Missing[slot++] = TColumnSource::TMissingSource{missing.Code, NumberText(missing.Value)};
            column.Missing[slot++] = TColumnSource::TMissingSource{missing.Code, NumberText(missing.High)};
        } else
            column.Missing[slot++] = TColumnSource::TMissingSource{missing.Code, NumberText(missing.Value)};
    }
    auto field = [&](std::int32_t Offset, const char* Type, std::int64_t Value) {
        frame.Fields.push_back(TFieldSource{Offset, Type, ToString(Value)});
    };
    if (Var.Kind == 0) {
        // An unset Decimals still gets a byte, the DecimalsNotSet mark, unlike RecSegNo, StartPos
        // and Width below, which get no field at all when unset.
        field(DecimalsOffset, "u8", Var.Decimals ? *Var.Decimals : DecimalsNotSet);
        field(ImplicitDecimalsOffset, "u8", Var.ImplicitDecimals ? 1 : 0);
        field(MeasureLevelOffset, "u8", Var.Measure);
        field(AggregationMethodOffset, "u8", 0);
        // The record numbers additivity one step round from the folder: 0 becomes 2, 1 becomes 0
        // and 2 becomes 1. Adding 2 rather than subtracting 1 keeps the left side of % from going
        // negative at 0.
        field(AdditivityOffset, "u8", (Var.Additivity + 2) % 3);
    }
    if (Var.RecSegNo)
        field(RecSegNoOffset, "u32", *Var.RecSegNo);
    if (Var.StartPos)
        field(StartPosOffset, "u32", *Var.StartPos);
    if (Var.Width)
        field(WidthOffset, "u32", *Var.Width);
    field(DisplayFormatOffset, "u8", Var.DisplayFormat);
    return frame;
}

// The frame: every structure the model reads but cannot make, and nothing the model can.
TStudySource FrameOf(TStudyFolder& Folder)
{
    TStudySource frame;
    for (TFolderDataset& dataset : Folder.Datasets) {
        TDatasetSource entry;
        entry.ID = static_cast<std::uint32_t>(dataset.ID);
        entry.CaseCount = static_cast<std::uint32_t>(dataset.Cases);
        // Capacity equals count: the frame leaves no spare room for further cases.
        entry.CaseCapacity = static_cast<std::uint32_t>(dataset.Cases);
        entry.RecordSize = RecordLength;
        for (TFolderVariable& var : dataset.Variables)
            entry.Variables.push_back(FrameOf(var, dataset.Cases));
        frame.Datasets.push_back(std::move(entry));
    }
    frame.ProgramSpecificData = Folder.ProgramSpecificData;
    return frame;
}

// The texts of a dynamic-string column, each a block of its own; the other kinds' values are in
// their columns already.
void WriteTexts(PalvoroImpl::TDatasetImpl& Dataset, int Index, const TFolderVariable& Var)
{
    if (Var.Kind != 2)
        return;
    // The frame gave the study this count from dataset.Cases, and CheckCounts has made sure that
    // Var holds as many values, so TextAt is asked only for texts that exist.
    const auto cases = static_cast<std::int32_t>(Dataset.CaseCount());
    PalvoroImpl::TDynamicStringVarImpl& dynamic = *Dataset.GetDynamicStringVarAtIndex(Index).GetKindImpl();
    // Empty texts are skipped and get no block. For the texts "a", "" and "b" only entries 0 and 2
    // are set; entry 1 keeps the zero bytes of the frame, which mean the empty text.
    for (std::int32_t i = 0; i < cases; ++i)
        if (const std::string_view text = Var.TextAt(i); !text.empty())
            dynamic.SetData(i, std::string(text));
}

// Hands one variable's descriptive parts to the model. The elements are moved, so Var loses them
// on the way; Index must be the variable's place in both the folder and the study.
void WriteVariable(PalvoroImpl::TDatasetImpl& Dataset, int Index, TFolderVariable& Var)
{
    Palvoro::TVariable& handle = Dataset.GetVarAtIndex(Index);
    PalvoroImpl::TVariableImpl& common = *handle.GetImpl();
    if (!Var.Label.empty())
        common.SetLabel(Var.Label);
    // Language labels live inside the extended information, so an element is made for them when
    // the folder brought none. This and the loop must come before the move below, which leaves
    // Var.ExtendedInfo null.
    if (!Var.LanguageLabels.empty() && !Var.ExtendedInfo)
        Var.ExtendedInfo = std::make_unique<XML::TElement>("ExtVarInf");
    for (const auto& [language, text] : Var.LanguageLabels) {
        XML::TElement* label = Var.ExtendedInfo->AddElement("Label", text);
        label->AddAttribute("Lang", language);
    }
    if (Var.ExtendedInfo)
        common.SetExtendedVarInfoElement(std::move(Var.ExtendedInfo));
    if (Var.Documentation)
        common.SetDocumentationElement(std::move(Var.Documentation));
    if (Var.Categories) {
        // Every kind but numeric takes the fixed-string accessor here, so Categories must be set
        // on kinds 0 and 1 only.
        if (Var.Kind == 0)
            Dataset.GetNumericVarAtIndex(Index).GetKindImpl()->SetCategoriesElement(std::move(Var.Categories));
        else
            Dataset.GetFixedStringVarAtIndex(Index).GetKindImpl()->SetCategoriesElement(std::move(Var.Categories));
    }
    // Must run before the swaps below, which drop the texts that TextAt reads.
    WriteTexts(Dataset, Index, Var);
    // The study holds the texts now: the build's memory is one copy of them, not two.
    std::vector<std::string>().swap(Var.TextBlocks);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint64_t>().swap(Var.TextBlockStarts);
    std::vector<std::uint64_t>().swap(Var.TextEnds);
}

using PalvoroImpl::AttributeOf;

// Fills an existing description in place, since To belongs to the definition that holds it.
void CopyDescription(const Palvoro::TResourceDescription& From, Palvoro::TResourceDescription& To)
{
    To.SetID(From.GetID());
    To.SetIsFile(From.IsFile());
    To.SetURI(From.GetURI());
    for (const auto& [lang, file] : From.GetFiles())
        To.SetFile(file, lang);
// One macro serves all three macro arguments of the list, and its variadic tail swallows whatever
// else an entry carries. A field X becomes To.SetX(From.GetX()).
#define PALVORO_COPY_FIELD(Field, ...) To.Set##Field(From.Get##Field());
    PALVORO_RESDESC_CONTENT(PALVORO_COPY_FIELD, PALVORO_COPY_FIELD, PALVORO_COPY_FIELD)
#undef PALVORO_COPY_FIELD
}

// The folder's external resources name no blocks: each "ExtResDef" holds its description in
// place of "ResID". They are made through the model, whose save gives every description its
// block; identifiers are the folder's own, renumbered by the save.
void WriteExternalResources(Palvoro::TStudy& Study, const XML::TElement& Element)
{
    PalvoroImpl::TExternalResourcesImpl& resources = *Study.GetExternalResources().GetImpl();
    // Plain pointers for lookup by DEFID. The definitions are handed to resources, and moving a
    // unique_ptr does not move its object, so the pointers still point at them.
    std::map<std::string, Palvoro::TExtResGroupDef*> groups;
    std::map<std::string, Palvoro::TExtResDef*> defs;
    // Visits direct children only. The std::string makes the comparison go by text, not by
    // pointer.
    auto children = [](const XML::TElement& Parent, const char* Name, auto Visit) {
        for (unsigned i = 0; i < Parent.GetElementCount(); ++i)
            if (std::string(Parent.GetElement(i)->GetName()) == Name)
                Visit(*Parent.GetElement(i));
    };
    // A DEFREF without a definition stops the build, so no group or study entry is made with a
    // null pointer.
    auto reference = [](const auto& Table, const XML::TElement& Use) {
        const auto found = Table.find(AttributeOf(&Use, "DEFREF"));
        if (found == Table.end())
            Refuse("study.xml: ExternalResources: no definition " + AttributeOf(&Use, "DEFREF"));
        return found->second;
    };
    auto lists = [&](const char* Name, auto Visit) {
        if (Element.HasElement(Name))
            Visit(*Element.GetElement(Name));
    };
    // First pass: group definitions are made and registered but get no members yet. A group may
    // name a group that is defined after it, or an external resource, so members wait until both
    // tables are complete.
    lists("ExtResGroupDefs", [&](const XML::TElement& List) {
        children(List, "ExtResGroupDef", [&](const XML::TElement& Def) {
            auto def = std::make_unique<Palvoro::TExtResGroupDef>();
            if (Def.HasElement("Description")) {
                const XML::TElement& description = *Def.GetElement("Description");
                def->SetLabel(AttributeOf(&description, "Label"));
                if (description.HasElement("Text"))
                    def->SetText(description.GetElement("Text")->GetText());
            }
            groups[AttributeOf(&Def, "DEFID")] = def.get();
            resources.AddExtResGroupDef(std::move(def));
        });
    });
    lists("ExtResDefs", [&](const XML::TElement& List) {
        children(List, "ExtResDef", [&](const XML::TElement& Def) {
            auto def = std::make_unique<Palvoro::TExtResDef>(std::make_unique<PalvoroImpl::TExtResDefImpl>(0, 0));
            def->SetLabel(AttributeOf(&Def, "Label"));
            // Kept because def is null once it has been moved into resources, while its
            // description is still to be filled.
            Palvoro::TExtResDef* added = def.get();
            defs[AttributeOf(&Def, "DEFID")] = added;
            resources.AddExtResDef(std::move(def));
            if (Def.HasElement("ResourceDescription"))
                CopyDescription(*Palvoro::ResourceDescriptionIO::Read(Def.GetElement("ResourceDescription")),
                                *added->GetResourceDescription());
        });
    });
    // Second pass: groups.at cannot miss, since the first pass entered each DEFID of this same
    // list.
    lists("ExtResGroupDefs", [&](const XML::TElement& List) {
        children(List, "ExtResGroupDef", [&](const XML::TElement& Def) {
            Palvoro::TExtResGroupDef* def = groups.at(AttributeOf(&Def, "DEFID"));
            children(Def, "ExtResGroup",
                     [&](const XML::TElement& Use) { def->AddExtResGroup(Palvoro::TExtResGroup(reference(groups, Use))); });
            children(Def, "ExtRes",
                     [&](const XML::TElement& Use) { def->AddExtRes(Palvoro::TExternalResource(reference(defs, Use))); });
        });
    });
    // Uses directly under the root element go to the study's resources themselves, not into a
    // group.
    children(Element, "ExtResGroup",
             [&](const XML::TElement& Use) { resources.AddExtResGroup(Palvoro::TExtResGroup(reference(groups, Use))); });
    children(Element, "ExtRes",
             [&](const XML::TElement& Use) { resources.AddExtRes(Palvoro::TExternalResource(reference(defs, Use))); });
}

// FileName names the study being written, for the messages.
void WriteContent(TStudyFolder& Folder, std::unique_ptr<FileUtils::TFile> File, const std::string& FileName)
{
    // The study takes the file over, so File must not be used after this.
    Palvoro::TStudy study(std::move(File));
    PalvoroImpl::TStudyImpl& root = *study.GetImpl();
    for (auto& section : Folder.Sections) {
        if (std::string(section->GetName()) == "ExternalResources")
            WriteExternalResources(study, *section);
        else
            root.SetSectionElement(std::move(section));
    }
    for (std::size_t d = 0; d < Folder.Datasets.size(); ++d) {
        TFolderDataset& source = Folder.Datasets[d];
        PalvoroImpl::TDatasetImpl& dataset = *study.GetDatasetAtIndex(static_cast<int>(d)).GetImpl();
        dataset.SetFileDescriptionElement(std::move(source.FileDescription));
        for (std::size_t v = 0; v < source.Variables.size(); ++v)
            WriteVariable(dataset, static_cast<int>(v), source.Variables[v]);
        // Read last: its weighting names variables that exist by now in any case.
        if (source.ExtendedInfo)
            dataset.SetExtendedDatasetInfoElement(std::move(source.ExtendedInfo));
    }
    // Throwing here, inside ReplaceWhenComplete, keeps an unfinished study from taking the older
    // file's place.
    if (!study.Save())
        Refuse(FileName + ": the file cannot grow to hold the study");
}

// Whatever the format's fixed-width fields cannot hold is refused before anything is written.
void CheckCounts(const TStudyFolder& Folder)
{
    if (Folder.Datasets.size() > MaxDatasets)
        Refuse("study.xml: " + ToString(static_cast<std::int64_t>(Folder.Datasets.size())) +
               " datasets, where a study holds at most " + ToString(static_cast<std::int64_t>(MaxDatasets)));
    if (Folder.ProgramSpecificData.size() > MaxProgramSpecificData)
        Refuse("study.xml: " + ToString(static_cast<std::int64_t>(Folder.ProgramSpecificData.size())) +
               " program-specific data entries, where a study holds at most " +
               ToString(static_cast<std::int64_t>(MaxProgramSpecificData)));
    for (const TFolderDataset& dataset : Folder.Datasets) {
        const std::string where = "study.xml: Dataset ID=" + ToString(dataset.ID);
        // A dataset's variable records have to fit in one block, so only whole records count and
        // the division rounds down: a block of 1000 bytes would hold 3 records of 300.
        const std::int64_t maxVariables = MaxBlockSize / RecordLength;
        if (static_cast<std::int64_t>(dataset.Variables.size()) > maxVariables)
            Refuse(where + ": " + ToString(static_cast<std::int64_t>(dataset.Variables.size())) +
                   " variables, where a dataset holds at most " + ToString(maxVariables));
        for (const TFolderVariable& var : dataset.Variables) {
            // The limit is in bytes, so whether a number of cases fits depends on the variable's
            // storage.
            if (var.ColumnBytes(dataset.Cases) > MaxBlockSize)
                Refuse(where + ": the " + ToString(static_cast<std::int64_t>(dataset.Cases)) + " values of " +
                       var.Name + " take " + ToString(var.ColumnBytes(dataset.Cases)) +
                       " bytes, where a column holds at most " + ToString(MaxBlockSize));
            // The frame sizes its data by Cases and WriteTexts reads that many texts, so both rely
            // on each variable holding exactly as many.
            if (var.HeldValues() != dataset.Cases)
                Refuse(where + ": " + var.Name + " holds " + ToString(var.HeldValues()) + " values where Cases is " +
                       ToString(static_cast<std::int64_t>(dataset.Cases)));
        }
    }
}

} // namespace

void BuildStudyFromFolder(TStudyFolder& Folder, const std::string& FileName)
{
    // Has to come first: it throws before there is a temporary to write and before FrameOf has
    // taken anything out of Folder.
    CheckCounts(Folder);
    // The frame is a temporary of the first statement, so it is gone before WriteContent starts to
    // load texts. File comes by reference so that the lambda can give it away.
    ReplaceWhenComplete(FileName, [&](std::unique_ptr<FileUtils::TFile>& File, const std::string& Temporary) {
        BuildStudyInto(FrameOf(Folder), *File, Temporary);
        // The study library writes the content through the same file object, which it closes:
        // the temporary's own descriptor, synced before its swap, keeps the file locked.
        WriteContent(Folder, std::move(File), Temporary);
    });
}

void BuildStudyFromFolder(const std::string& SourceFolder, const std::string& DataFolder, const std::string& FileName)
{
    // Needs a name, because the other overload takes the folder by non-const reference and empties
    // it.
    TStudyFolder folder = ReadStudyFolder(SourceFolder, DataFolder);
    BuildStudyFromFolder(folder, FileName);
}

} // namespace StudyBuilder
