/*
 * Runs the open checks on a study file, opens it read-only and prints its parts as text lines, as
 * far as the options ask for them. ParseDumpOption fills a TDumpOptions from the command line, and
 * DumpStudy then drives everything: checks, raw headers, the open itself, the study's index lines,
 * the optional sections and last the variables. Nearly every step runs inside Guarded, which turns
 * an exception into an error line. Up to the study's index lines such an error ends the dump;
 * after them it only raises the result to 2 and the next section follows. With PSDText set, the
 * ordinary lines are held back and appear only when the text cannot be given.
 */
#include "study-dump/StudyDump.h"
#include "study-dump/PSDDump.h"
#include "study-dump/BindingsDump.h"
#include "study-dump/DescriptionsDump.h"
#include "study-dump/ResourcesDump.h"

#include <cerrno>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "core/Exceptions.h"
#include "dump-text/DumpText.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "core/TypeConversion.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/extinfo/CubeUtils.h"
#include "palvoro/extinfo/ItemLevelMetadata.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/extinfo/impl/ItemLevelMetadataImpl.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "palvoro/variables/impl/CategoriesImpl.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"
#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"
#include "palvoro/extinfo/impl/ExtendedStudyInfo.h"
#include "palvoro/variables/impl/ExtendedVarInfo.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoro/descriptions/impl/FileDescriptionImpl.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/container/impl/VarGroupsImpl.h"
#include "palvoro/variables/impl/VariableDocumentationImpl.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "xml/Element.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "palvoro/container/impl/StudyFormat.h"

namespace StudyDump {

// The line formats described here are the ones the Print functions write, so both have to change
// together. Being a raw string, it shows escapes such as \xHH to the user as they stand, and it
// must not contain a closing parenthesis directly followed by a double quote, which would end it.
const char* const HelpText = R"(Usage: study-dump [--vars] [--values all|N|FROM-TO] [--elements] [--extinfo]
                   [--extres] [--resdesc-items] [--desc] [--items] [--lang CODE] [--stats]
                   FILE
       study-dump --stats-html ID FILE
       study-dump --psd-text ID FILE
       study-dump --tree [--ui-lang CODE] FILE
       study-dump --locations FILE
       study-dump --bindings
       study-dump -h|--help

Opens the study FILE read-only and prints, one item a line:

