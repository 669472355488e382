/*
 * Prints the content of a statistics dataset as text, one item a line. DumpDataset opens the file
 * and gives Dump a stream that knows whether a line is open; Dump then prints the header, the
 * variable records, the cubes, the notes and the case texts, and after them the optional parts
 * asked for. The header and the variable records are read mostly as raw fields at fixed offsets,
 * the rest through the dataset's own objects. An exception from any of these steps ends the dump,
 * and DumpDataset closes the open line and reports it.
 */
#include "jovstat-dump/JovstatDump.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/GroupTypeNames.h"
#include "core/SortingNames.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "dump-text/DumpText.h"
#include "fileutils/DataBuffer.h"
#include "jovstat/Dataset.h"
#include "jovstat/ItemLevelMetadata.h"
#include "jovstat/Descriptions.h"
#include "jovstat/KeptPart.h"
#include "jovstat/PlausibleValueGroups.h"
#include "jovstat/VarGroups.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/CategoriesImpl.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/VariableImpl.h"
#include "jovstat/impl/ExtendedDatasetInfo.h"
#include "jovstat/impl/VarGroupsImpl.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

namespace JovstatDump {

// The functions below build these line forms by hand, field by field, so a field that is added,
// renamed or moved there has to be changed here too.
const char* const HelpText = R"(Usage: jovstat-dump [--values] [--elements] [--vars] [--groups] FILE
       jovstat-dump -h|--help

Opens the statistics dataset FILE read-only and prints, one item a line:

  open ok                    the file opened
  error CLASS: MESSAGE       opening or reading raised CLASS (for example
                             Jovstat::EDatasetError, Jovstat::EInvalidFile) with MESSAGE,
                             on standard error; the dump stops there
  header FIELD=VALUE ...     the header fields, in this order: length (the preamble's header
                             length), version, reader, reader4 (the lowest reader versions for
                             type codes other than 4 and for 4), type (the dataset type), status,
                             variables, cases, capacity, recordsize, table (the directory's
                             position), variableindices, docdesc, studydesc, filedesc,
                             othermaterials, casedoc, extdatasetinfo, vargroups (block IDs, 0
                             for none)
  block ID POSITION SIZE [deleted]
                             each directory entry in ID order, block 0 (the directory) first
  var INDEX NAME FIELD=VALUE ...
                             each variable index record: class, mode, base, data (block),
                             measure, min, max, missing (three KIND:VALUE), label, categories,
                             doc, extinfo (block IDs), format, decimals, implicit, record,
                             position, width, cube, role, setting, setting2, length, plaintext;
                             a numeric value SYSMISS is the system-missing value, a date is
                             YYYY-MM-DD with its set parts or "-" when empty
  label INDEX TEXT           the label of a variable that has one
  cube INDEX NAME doc=D data=K
                             each measure variable of the cube groups
  note INDEX TEXT            each cell note, then its dimensions and measures as
  dimension INDEX VAR VALUE ...
  measure INDEX VAR
  casedoc CASE TEXT          each case with documentation
  abstract "TEXT"            the study scope's abstract, when it has one; a quotation mark,
                             a backslash, a carriage return and a line feed in it are written
                             \", \\, \r and \n (stored texts break lines as CR LF)

With --values, for each variable and case in order:

  value INDEX CASE VALUE     numbers as the shortest exact text, SYSMISS for the system-missing
                             value; texts as they are (quoted when they hold a line break, see
                             below); dates as above

With --vars, for each variable in order:

  category index=J position=K value="V" label="L" text="T" parent="P"
                             each category of a numeric or fixed-string variable, in order
  level index=J level=L label="L" map="URI" format="F" desc="D"
                             each described level of its categories (-1 the variable's own
                             map); map, format and desc empty without a map
  vardoc index=J FIELD="TEXT"
                             each non-empty field of its documentation: Imputation, Security,
                             RespUnit, AnlysUnit, PreQuest, LitQuest, PostQuest, IntrvInstr,
                             UndocCodes, TotalResp, Text, CodingInstr, EmbargoDate, StdCatsDate
                             (YYYY-MM-DD with its set parts), Universe (with IncludedInUniverse
                             when it is false), Embargo, StdCats, Notes (a linked text's URI
                             follows its text after " -> ")
  extvarinfo index=J valuewidth= labelwidth= timedimension= geographical= rounding=
             cellmarkingdoc="D" cellmarkingdata="M" weights="A B" usedasweight=
                             its extended information; weights are the names that weight it
  statoptions index=J weighted= frequencies= missingatend= sorting= valid= min= max= mean=
              meanweighted= stddev= stddevweighted=
                             its statistics options: true or false, sorting by name
                             (VALUE_ASCENDING, ..., WN_DESCENDING)
  kind index=J numeric min= max= decimals= implicit= base= level= missing=K:V,K:V,K:V
  kind index=J fixed length= asciionly= missing=K:TEXT,K:TEXT,K:TEXT
  kind index=J date min= max=
  kind index=J dynamic
                             its kind's fields as the variable holds them: decimals 2147483647
                             when not set, missing kinds 0 none, 1 value, 2 interval, 3 value
                             and above, 4 value and below
  datasetweights vars=NAME,...
                             the dataset's own weight variables, after the variables

Texts are quoted, with a backslash before a quote or backslash and line breaks as \n and \r;
numbers are in their shortest exact form.

Every item stays on one line: a text printed as it is elsewhere (a label, a case value, a note,
a missing text, a group label) is printed quoted in the same form when it holds a line break or
begins with a quotation mark. An error raised halfway through a line ends that line first.

With --groups:

  groupdef id=ID type=WORD vars=NAME,... subgroups=ID,... usage=N
                             each variable group definition in order: its kind word, member
                             names, the IDs of its nested groups (so cycles print) and how many
                             groups use it
  grouplabel ID TEXT         the label of a definition that has one
  group ID                   each top-level group, by its definition's ID
  pvgroup INDEX vars=NAME,... LABEL
                             each plausible value group
  datasetinfo map=NAME zone=NAME rep=NAME weight=NAME needsupdate=true|false
                             the default map variable and the jackknife variables (empty for
                             none) and the statistics-update flag

With --elements, each XML part with content, as it would be stored:

  element PART XML           PART is docdesc, studydesc, filedesc, othermaterials (the four
                             description blocks), vargroups,
                             extdatasetinfo, or VAR.doc, VAR.extinfo, VAR.categories for
                             variable index VAR

Every text from the file is printed with its control characters (but tab and line feed) and
its invalid UTF-8 bytes written as \xHH.
Exit status: 0 read whole, 1 the open was refused, 2 reading raised an error or the command line
cannot be read (one line names the fault).
)";