  check KEY ok|failed     the open checks in the order the browser runs them, up to the first
                          that fails: STUDY_NOT_FOUND, STUDY_ALREADY_OPEN, NOT_A_PALVORO_STUDY,
                          STUDY_TRUNCATED, STUDY_CORRUPTED, INCOMPATIBLE_STUDY_VERSION
  check STUDY_ALREADY_OPEN failed: cannot be read: REASON
                          the system refuses the open for another cause than another
                          program's hold (REASON its words: "Permission denied."), also
                          where it does not reach the file (a folder that may not be
                          searched, too many links); STUDY_NOT_FOUND fails only where
                          nothing is at the name
  open OK                 every check passed and the study opened
  open KEY                the key of the first failed check; nothing is opened
  error NAME: MESSAGE     an error raised while checking, opening or reading (NAME is the
                          exception's class); the dump stops there
  header main recorded-size=N real-size=N second-header-size=N
  header second format-version=N reader-version=N compatibility=N status=N address-table=N
  header datasets count=N entry-size=N index=ID
  header sections doc-desc=ID study-desc=ID other-materials=ID var-groups=ID
                  external-resources=ID psd-index=ID ext-study-info=ID
                          the raw header fields (block identifiers as signed numbers), printed
                          when the file starts like a study and its second header can be read
  study version=N default-lang=CODE languages=N
  language index=K code=XX  one line per further study language, in the study's order
  datasets N
  dataset index=I id=ID cases=N capacity=N vars=N name="TEXT"
                          name is the file name of the dataset's file description
  lost dataset=I vars=N index=ID
                          the entry counts N variables but names no variable index block (ID
                          not positive): the dataset opens without variables, and its exports
                          and the codebook are refused
  var dataset=I index=J id=ID class=N name="TEXT"
                          one line per variable index record
  psd id="ID" version=N reader=N size=N
                          one line per program-specific data entry, in the index's order: its
                          version, the lowest reader version it asks for, its size in bytes

With --vars (or --values), then for each variable, every line starting with "dataset=I index=J":
  variable ... id=ID kind=numeric|fixed|dynamic|date name="TEXT" label="TEXT" rec-seg-no=N
           start-pos=N width=N display-format=N
  numeric ... data-type=N base=N measure-level=N min=V max=V decimals=N implicit-decimals=0|1
           additivity=N aggregation-method=N valid-categories=N
  fixed ... length=N valid-categories=N
  date ... min=DATE max=DATE
  missing ... n=1|2|3 type=none|discrete|interval|greater-equal|less-equal value=V
                          numeric missing values; fixed strings: type=none|discrete text="TEXT"
  category ... position=K value="TEXT" label="TEXT" parent="TEXT"
  value ... case=N V      with --values: the cases asked for (all, case N, or FROM to TO)
  error NAME: MESSAGE     the variable (or a case of it) cannot be read; the dump goes on
With --extinfo, for each dataset I (lists are IDs separated by commas, empty for none):
  extinfo dataset=I weights=IDS map=ID relations=IDS base-keys=IDS external-keys=IDS
                          map=0: no default map variable
  roles dataset=I cell-marking=IDS dimensions=IDS measures=IDS
                          the roles the variables can take in a table, in the dataset's order
  cellnote dataset=I index=K valid=0|1 text="TEXT" dimensions=ID:V|V,... measures=IDS
                          one line per cell note, index 0 the last of the stored element
  error NAME: MESSAGE     the dataset's extended information cannot be read; the dump goes on
The table setups are part of the extinfo element that --elements prints.
With --lang CODE, labels and cell notes are in the study language CODE, written as the study
lists it; a code the study does not list is an error.
With --elements, the element each part would be stored as, on one line; (none) for nothing:
  element section NAME XML          NAME: VarGroups ExternalResources DocDesc StudyDesc
                                    OtherMaterials ExtStudyInfo
  element dataset=I filedesc|extinfo XML
  element dataset=I index=J doc|extvarinfo|categories XML      with --vars as well
With --extres, the external resources (K counts from 0 in the container's order):
  extres groupdef=K label="TEXT" text="TEXT" uses=N
  extres def=K label="TEXT" res-id=N file-id=N uses=N
  extres node path=P group=K|def=K  the other-materials walk: top-level resources, then groups,
                                    each group's resources before its nested groups; P numbers
                                    the place at each level, joined by "." (0.1: the second item
                                    of the first)
  resdesc def=K id="TEXT" kind=file|uri
  resdesc def=K file|uri lang=CODE|. "TEXT"     each file or URI, "." for the default language
  resdesc def=K FIELD VALUE         each field with content: Part/Field (Rights/Descriptor) for
                                    the parts, Field (Creators, Status) for the lists and texts;
                                    list items as FIELD[i]; texts quoted; dates
                                    YYYY[-MM[-DD]][ HH:MM]; ranges A..B, an unset end left out
  resdesc def=K element XML         with --elements as well: the description's stored document
With --resdesc-items, every resource-description binding in identifier order, then what each
description gives through each of them (K as with --extres):
  rdbinding ID kind=N form=N single-line=0|1
  rditem def=K ID VALUE             in the forms of the resdesc field lines; ID[i] for list
                                    items; "rditem def=K ID -" for a field without content
With --desc, the items of --items (below) whose identifiers begin DocumentDescription_,
StudyDescription_Citation_ or StudyDescription_AccessConditions_, empty ones too, then the other
materials, then the items of each dataset's file description (item dataset=D FileDescription_...,
D the dataset's identifier):
  othermaterial list=L index=K uri="TEXT" title="TEXT" desc="TEXT" notes="TEXT"
                                    each other material, after the access conditions: L is
                                    related-materials, related-studies, related-publications
                                    or references (the study description's lists) or study
                                    (the study-level list)
  error NAME: MESSAGE     a description cannot be read; the dump goes on
With --lang CODE, texts and descriptions of the study's language CODE (with the
default-language fallback).
V is a number in the shortest form that reads back as the same double (in exponent form when
that is shorter: 1e+05, 2.5e-07), or "." for the system-missing value; DATE is YYYY[-MM[-DD]], "." when empty.
Fixed-string texts are the stored bytes, those outside printable ASCII written as \xHH.

Texts are quoted with \" and \\ escaped, line breaks written as \n and \r, and other control
characters (C0 but tab, DEL, C1) and invalid UTF-8 bytes as \xHH; in every mode nothing from the
file reaches the terminal unescaped (tab and line feed aside).
Exit status: 0 opened, 1 refused by a check, 2 an error was raised or the command line cannot be
read (one line names the fault).

With --psd-text ID, only the bytes of the program-specific data entry ID up to its first zero
byte (an embedded template's text), as they stand but for the escapes above. Exit status: 0 printed, 1 no such entry or
the study does not open, 2 an error was raised (printed as an error line on standard error).
)";

namespace {

using namespace PalvoroImpl::StudyFormat;
using TypeConversion::ToString;

// Block identifiers are read as unsigned 32-bit fields but shown signed: 0xFFFFFFFF prints as -1,
// 5 as 5.
std::string Signed(std::uint32_t Value)
{
    return ToString(static_cast<std::int32_t>(Value));
}

// Reads the header fields straight from the file's bytes, without a TStudy, so they can be shown
// for a file that a later check refuses. A file too short for a header returns early with the
// lines printed so far, which is not an error.
void PrintHeaders(const FileUtils::TFileName& FileName, std::ostream& Out)
{
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    // Asked before the buffer is filled, because the fields below are read at fixed offsets inside
    // the main header.
    if (file.GetSize() < MainHeaderSize)
        return;
    FileUtils::TDataBuffer main(file, 0, MainHeaderSize);
    // The 16-bit field is widened to a signed 32-bit number, in which it fits whole, for the
    // comparisons and the buffer size below.
    const std::int32_t size = main.Read_uint16(SecondHeaderSizeOffset);
    Out << "header main recorded-size=" << main.Read_uint48(RecordedSizeOffset) << " real-size=" << file.GetSize()
        << " second-header-size=" << size << "\n";
    // The size comes from the file itself, so it must reach the minimum and the header must end
    // within the file before that many bytes are read. When either test fails, the main line
    // printed above still shows the recorded size.
    if (size < MinSecondHeaderSize || SecondHeaderOffset + size > file.GetSize())
        return;
    FileUtils::TDataBuffer h(file, SecondHeaderOffset, size);
    // The casts to int make the stream write the one-byte fields as numbers and not as characters.
    Out << "header second format-version=" << h.Read_uint32(FormatVersionOffset)
        << " reader-version=" << h.Read_uint32(ReaderVersionOffset)
        << " compatibility=" << int(h.Read_uint8(CompatibilityByteOffset))
        << " status=" << int(h.Read_uint8(StatusOffset)) << " address-table=" << h.Read_uint48(AddressTableOffset)
        << "\n";
    Out << "header datasets count=" << h.Read_uint16(DatasetCountOffset)
        << " entry-size=" << h.Read_uint16(DatasetEntrySizeOffset)
        << " index=" << Signed(h.Read_uint32(DatasetIndexIDOffset)) << "\n";
    Out << "header sections doc-desc=" << Signed(h.Read_uint32(DocumentDescriptionIDOffset))
        << " study-desc=" << Signed(h.Read_uint32(StudyDescriptionIDOffset))
        << " other-materials=" << Signed(h.Read_uint32(OtherMaterialsIDOffset))
        << " var-groups=" << Signed(h.Read_uint32(VarGroupsIDOffset))
        << " external-resources=" << Signed(h.Read_uint32(ExternalResourcesIDOffset))
        << " psd-index=" << Signed(h.Read_uint32(ProgramSpecificDataIDOffset))
        << " ext-study-info=" << Signed(h.Read_uint32(ExtendedStudyInfoIDOffset)) << "\n";
}

// Prints in two passes: first every dataset line with its possible lost line, then the var lines
// of all datasets. Callers rely on this being the part without which the dump does not go on.
void PrintStudy(Palvoro::TStudy& Study, std::ostream& Out)
{
    Out << "study version=" << Study.GetVersion() << " default-lang=" << Study.GetDefaultLang()
        << " languages=" << Study.LangCount() << "\n";
    for (int k = 0; k < Study.LangCount(); ++k)
        Out << "language index=" << k << " code=" << Study.GetLang(k) << "\n";
    Out << "datasets " << Study.DatasetCount() << "\n";
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(i);
        PalvoroImpl::TDatasetImpl& impl = *dataset.GetImpl();
        Out << "dataset index=" << i << " id=" << dataset.GetID() << " cases=" << dataset.CaseCount()
            << " capacity=" << impl.GetCaseCapacity() << " vars=" << dataset.VarCount()
            << " name=" << Quote(dataset.GetFileDescription().GetFileName()) << "\n";
        // A count other than 0 means the entry names variables that the opened dataset does not
        // offer; without this line the dataset would look as if it had been stored with none.
        if (impl.GetLostVarCount() != 0)
            Out << "lost dataset=" << i << " vars=" << impl.GetLostVarCount() << " index=" << impl.GetVarIndicesID()
                << "\n";
    }
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        // Name, class and ID are read from the dataset's index records and not through
        // GetVarAtIndex. PrintVariable makes that call later, under a guard of its own for each
        // variable.
        const PalvoroImpl::TDatasetImpl& impl = *Study.GetDatasetAtIndex(i).GetImpl();
        for (int j = 0; j < impl.VarCount(); ++j)
            Out << "var dataset=" << i << " index=" << j << " id=" << impl.GetVarID(j)
                << " class=" << impl.GetVarClass(j) << " name=" << Quote(impl.GetVarName(j)) << "\n";
    }
}

// Bytes outside printable ASCII as \xHH, for texts of the ANSI code page.
std::string QuoteBytes(const std::string& Text)
{
    // Looked up once for each half of a byte: the upper four bits give the first digit, the lower
    // four the second.
    static const char digits[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (char c : Text) {
        // Where char is signed, a byte above 0x7F is negative and would index outside the digits.
        // As unsigned, 0xE4 gives the places 14 and 4 and prints as \xE4.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a text that really contains the characters \x41
        // prints as \\x41 and cannot be confused with an escaped byte.
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (byte < 0x20 || byte >= 0x7F)
            quoted += std::string("\\x") + digits[byte >> 4] + digits[byte & 0x0F];
        else
            quoted += c;
    }
    return quoted + "\"";
}

// The shortest text that reads back as the same double, so that no difference of a last digit
// hides behind the dump.
std::string NumberText(double Value) { return DumpText::Number(Value); }

// The missing test comes first, so ToString is called only for a date that is there.
std::string DateText(const Utils::TDate& Date)
{
    return Palvoro::IsMissingDate(Date) ? std::string(".") : Date.ToString();
}

const char* KindName(Palvoro::TVariable::TType Kind)
{
    // The enumerator's value is the index, so the names must stay in the order of TType, and a new
    // kind needs its name at the matching place.
    static const char* const names[] = {"numeric", "fixed", "dynamic", "date"};
    return names[Kind];
}

const char* MissingName(Palvoro::TMissing::TType Type)
{
    // Indexed by the enumerator's value like KindName; the names must keep the order of TMissing's
    // types.
    static const char* const names[] = {"none", "discrete", "interval", "greater-equal", "less-equal"};
    return names[Type];
}

// Bytes chooses how the category's value is written: true for fixed strings, whose values are
// stored bytes, false for numeric variables. Label and parent are texts in both cases and always
// go through Quote.
void PrintCategories(const std::string& Where, const Palvoro::TCategories& Categories, bool Bytes, std::ostream& Out)
{
    for (std::int32_t k = 0; k < Categories.Count(); ++k) {
        const Palvoro::TCategory& category = Categories.Get(k);
        Out << "category " << Where << " position=" << k
            << " value=" << (Bytes ? QuoteBytes(category.GetValue()) : Quote(category.GetValue()))
            << " label=" << Quote(category.GetLabel()) << " parent=" << Quote(category.GetParent()) << "\n";
    }
}

// The variable's own lines, values included when asked for.
void PrintVariable(Palvoro::TDataset& Dataset, int DatasetIndex, int Index, const TDumpOptions& Options,
                   std::ostream& Out)
{
    // Every line of the variable carries this pair, so a single line can be matched to its
    // variable without the ones around it.
    const std::string where = "dataset=" + ToString(DatasetIndex) + " index=" + ToString(Index);
    // Fetched before anything is printed: when the variable cannot be read, the caller's guard
    // writes an error line and no half-finished lines come before it.
    Palvoro::TVariable& var = Dataset.GetVarAtIndex(Index);
    Out << "variable " << where << " id=" << var.GetID() << " kind=" << KindName(var.GetType())
        << " name=" << Quote(var.GetName()) << " label=" << Quote(var.GetLabel())
        << " rec-seg-no=" << var.GetRecSegNo() << " start-pos=" << var.GetStartPos() << " width=" << var.GetWidth()
        << " display-format=" << int(var.GetDisplayFormat()) << "\n";
    const std::int32_t cases = Dataset.CaseCount();
    const std::int32_t from = Options.From;
    // A negative To means up to the last case, and a To beyond the end is cut back. With 100
    // cases, 90-200 prints cases 90 to 99, and 150-200 prints nothing because from is then above
    // to. A dataset without cases gives to = -1 and likewise no lines.
    const std::int32_t to = Options.To < 0 ? cases - 1 : std::min(Options.To, cases - 1);
    // Each kind of variable passes in only how one case becomes text; the range and the question
    // whether values were asked for are settled here. When reading a case throws, the lines of the
    // cases before it have already been printed.
    auto values = [&](const std::function<std::string(std::int32_t)>& Value) {
        if (!Options.Values)
            return;
        for (std::int32_t i = from; i <= to; ++i)
            Out << "value " << where << " case=" << i << " " << Value(i) << "\n";
    };
    // The type decides the class for the static_cast in each case. The cast is not checked at run
    // time, so a case must name exactly the class that belongs to its enumerator.
    switch (var.GetType()) {
    case Palvoro::TVariable::NUMERIC: {
        auto& numeric = static_cast<Palvoro::TNumericVar&>(var);
        // Base value and aggregation method come from the kind's implementation object, the other
        // figures from the public class. Minimum and maximum go through NumberText, so that they
        // read back as the same doubles.
        Out << "numeric " << where << " data-type=" << numeric.GetDataType()
            << " base=" << numeric.GetKindImpl()->GetBaseValue() << " measure-level=" << numeric.GetMeasureLevel()
            << " min=" << NumberText(numeric.GetMin()) << " max=" << NumberText(numeric.GetMax())
            << " decimals=" << numeric.GetDecimals() << " implicit-decimals=" << numeric.GetImplicitDecimals()
            << " additivity=" << numeric.GetAdditivity()
            << " aggregation-method=" << numeric.GetKindImpl()->GetAggregationMethod()
            << " valid-categories=" << numeric.GetValidCategoryCount() << "\n";
        // Three lines are printed in any case, with type none for a slot that is not used. The
        // slots count from 0 in the call and from 1 in the output.
        for (std::int32_t n = 0; n < 3; ++n) {
            const Palvoro::TMissing missing = numeric.GetMissing(n);
            Out << "missing " << where << " n=" << n + 1 << " type=" << MissingName(missing.Type)
                << " value=" << NumberText(missing.Value) << "\n";
        }
        PrintCategories(where, numeric.GetCategories(), false, Out);
        values([&](std::int32_t i) { return NumberText(numeric.GetData(i)); });
        break;
    }
    case Palvoro::TVariable::FIXED_STRING: {
        auto& fixed = static_cast<Palvoro::TFixedStringVar&>(var);
        Out << "fixed " << where << " length=" << fixed.GetLength()
            << " valid-categories=" << fixed.GetValidCategoryCount() << "\n";
        // Only type 1 is shown as discrete, anything else as none, since fixed strings have no
        // ranges. The text is printed for either type.
        for (std::int32_t n = 0; n < 3; ++n) {
            const Palvoro::TStringMissing missing = fixed.GetMissing(n);
            Out << "missing " << where << " n=" << n + 1 << " type=" << (missing.Type == 1 ? "discrete" : "none")
                << " text=" << QuoteBytes(missing.Text) << "\n";
        }
        // Values are written byte by byte here, as the missing texts above and the data below are,
        // so that the three can be compared directly.
        PrintCategories(where, fixed.GetCategories(), true, Out);
        values([&](std::int32_t i) { return QuoteBytes(fixed.GetData(i)); });
        break;
    }
    case Palvoro::TVariable::DYNAMIC_STRING: {
        // This kind has no line of figures, missing values or categories. Without --values a
        // dynamic string therefore shows only its variable line.
        auto& dynamic = static_cast<Palvoro::TDynamicStringVar&>(var);
        values([&](std::int32_t i) { return Quote(dynamic.GetData(i)); });
        break;
    }
    case Palvoro::TVariable::DATE: {
        // Limits and values use the same DateText, so a missing date reads "." in both places.
        auto& date = static_cast<Palvoro::TDateVar&>(var);
        Out << "date " << where << " min=" << DateText(date.GetMin()) << " max=" << DateText(date.GetMax()) << "\n";
        values([&](std::int32_t i) { return DateText(date.GetData(i)); });
        break;
    }
    }
}

// Asks each section's implementation for the element it would be stored as; a null pointer prints
// as "(none)" through ElementText. The caller guards the function as a whole, so an exception in
// one section also ends the sections and datasets after it.
void PrintStudyElements(Palvoro::TStudy& Study, std::ostream& Out)
{
    PalvoroImpl::TStudyImpl& root = *Study.GetImpl();
    Out << "element section VarGroups " << ElementText(root.GetVarGroups().GetImpl()->GetElement()) << "\n";
    Out << "element section ExternalResources " << ElementText(root.GetExternalResources().GetImpl()->GetElement())
        << "\n";
    Out << "element section DocDesc " << ElementText(root.GetDocumentDescription().GetImpl()->GetElement()) << "\n";
    Out << "element section StudyDesc " << ElementText(root.GetStudyDescription().GetImpl()->GetElement()) << "\n";
    Out << "element section OtherMaterials " << ElementText(root.GetOtherMaterials().GetImpl()->GetElement())
        << "\n";
    Out << "element section ExtStudyInfo " << ElementText(root.GetExtendedStudyInfo().GetElement()) << "\n";
    // The file description and the extended information belong to each dataset, so these lines
    // carry the dataset's index where the ones above carry a section name.
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        PalvoroImpl::TDatasetImpl& dataset = *Study.GetDatasetAtIndex(i).GetImpl();
        Out << "element dataset=" << i << " filedesc "
            << ElementText(dataset.GetFileDescription().GetImpl()->GetElement()) << "\n";
        Out << "element dataset=" << i << " extinfo " << ElementText(dataset.GetExtendedDatasetInfo().GetElement())
            << "\n";
    }
}

// Prints what --elements adds for one variable. The element's lines begin with the word element,
// then the same dataset and index pair that PrintVariable uses.
void PrintVariableElements(Palvoro::TDataset& Dataset, int DatasetIndex, int Index, std::ostream& Out)
{
    const std::string where = "element dataset=" + ToString(DatasetIndex) + " index=" + ToString(Index);
    Palvoro::TVariable& var = Dataset.GetVarAtIndex(Index);
    Out << where << " doc " << ElementText(var.GetImpl()->GetDocumentation().GetImpl()->GetElement()) << "\n";
    Out << where << " extvarinfo " << ElementText(var.GetImpl()->GetExtendedVarInfo().GetElement()) << "\n";
    // Only numeric and fixed-string variables have categories to print. For dynamic strings and
    // dates both casts give null and the line is left out, which differs from a "(none)" for a
    // variable whose categories have no element.
    if (auto* numeric = dynamic_cast<Palvoro::TNumericVar*>(&var))
        Out << where << " categories " << ElementText(numeric->GetCategories().GetImpl()->GetElement()) << "\n";
    else if (auto* fixed = dynamic_cast<Palvoro::TFixedStringVar*>(&var))
        Out << where << " categories " << ElementText(fixed->GetCategories().GetImpl()->GetElement()) << "\n";
}

// Takes any container whose items convert to int, so vectors and sets of IDs share it. IDs 3 and 7
// give "3,7"; an empty container gives an empty string, which leaves nothing after the equals
// sign.
template <typename TIDs>
std::string IDList(const TIDs& IDs)
{
    std::string text;
    for (int id : IDs)
        text += (text.empty() ? "" : ",") + ToString(id);
    return text;
}

// Prints the dataset's lists of special variables, then the roles, then one line per cell note. It
// is guarded per dataset, so a failure here leaves the other datasets' lines intact.
void PrintExtendedInfo(Palvoro::TDataset& Dataset, int DatasetIndex, std::ostream& Out)
{
    const std::string where = "dataset=" + ToString(DatasetIndex);
    Out << "extinfo " << where << " weights=" << IDList(Dataset.GetWeightVars())
        << " map=" << Dataset.GetDefaultMapVar() << " relations=" << IDList(Dataset.GetRelations())
        << " base-keys=" << IDList(Dataset.GetBaseKeys()) << " external-keys=" << IDList(Dataset.GetExternalKeys())
        << "\n";
    // The roles are not read from a stored list like the IDs above but found by three functions
    // that go over the dataset, so a variable may appear under more than one role.
    Out << "roles " << where << " cell-marking=" << IDList(Palvoro::FindCellMarkingVars(Dataset))
        << " dimensions=" << IDList(Palvoro::FindDimensions(Dataset))
        << " measures=" << IDList(Palvoro::FindMeasures(Dataset)) << "\n";
    const Palvoro::TItemLevelMetadata& notes = Dataset.GetItemLevelMetadata();
    for (int k = 0; k < notes.Count(); ++k) {
        Palvoro::TCellNote& note = *notes.Get(k);
        std::string dimensions;
        // Collects each dimension as its ID, a colon and its values joined by "|", with commas
        // between dimensions: dimension 12 with values 1 and 2 and dimension 15 with value 3 give
        // "12:1|2,15:3". The values are looked up by the same ID that the list gave.
        for (int id : note.GetImpl()->GetDimensionIDs()) {
            std::string values;
            for (const std::string& value : note.GetDimension(id)->GetValues())
                values += (values.empty() ? "" : "|") + value;
            dimensions += (dimensions.empty() ? "" : ",") + ToString(id) + ":" + values;
        }
        Out << "cellnote " << where << " index=" << k << " valid=" << note.IsValid() << " text=" << Quote(note.GetText())
            << " dimensions=" << dimensions << " measures=" << IDList(note.GetImpl()->GetMeasureIDs()) << "\n";
    }
}

// Runs Step; an exception becomes an "error" line and false.
bool Guarded(std::ostream& Out, const std::function<void()>& Step)
{
    // Lines that Step wrote before it threw stay in the output, and the error line follows them.
    // Only exceptions derived from std::exception are caught; others pass through to the caller.
    try {
        Step();
        return true;
    } catch (const std::exception& error) {
        // typeid on the reference gives the class that was thrown, so the line names for instance
        // a derived file error and not std::exception.
        Out << "error " << Exceptions::DemangledName(typeid(error).name()) << ": " << error.what() << "\n";
        return false;
    }
}

} // namespace

// Without a reason the line ends after "failed". With one it reads "check STUDY_ALREADY_OPEN
// failed: cannot be read: Permission denied.", the final stop being part of the reason.
std::string FailedCheckLine(const std::string& Key, const std::string& Reason)
{
    return "check " + Key + " failed" + (Reason.empty() ? std::string() : ": cannot be read: " + Reason) + "\n";
}

// A text that cannot be a file name at all counts as a study that is not there: the first check is
// reported as failed and the result is empty. The caller still has to print the "open" line. Other
// exceptions are not caught here.
std::optional<FileUtils::TFileName> StudyName(const std::string& FileName, std::ostream& Out)
{
    try {
        return FileUtils::TFileName(FileName);
    } catch (const FileUtils::EInvalidFileName& error) {
        Out << FailedCheckLine("STUDY_NOT_FOUND", error.what());
        return std::nullopt;
    }
}

// The short form with no options set: checks, headers, index lines and the program-specific data,
// but no optional section.
int DumpStudy(const std::string& FileName, std::ostream& Out)
{
    return DumpStudy(FileName, TDumpOptions(), Out);
}

// Handles one option at a time and is called once for each. False means an unknown option or a
// value that cannot be used. Options should then be dropped, since --values sets its flags before
// its range has been read. For options that take no value, Value is ignored.
bool ParseDumpOption(const std::string& Option, const std::string& Value, TDumpOptions& Options)
{
    if (Option == "--vars") {
        Options.Variables = true;
        return true;
    }
    if (Option == "--elements") {
        Options.Elements = true;
        return true;
    }
    if (Option == "--resdesc-items") {
        Options.ResDescItems = true;
        return true;
    }
    if (Option == "--desc") {
        Options.Descriptions = true;
        return true;
    }
    if (Option == "--items") {
        Options.Items = true;
        return true;
    }
    if (Option == "--extres") {
        Options.ExternalResources = true;
        return true;
    }
    if (Option == "--extinfo") {
        Options.ExtendedInfo = true;
        return true;
    }
    if (Option == "--psd-text") {
        // Refused because a set PSDText, even an empty one, switches DumpStudy to printing one
        // entry's text.
        if (Value.empty())
            return false;
        Options.PSDText = Value;
        return true;
    }
    if (Option == "--lang") {
        // An empty Language is how DumpStudy recognises that no language was chosen, so it cannot
        // be accepted as a value.
        if (Value.empty())
            return false;
        Options.Language = Value;
        return true;
    }
    if (Option != "--values")
        return false;
    // Values are printed as part of each variable's lines, so asking for them has to switch on the
    // variables too.
    Options.Variables = Options.Values = true;
    if (Value == "all") {
        Options.From = 0;
        // PrintVariable reads a negative To as the last case, whatever the number of cases in each
        // dataset turns out to be.
        Options.To = -1;
        return true;
    }
    // Without a hyphen find returns npos, and substr(0, npos) below takes the whole text: "5" sets
    // both ends to 5. "3-7" splits into 3 and 7.
    const std::size_t dash = Value.find('-');
    std::int32_t from = 0;
    std::int32_t to = 0;
    if (!TypeConversion::TryFromString(Value.substr(0, dash), from) || from < 0)
        return false;
    to = from;
    // The second number is read only when there is a hyphen. A range that runs backwards, such as
    // 7-3, is refused; 7-7 is accepted and means one case.
    if (dash != std::string::npos && (!TypeConversion::TryFromString(Value.substr(dash + 1), to) || to < from))
        return false;
    Options.From = from;
    Options.To = to;
    return true;
}

// Returns 0 when the study opened and everything asked for was printed, 1 when a check refused it
// or the wanted entry does not exist, and 2 when an exception was reported or the language is
// unknown.
int DumpStudy(const std::string& FileName, const TDumpOptions& Options, std::ostream& Out)
{
    // With PSDText the lines go to Out only when the study cannot give the text.
    std::ostringstream quiet;
    std::ostream& log = Options.PSDText ? static_cast<std::ostream&>(quiet) : Out;
    // Failing exits go through this function as long as log may be the quiet stream; a plain
    // return would lose the held-back lines. Without PSDText they are in Out already, and only the
    // result is passed on.
    const auto failed = [&](int Result) {
        if (Options.PSDText)
            Out << quiet.str();
        return Result;
    };
    const std::optional<FileUtils::TFileName> studyName = StudyName(FileName, log);
    if (!studyName) {
        log << "open STUDY_NOT_FOUND\n";
        return failed(1);
    }
    const FileUtils::TFileName& name = *studyName;
    using Palvoro::TStudy;
    struct TCheck {
        const char* Key;
        std::function<bool()> Passes;
    };
    // Filled by the second check alone, and only when that check fails. As the loop stops there,
    // the reason cannot slip into the line of a later check.
    std::string reason;
    // The loop runs these in order and stops at the first failure, so each check can count on the
    // ones before it: the file's content is looked at only after the file was found and could be
    // opened.
    const TCheck checks[] = {
        // Only ENOENT: a file the system does not reach fails the next check with its reason.
        {"STUDY_NOT_FOUND", [&] { return FileUtils::FileExistsError(name) != ENOENT; }},
        {"STUDY_ALREADY_OPEN",
         [&] {
             const int error = TStudy::StudyOpenError(name, true);
             // EWOULDBLOCK means that another program holds the file. The key says so already,
             // which is why the reason stays empty and the line ends after "failed".
             if (error != 0 && error != EWOULDBLOCK)
                 reason = FileUtils::SystemErrorText(error) + ".";
             return error == 0;
         }},
        {"NOT_A_PALVORO_STUDY", [&] { return TStudy::IsStudy(name); }},
        {"STUDY_TRUNCATED", [&] { return TStudy::ValidateStudyFileSize(name); }},
        {"STUDY_CORRUPTED", [&] { return TStudy::GetStudyStatus(name) != StatusInvalid; }},
        {"INCOMPATIBLE_STUDY_VERSION", [&] { return TStudy::CompatibleStudyVersion(name); }},
    };
    for (const TCheck& check : checks) {
        bool passes = false;
        // An exception inside a check is not a failed check: it gives an error line and result 2,
        // without the "open" line that a refusal gets.
        if (!Guarded(log, [&] { passes = check.Passes(); }))
            return failed(2);
        log << (passes ? "check " + std::string(check.Key) + " ok\n" : FailedCheckLine(check.Key, reason));
        // The headers are printed as soon as the file is known to be a study and before its size,
        // status and version are judged, so a file refused by one of those still shows the fields
        // that explain it.
        if (passes && std::string(check.Key) == "NOT_A_PALVORO_STUDY") {
            if (!Guarded(log, [&] { PrintHeaders(name, log); }))
                return failed(2);
        }
        // The key of the first failed check is repeated on an "open" line, so a reader of the
        // output finds the outcome in one place, as "open OK" or "open" with a key.
        if (!passes) {
            log << "open " << check.Key << "\n";
            return failed(1);
        }
    }
    std::unique_ptr<TStudy> study;
    // The object is created inside the guard but owned outside it, so it lives until the function
    // returns. If the constructor throws, study stays null and nothing after this line runs.
    if (!Guarded(log, [&] { study = std::make_unique<TStudy>(name, true); }))
        return failed(2);
    log << "open OK\n";
    if (Options.PSDText) {
        bool found = false;
        // The text goes to Out itself and not to log. On success the function returns 0 without
        // ever writing out the quiet stream, so the output holds nothing but the entry's text.
        if (!Guarded(log, [&] { found = PrintProgramSpecificText(*study, *Options.PSDText, Out); }))
            return failed(2);
        // When there is no such entry, the held-back check lines and "open OK" are written, which
        // shows that the study itself did open.
        return found ? 0 : failed(1);
    }
    if (!Options.Language.empty()) {
        // Checked here: the study treats a language it lacks as a broken call.
        bool known = false;
        if (!Guarded(Out, [&] { known = study->ContainsLang(Options.Language); }))
            return 2;
        if (!known) {
            Out << "error EArgument: The study has no language '" << Options.Language << "'.\n";
            return 2;
        }
        // Changes the state of the opened study, so it has to come before the first section that
        // prints labels or texts; all sections below then read them in this language.
        study->SetActiveLang(Options.Language);
    }
    // The only section whose failure ends the dump, since the ones after it go through the same
    // datasets. From here on a failure sets result to 2 and the next section still runs.
    if (!Guarded(Out, [&] { PrintStudy(*study, Out); }))
        return 2;
    int result = 0;
    if (!Guarded(Out, [&] { PrintProgramSpecificData(*study, Out); }))
        result = 2;
    if (Options.Elements && !Guarded(Out, [&] { PrintStudyElements(*study, Out); }))
        result = 2;
    // Guarded dataset by dataset and not as a whole, so that one whose extended information cannot
    // be read does not hide the others.
    if (Options.ExtendedInfo) {
        for (int i = 0; i < study->DatasetCount(); ++i)
            if (!Guarded(Out, [&] { PrintExtendedInfo(study->GetDatasetAtIndex(i), i, Out); }))
                result = 2;
    }
    if (Options.Descriptions && !Guarded(Out, [&] { PrintDescriptions(*study, Out); }))
        result = 2;
    if (Options.Items && !Guarded(Out, [&] { PrintItems(*study, Out); }))
        result = 2;
    // Elements is passed on, because the stored form of each description is printed among the
    // description's own lines and not by PrintStudyElements.
    if (Options.ExternalResources &&
        !Guarded(Out, [&] { PrintExternalResources(*study, Options.Elements, Out); }))
        result = 2;
    if (Options.ResDescItems && !Guarded(Out, [&] { PrintResDescItems(*study, Out); }))
        result = 2;
    // Everything below belongs to the variables. The result so far is returned and not 0, since an
    // earlier section may have failed.
    if (!Options.Variables)
        return result;
    for (int i = 0; i < study->DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = study->GetDatasetAtIndex(i);
        for (int j = 0; j < dataset.VarCount(); ++j) {
            // The elements are asked for only when the variable's own lines came out without an
            // error. A variable that cannot be read thus gives one error line and not a second one
            // for the same cause.
            if (!Guarded(Out, [&] { PrintVariable(dataset, i, j, Options, Out); }))
                result = 2;
            else if (Options.Elements && !Guarded(Out, [&] { PrintVariableElements(dataset, i, j, Out); }))
                result = 2;
        }
    }
    return result;
}

} // namespace StudyDump