namespace {

using DumpText::OneLine;
using DumpText::Quote;
using JovstatImpl::TDatasetImpl;
using TypeConversion::ToString;

// Seventeen significant digits are enough for every double to be read back as the same value.
// Trailing zeros are not printed, so 2.5 stays "2.5". The system-missing value is tested first, as
// it is itself a double and would otherwise come out as a plain number.
std::string Number(double Value)
{
    if (Jovstat::IsSysMiss(Value))
        return "SYSMISS";
    std::ostringstream out;
    // A new stream takes the program's global locale, which may write a decimal comma or group the
    // digits; the classic one keeps the text the same everywhere.
    out.imbue(std::locale::classic());
    out.precision(17);
    out << Value;
    return out.str();
}

std::string DateText(const Utils::TDate& Date)
{
    // The year decides whether a date counts as set: without one the result is "-", whatever other
    // parts it may have. The field is therefore not left blank in a line.
    return Date.HasYear() ? Date.ToString() : "-";
}

std::string Compact(const XML::TElement& Element)
{
    std::ostringstream out;
    // The caller puts this text behind "element PART" on a single line, so the arguments given to
    // Write have to keep the XML free of line breaks between its elements.
    Element.Write(out, std::string(), true, false);
    return out.str();
}

// Prints the header fields in the order the help gives, which is not the order they are stored in.
// Next to the raw fields stands the dataset type, which comes from the dataset object.
void Header(TDatasetImpl& Dataset, std::ostream& Out)
{
    const FileUtils::TDataBuffer& h = Dataset.GetHeader();
    // The header length lies outside the header buffer, so the first 10 bytes of the file are read
    // for it: a two-byte number at offset 8 takes up the last two of them, 8 and 9.
    FileUtils::TDataBuffer preamble(Dataset.GetFile(), 0, 10);
    // Each offset must fit the width of the read: table is six bytes at 25, so it ends at 30 and
    // docdesc starts at 31; recordsize is two bytes at 48, and variableindices starts at 50. The
    // single byte at 47 goes through int, as the stream would otherwise print it as a character.
    Out << "header length=" << preamble.Read_uint16(8) << " version=" << h.Read_uint32(0)
        << " reader=" << h.Read_uint32(4) << " reader4=" << h.Read_uint32(8) << " type=" << Dataset.GetType()
        << " status=" << int(h.Read_uint8(47)) << " variables=" << h.Read_uint32(13) << " cases=" << h.Read_uint32(17)
        << " capacity=" << h.Read_uint32(21) << " recordsize=" << h.Read_uint16(48) << " table=" << h.Read_uint48(25)
        << " variableindices=" << h.Read_uint32(50) << " docdesc=" << h.Read_uint32(31)
        << " studydesc=" << h.Read_uint32(35) << " filedesc=" << h.Read_uint32(39)
        << " othermaterials=" << h.Read_uint32(43) << " casedoc=" << h.Read_uint32(54)
        << " extdatasetinfo=" << h.Read_uint32(58) << " vargroups=" << h.Read_uint32(62) << "\n";
    const FileUtils::TAddressTable& table = Dataset.GetAddressTable();
    // The deleted IDs are fetched once, as a set, and looked up for every block. A deleted block
    // is still listed with the position and size its entry holds; only the mark at the end of the
    // line tells it apart.
    const std::set<std::int32_t> deleted = table.GetDeletedBlocks();
    for (const FileUtils::TBlockInfo& block : table.GetBlockInfoTable())
        Out << "block " << block.GetID() << " " << block.GetPosition() << " " << block.GetSize()
            << (deleted.count(block.GetID()) ? " deleted" : "") << "\n";
}

// Prints one variable index record from its raw bytes, so the line shows the stored numbers, block
// IDs among them. Kind prints related fields as the variable object holds them.
void Record(TDatasetImpl& Dataset, std::int32_t Index, std::ostream& Out)
{
    const FileUtils::TDataBuffer& r = Dataset.GetVarIndexBuffer(Index);
    const int varClass = r.Read_uint8(0);
    // The name takes up the 32 bytes from 56 to 87, right before the label's block ID at 88. It is
    // printed without quotes, unlike the label text further down.
    Out << "var " << Index << " " << r.ReadCStr(56, 32) << " class=" << varClass << " mode=" << int(r.Read_uint8(1))
        << " base=" << r.Read_int32(2) << " data=" << r.Read_uint32(6) << " measure=" << int(r.Read_uint8(12));
    // A record of class 8 is a date variable, whose limits are asked of the variable object and
    // printed as dates. For every other class the two eight-byte numbers at 13 and 21 are printed
    // as they are stored.
    if (varClass == 8) {
        Jovstat::TDateVariable& date = Dataset.GetDateVariable(Index);
        Out << " min=" << DateText(date.GetMin()) << " max=" << DateText(date.GetMax());
    } else {
        Out << " min=" << Number(r.Read_float8(13)) << " max=" << Number(r.Read_float8(21));
    }
    Out << " missing=";
    // The three values lie 8 bytes apart from 29 on, and their kinds follow as single bytes from
    // 53 on: for k = 1 the value is at 37 to 44 and the kind at 54. In class 6 the 8 bytes hold
    // text, so they are not read as a number there.
    for (int k = 0; k < 3; ++k)
        Out << (k ? "," : "") << int(r.Read_uint8(53 + k)) << ":"
            << (varClass == 6 ? OneLine(r.ReadCStr(29 + 8 * k, 8)) : Number(r.Read_float8(29 + 8 * k)));
    // The printed order again differs from the stored one: extinfo at 115 comes before format at
    // 100, and setting2 at 128 before length at 127. Bytes 124 and 126 have no field in this line.
    Out << " label=" << r.Read_uint32(88) << " categories=" << r.Read_uint32(92) << " doc=" << r.Read_uint32(96)
        << " extinfo=" << r.Read_uint32(115) << " format=" << int(r.Read_uint8(100))
        << " decimals=" << int(r.Read_uint8(101)) << " implicit=" << int(r.Read_uint8(102))
        << " record=" << r.Read_int32(103) << " position=" << r.Read_int32(107) << " width=" << r.Read_int32(111)
        << " cube=" << r.Read_int32(119) << " role=" << int(r.Read_uint8(123)) << " setting=" << int(r.Read_uint8(125))
        << " setting2=" << int(r.Read_uint8(128)) << " length=" << int(r.Read_uint8(127))
        << " plaintext=" << int(r.Read_uint8(129)) << "\n";
    // The record holds only the ID of the label's block, so the text itself comes from the
    // variable object. An empty label prints no line.
    const std::string label = Dataset.GetVariable(Index).GetLabel();
    if (!label.empty())
        Out << "label " << Index << " " << OneLine(label) << "\n";
}

// Prints every case of one variable. The start of the line is written before the value is read, so
// when case 7 of variable 3 fails, "value 3 7 " is left open and DumpDataset has to end it.
void Values(TDatasetImpl& Dataset, std::int32_t Index, std::ostream& Out)
{
    Jovstat::TVariable& variable = Dataset.GetVariable(Index);
    for (std::int32_t c = 0; c < Dataset.GetCaseCount(); ++c) {
        Out << "value " << Index << " " << c << " ";
        // The variable's type picks the typed getter. There is no default: a new type would print
        // a line with an empty value until it gets a case here.
        switch (variable.GetType()) {
        case Jovstat::TVariable::NUMERIC: Out << Number(Dataset.GetNumericVariable(Index).GetValue(c)); break;
        case Jovstat::TVariable::FIXEDSTRING: Out << OneLine(Dataset.GetFixedStringVariable(Index).GetValue(c)); break;
        case Jovstat::TVariable::DYNAMICSTRING:
            Out << OneLine(Dataset.GetDynamicStringVariable(Index).GetValue(c));
            break;
        case Jovstat::TVariable::DATE: Out << DateText(Dataset.GetDateVariable(Index).GetValue(c)); break;
        }
        Out << "\n";
    }
}





std::string Flag(bool Value) { return Value ? "true" : "false"; }

// Prints the categories by their position, then the descriptions of their levels. A category's
// texts are quoted even when they are empty, so each line has the same fields.
void Categories(std::int32_t Index, const Jovstat::TCategories& Categories, std::ostream& Out)
{
    for (std::int32_t k = 0; k < Categories.Count(); ++k) {
        const Jovstat::TCategory& category = Categories.Get(k);
        Out << "category index=" << Index << " position=" << k << " value=" << Quote(category.GetValue())
            << " label=" << Quote(category.GetLabel()) << " text=" << Quote(category.GetText())
            << " parent=" << Quote(category.GetParent()) << "\n";
    }
    const Jovstat::TCategoryLevelDescriptions& levels = Categories.GetLevelDescriptions();
    for (const std::int32_t level : levels.GetImpl().GetLevels()) {
        Out << "level index=" << Index << " level=" << level << " label=" << Quote(levels.GetLabel(level));
        // The map is fetched only when the level has one. The other branch prints the same three
        // fields empty, so a reader of the dump finds them in every level line.
        if (levels.HasGeoMap(level)) {
            const Jovstat::TGeoMap map = levels.GetGeoMap(level);
            Out << " map=" << Quote(map.GetURI()) << " format=" << Quote(map.GetFormat())
                << " desc=" << Quote(map.GetDescription());
        } else {
            Out << " map=\"\" format=\"\" desc=\"\"";
        }
        Out << "\n";
    }
}

// Joins a text with the URI of its link: "Codes" with the URI "codes.xml" gives "Codes ->
// codes.xml". When only the URI is set, the result is " -> codes.xml", which is not empty, so
// Documentation still prints the field.
std::string LinkedText(const Jovstat::TLinkedText& Text)
{
    const std::string uri = XML::AttributeOf(&Text.GetLink().GetImpl().GetElement(), "URI");
    return uri.empty() ? Text.GetText() : Text.GetText() + " -> " + uri;
}

void Documentation(std::int32_t Index, JovstatImpl::TVariableDocumentationImpl& Doc, std::ostream& Out)
{
    using JovstatImpl::TVariableDocumentationImpl;
    // All documentation fields pass through here, and an empty text prints nothing. A field that
    // is absent and one that is stored empty therefore look the same in the dump.
    const auto line = [&](const std::string& Field, const std::string& Text) {
        if (!Text.empty())
            Out << "vardoc index=" << Index << " " << Field << "=" << Quote(Text) << "\n";
    };
    // One number serves as the index into FieldNames and as the TField value, so the names must
    // stand in the order of the enumeration; otherwise texts would appear under the wrong name.
    for (int field = 0; field < TVariableDocumentationImpl::FIELD_COUNT; ++field)
        line(TVariableDocumentationImpl::FieldNames[field],
             Doc.GetField(static_cast<TVariableDocumentationImpl::TField>(field)));
    // ToString is used here and not DateText: the "-" that DateText gives for an empty date would
    // count as text and print a line for it.
    line("EmbargoDate", Doc.GetEmbargoDate().ToString());
    line("StdCatsDate", Doc.GetStdCatsDate().ToString());
    const Jovstat::TUniverse& universe = Doc.GetUniverse();
    // Whether there is content is asked first, because the " (excluded)" mark alone would make the
    // text non-empty and print a universe that was never described.
    if (universe.HasContent())
        line("Universe", LinkedText(universe.GetText()) + (universe.GetIncludedInUniverse() ? "" : " (excluded)"));
    line("Embargo", LinkedText(Doc.GetEmbargo()));
    line("StdCats", LinkedText(Doc.GetStdCats()));
    line("Notes", LinkedText(Doc.GetNotes()));
}

// Prints one line for each variable, whatever is set, unlike the documentation lines. The weights
// are joined by spaces into a single quoted text, and usedasweight is a count, not a flag.
void ExtendedInfo(std::int32_t Index, const JovstatImpl::TExtendedVarInfo& Info, std::ostream& Out)
{
    std::string weights;
    for (const std::string& name : Info.GetWeights())
        weights += (weights.empty() ? "" : " ") + name;
    Out << "extvarinfo index=" << Index << " valuewidth=" << Info.GetValueColWidth()
        << " labelwidth=" << Info.GetLabelColWidth() << " timedimension=" << Flag(Info.GetIsTimeDimension())
        << " geographical=" << Flag(Info.GetIsGeographical()) << " rounding=" << TypeConversion::DoubleToShortestString(Info.GetRounding())
        << " cellmarkingdoc=" << Quote(Info.GetCellMarkingDocVar())
        << " cellmarkingdata=" << Quote(Info.GetCellMarkingDataVar()) << " weights=" << Quote(weights)
        << " usedasweight=" << Info.GetUsedAsWeightCount() << "\n";
}

// Joins names with commas and escapes nothing, so a comma inside a name cannot be told from a
// separator. No names give an empty text, as in "vars=". The comma depends on the text so far, so
// an empty first name leaves no trace: "" and "A" give "A".
std::string Joined(const std::vector<std::string>& Names)
{
    std::string text;
    for (const std::string& name : Names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// Prints the fields that belong to the variable's kind. The cases leave the line open, and the
// line feed after the switch ends it for all of them, so a new case must not print its own.
void Kind(TDatasetImpl& Dataset, std::int32_t Index, std::ostream& Out)
{
    Out << "kind index=" << Index;
    switch (Dataset.GetVariable(Index).GetType()) {
    case Jovstat::TVariable::NUMERIC: {
        const Jovstat::TNumericVariable& numeric = Dataset.GetNumericVariable(Index);
        Out << " numeric min=" << Number(numeric.GetMin()) << " max=" << Number(numeric.GetMax())
            << " decimals=" << numeric.GetDecimals() << " implicit=" << (numeric.GetImplicitDecimals() ? 1 : 0)
            << " base=" << numeric.GetBase() << " level=" << numeric.GetMeasureLevel() << " missing=";
        // Each missing value is its kind as a number, a colon and the value. The value is printed
        // whatever the kind says, so there are three pairs in the line even when none is in use.
        for (std::int32_t k = 0; k < 3; ++k)
            Out << (k ? "," : "") << numeric.GetMissing(k).Type << ":" << Number(numeric.GetMissing(k).Value);
        break;
    }
    case Jovstat::TVariable::FIXEDSTRING: {
        const Jovstat::TFixedStringVariable& fixed = Dataset.GetFixedStringVariable(Index);
        // The yes-or-no fields of this line are written as 1 or 0, as implicit is for a number,
        // while the extvarinfo and statoptions lines write true or false.
        Out << " fixed length=" << fixed.GetLength() << " asciionly=" << (fixed.IsPlainText() ? 1 : 0) << " missing=";
        for (std::int32_t k = 0; k < 3; ++k)
            Out << (k ? "," : "") << fixed.GetMissing(k).Type << ":" << OneLine(fixed.GetMissing(k).Value);
        break;
    }
    case Jovstat::TVariable::DATE: {
        Jovstat::TDateVariable& date = Dataset.GetDateVariable(Index);
        Out << " date min=" << DateText(date.GetMin()) << " max=" << DateText(date.GetMax());
        break;
    }
    case Jovstat::TVariable::DYNAMICSTRING: Out << " dynamic"; break;
    }
    Out << "\n";
}

// Prints the definitions first and then the top-level groups, which refer to them by ID. The
// plausible value groups and the dataset-wide settings follow.
void Groups(Jovstat::TDataset& Handle, std::ostream& Out)
{
    Jovstat::TVarGroups& groups = Handle.GetVarGroups();
    for (std::int32_t d = 0; d < groups.VarGroupDefCount(); ++d) {
        Jovstat::TVarGroupDef& def = *groups.GetVarGroupDef(d);
        std::vector<std::string> vars;
        for (std::int32_t k = 0; k < def.VarCount(); ++k)
            vars.push_back(def.GetVar(k));
        std::vector<std::string> subgroups;
        // A nested group is named by the ID of its definition and not followed. The walk therefore
        // ends even when two definitions hold each other: A prints subgroups=B and B prints
        // subgroups=A.
        for (std::int32_t k = 0; k < def.VarGroupCount(); ++k)
            subgroups.push_back(def.GetVarGroup(k).GetDef()->GetID());
        Out << "groupdef id=" << def.GetID() << " type=" << Utils::GroupTypeName(def.GetType())
            << " vars=" << Joined(vars) << " subgroups=" << Joined(subgroups) << " usage=" << def.GetUsageCount()
            << "\n";
        // The label is free text that may hold spaces, so it gets a line of its own and does not
        // sit among the FIELD=VALUE pairs.
        if (!def.GetLabel().empty())
            Out << "grouplabel " << def.GetID() << " " << OneLine(def.GetLabel()) << "\n";
    }
    for (std::int32_t g = 0; g < groups.VarGroupCount(); ++g)
        Out << "group " << groups.GetVarGroup(g).GetDef()->GetID() << "\n";
    Jovstat::TPlausibleValueGroups& pv = Handle.GetPlausibleValueGroups();
    for (std::int32_t g = 0; g < pv.GetCount(); ++g) {
        std::vector<std::string> vars;
        for (std::int32_t k = 0; k < pv.Get(g).GetVariableCount(); ++k)
            vars.push_back(pv.Get(g).GetVariable(k));
        // The group's number is its position in the list. The label has no field name and may hold
        // spaces, so it has to stay last on the line.
        Out << "pvgroup " << g << " vars=" << Joined(vars) << " " << OneLine(pv.Get(g).GetLabel()) << "\n";
    }
    const JovstatImpl::TExtendedDatasetInfo& info = Handle.GetImpl().GetExtendedDatasetInfo();
    // These names are printed without quotes; one that is not set leaves its field empty, as in
    // "zone= rep=".
    Out << "datasetinfo map=" << info.GetDefaultMapVariable() << " zone=" << info.GetJackKnifeZone()
        << " rep=" << info.GetJackKnifeRep() << " weight=" << info.GetJackKnifeWeight()
        << " needsupdate=" << (info.GetNeedsUpdate() ? "true" : "false") << "\n";
}

// A null pointer stands for a part without content and prints nothing, so callers pass on what
// GetElement returns without testing it.
void Element(const std::string& Part, const XML::TElement* Element, std::ostream& Out)
{
    if (Element)
        Out << "element " << Part << " " << Compact(*Element) << "\n";
}


// Prints the options as they are set for the variable, not the statistics themselves: "mean=true"
// says that the mean is wanted and gives no value. The sorting goes out by name, so the line does
// not depend on the numbers behind it.
void StatOptions(std::int32_t Index, const Jovstat::TStatisticsOptions& Options, std::ostream& Out)
{
    const auto flag = [](bool Value) { return Value ? "true" : "false"; };
    Out << "statoptions index=" << Index << " weighted=" << flag(Options.GetWeighted())
        << " frequencies=" << flag(Options.GetFrequencies()) << " missingatend=" << flag(Options.GetMissingAtEnd())
        << " sorting=" << Utils::SortingName(Options.GetSorting())
        << " valid=" << flag(Options.GetValid()) << " min=" << flag(Options.GetMin())
        << " max=" << flag(Options.GetMax()) << " mean=" << flag(Options.GetMean())
        << " meanweighted=" << flag(Options.GetMeanWeighted()) << " stddev=" << flag(Options.GetStdDev())
        << " stddevweighted=" << flag(Options.GetStdDevWeighted()) << "\n";
}

// Sets the order of the whole dump. Handle and dataset are two views of the same open file: the
// first gives the public objects, the second the raw records and the typed variables by index.
void Dump(Jovstat::TDataset& Handle, const TDumpOptions& Options, std::ostream& Out)
{
    TDatasetImpl& dataset = Handle.GetImpl();
    Header(dataset, Out);
    for (std::int32_t i = 0; i < dataset.GetVariableCount(); ++i)
        Record(dataset, i, Out);
    for (std::int32_t m = 0; m < Handle.GetMeasureVariableCount(); ++m) {
        Jovstat::TMeasureVariable& measure = Handle.GetMeasureVariable(m);
        Out << "cube " << m << " " << measure.GetName() << " doc=" << measure.GetDocumentationVarIndex()
            << " data=" << measure.GetDataVarIndex() << "\n";
    }
    Jovstat::TItemLevelMetadata& notes = Handle.GetItemLevelMetadata();
    for (std::int32_t n = 0; n < notes.Count(); ++n) {
        // The pointer belongs to the list of notes and is not released here. The dimension and
        // measure lines repeat the note's number n, which ties them to their note.
        Jovstat::TCellNote* note = notes.Get(n);
        Out << "note " << n << " " << OneLine(note->GetText()) << "\n";
        for (const std::string& name : note->GetDimensionNames()) {
            // The line starts with the dimension's name and grows by one value at a time. Each
            // value goes through OneLine on its own, so a line break in one does not split the
            // line.
            Out << "dimension " << n << " " << name;
            for (const std::string& value : note->GetDimension(name)->GetValues())
                Out << " " << OneLine(value);
            Out << "\n";
        }
        for (const std::string& name : note->GetMeasures())
            Out << "measure " << n << " " << name << "\n";
    }
    // Every case is asked for its text, but only those that have one print a line, so the case
    // numbers in the dump may have gaps.
    for (std::int32_t c = 0; c < Handle.GetCaseCount(); ++c) {
        const std::string text = Handle.GetCaseDocumentation(c);
        if (!text.empty())
            Out << "casedoc " << c << " " << OneLine(text) << "\n";
    }
    const std::string abstract = Handle.GetStudyDescription().GetStudyScope()->GetAbstract().GetText();
    // The abstract is quoted every time, where labels and notes are quoted only when they need it,
    // so its line has one form for every text.
    if (!abstract.empty())
        Out << "abstract " << Quote(abstract) << "\n";
    // The values go out variable by variable, all cases of the first before the second begins. The
    // number of lines is variables times cases: 10 variables over 1000 cases give 10000.
    if (Options.Values)
        for (std::int32_t i = 0; i < dataset.GetVariableCount(); ++i)
            Values(dataset, i, Out);
    if (Options.Vars)
        for (std::int32_t i = 0; i < dataset.GetVariableCount(); ++i) {
            Jovstat::TVariable& variable = dataset.GetVariable(i);
            // Only numeric and fixed-string variables are asked for categories. The typed getter
            // has to match the type just tested, so each branch uses its own; dates and dynamic
            // strings go straight on to their documentation.
            if (variable.GetType() == Jovstat::TVariable::NUMERIC)
                Categories(i, dataset.GetNumericVariable(i).GetCategories(), Out);
            else if (variable.GetType() == Jovstat::TVariable::FIXEDSTRING)
                Categories(i, dataset.GetFixedStringVariable(i).GetCategories(), Out);
            Documentation(i, variable.GetDocumentation().GetImpl(), Out);
            ExtendedInfo(i, variable.GetCommonImpl().GetExtendedInfo(), Out);
            StatOptions(i, variable.GetStatisticsOptions(), Out);
        }
    // A second pass over the variables keeps the kind lines together after all the category,
    // documentation and option lines; in the loop above they would be mixed in with them.
    if (Options.Vars)
        for (std::int32_t i = 0; i < dataset.GetVariableCount(); ++i)
            Kind(dataset, i, Out);
    if (Options.Vars) {
        // The set gives the names in sorted order and each one once, so the line does not depend
        // on the order in which they were stored. The copy is there because Joined takes a vector.
        const std::set<std::string> weights = dataset.GetWeightVariables();
        Out << "datasetweights vars=" << Joined(std::vector<std::string>(weights.begin(), weights.end())) << "\n";
    }
    if (Options.Groups)
        Groups(Handle, Out);
    if (Options.Elements) {
        // The dataset-wide parts come first, then the parts of each variable. Parts without an
        // element are left out by the Element function, so a missing line means that there is no
        // content to show.
        Element("docdesc", Handle.GetDocumentDescription().GetImpl().GetElement(), Out);
        Element("studydesc", Handle.GetStudyDescription().GetImpl().GetElement(), Out);
        Element("filedesc", Handle.GetFileDescription().GetImpl().GetElement(), Out);
        Element("othermaterials", Handle.GetOtherMaterials().GetImpl().GetElement(), Out);
        Element("vargroups", Handle.GetVarGroups().GetImpl()->GetElement(), Out);
        Element("extdatasetinfo", dataset.GetExtendedDatasetInfo().GetElement(), Out);
        for (std::int32_t i = 0; i < dataset.GetVariableCount(); ++i) {
            Jovstat::TVariable& variable = dataset.GetVariable(i);
            // The part's name is the variable's index and a suffix, so the documentation of
            // variable 3 is "3.doc". The index matches the one in the var lines.
            Element(ToString(i) + ".doc", variable.GetDocumentation().GetImpl().GetElement(), Out);
            Element(ToString(i) + ".extinfo", variable.GetCommonImpl().GetExtendedInfo().GetElement(), Out);
            // As with --vars, only these two kinds have categories to print, so the index with
            // ".categories" never appears for a date or a dynamic string.
            if (variable.GetType() == Jovstat::TVariable::NUMERIC)
                Element(ToString(i) + ".categories", dataset.GetNumericVariable(i).GetCategories().GetImpl().GetElement(), Out);
            else if (variable.GetType() == Jovstat::TVariable::FIXEDSTRING)
                Element(ToString(i) + ".categories",
                        dataset.GetFixedStringVariable(i).GetCategories().GetImpl().GetElement(), Out);
        }
    }
}

// The class name comes from the record of the last exception, not from Error itself. Call this
// inside the handler, before any work that could raise another exception, or the name and the
// message may not belong together.
std::string ErrorLine(const Exceptions::EException& Error)
{
    return "error " + Exceptions::GetLastExceptionInfo().GetExceptionName() + ": " + Error.what() + "\n";
}

} // namespace

// The status tells how far the dump came: 1 when the open was refused and nothing went to Out, 2
// when an error struck after "open ok", 0 when all was read. Only EException is handled; any other
// exception passes on to the caller.
int DumpDataset(const std::string& FileName, const TDumpOptions& Options, std::ostream& Out, std::ostream& Err)
{
    std::unique_ptr<Jovstat::TDataset> dataset;
    try {
        dataset = std::make_unique<Jovstat::TDataset>(FileName, true);
    } catch (const Exceptions::EException& error) {
        Err << ErrorLine(error);
        return 1;
    }
    Out << "open ok\n";
    // The tracker is made after the "open ok" line and before the stream that writes through it.
    // This order also matters at the end: out is destroyed first, while the buffer it points to
    // still exists.
    DumpText::TLineTracker lines(Out);
    std::ostream out(&lines);
    try {
        Dump(*dataset, Options, out);
    } catch (const Exceptions::EException& error) {
        // A line the error cut short is ended first, and what was printed is out before the
        // error: the error line stands on its own.
        const std::string line = ErrorLine(error);
        // When the value of case 7 of variable 3 cannot be read, the output stops at "value 3 7 ";
        // InLine is then true and a line feed is added. After a complete line nothing is added, so
        // no blank line appears.
        out << (lines.InLine() ? "\n" : "") << std::flush;
        Err << line;
        return 2;
    }
    return 0;
}

} // namespace JovstatDump
