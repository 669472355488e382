/*
 * Writes a dataset into the three-file set that SYSDATASET manages. OpenOutput creates the set and
 * gives recoded strings their integer types; WriteDictionary then settles the remaining types,
 * checks the size, writes the descriptions and reserves the columns. After that, cases arrive
 * either one by one (BeginCase, then one write per variable) or in runs (BeginRun, then one run
 * per variable), and CloseOutput flushes and commits. MBuffers and MStorageTypes are indexed by
 * dataset variable number from 1, slot 0 of MBuffers being the case-text column. Most write calls
 * return the set's kept result, so an earlier failure shows up in later calls too.
 */
#include "jovstatexport/JovstatExportJov.h"

#include <algorithm>
#include <cmath>

#include "core/Assert.h"
#include "core/Date.h"
#include "core/Unicode.h"
#include "jovstatexport/ValueLabels.h"

namespace JovstatExport {

using namespace JovSystemfil;
using namespace JovioConversion;

namespace {

constexpr std::int32_t DefaultFormat = 200203;
// From this format on, strings are stored as texts; formats below it store a numeric code per
// distinct text, with the text as the code's value label.
constexpr std::int32_t TextFormat = 9900;
// The largest unsigned 32-bit offset, 4,294,967,295.
constexpr std::int64_t MaxOffset = 0xFFFFFFFFLL;
constexpr std::int64_t MaxVariables = 0xFFFF;
constexpr std::int64_t MaxVersion = 0xFFFF;

bool IsText(std::uint8_t Type) { return Type == ClassShortText || Type == ClassLongText; }

// The value labels of a recoded variable: each code with its text, in code order. The text goes
// to UTF-8 and back, as a category's label would take it.
std::vector<VALUE_LABEL> CodeLabels(AutoRecode& Recode)
{
    std::vector<VALUE_LABEL> records(Recode.Size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        // Codes run without gaps from the first one: with a first code of 1 and three texts, the
        // entries get 1, 2 and 3.
        records[k].MValue = static_cast<double>(Recode.GetFirstCode() + static_cast<std::int32_t>(k));
        const std::string& value = Recode.GetValueOfCode(k);
        records[k].MLabel = CodeLabel(value);
    }
    return records;
}

} // namespace

EXPORT_JOV::EXPORT_JOV(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                       const std::string& VariableSelection, const std::string& CaseSelection, std::int32_t DestFormat)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection), MDestFormat(DestFormat == 0 ? DefaultFormat : DestFormat)
{
    if (MDestFormat < Version96)
        Shell::_assert("destFormat>=VERSION96_FORMATNR", __FILE__, __LINE__);
    if (MDestFormat < TextFormat) {
        // The two flags belong together: this one makes WriteString store codes, the next makes
        // the dictionary describe the column by those codes. With only one set, data and labels
        // would disagree.
        MRecodeStrings = true;
        MAutoRecodeStrings = true;
    } else {
        // A long-text block is reserved from MTextLength before the first case is written, so the
        // lengths have to be known by then.
        MCountTextLengths = true;
    }
    // The case-text column is written with each case by BeginCase and BeginRun.
    MGatherCaseStrings = false;
}

// A run that stopped early leaves its set unfinished: dropping it removes the new files.
EXPORT_JOV::~EXPORT_JOV()
{
    // The buffers go first because each keeps a plain pointer to the set. Values still waiting in
    // them are dropped, not written.
    MBuffers.clear();
    MSet.reset();
}

void EXPORT_JOV::GetMinMax(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, double& Min, double& Max)
{
    // The range of the selected cases' values, system-missing skipped, and whether one of them
    // has a fraction: one pass over the column.
    bool nonIntegral = false;
    ValueRangeOf(
        Variable, CaseCount,
        [this](std::int32_t c) { return !MCaseSelection.IsActive() || MCaseSelection.IsSelected(c); }, Min, Max,
        &nonIntegral);
    // Kept for WriteDictionary, which asks through HasNonIntegralValue. A variable whose range was
    // never taken counts as having whole values only.
    if (nonIntegral)
        MNonIntegral.insert(Variable);
}

bool EXPORT_JOV::HasNonIntegralValue(std::int32_t I) const
{
    // Handles are numbered from 1 like the variables; a number outside the list, or an empty list,
    // answers false.
    if (I < 1 || I > static_cast<std::int32_t>(MVariableHandles.size()) - 1)
        return false;
    return MNonIntegral.count(dynamic_cast<const Jovstat::TNumericVariable*>(MVariableHandles[static_cast<std::size_t>(I)])) != 0;
}

std::int32_t EXPORT_JOV::OpenOutput()
{
    // The version field is 16 bits wide.
    if (MDestFormat > MaxVersion)
        return OverflowCode;
    if (!MSet) {
        FileUtils::TFileName name = MOutputFileName;
        // The set appends its own three extensions, so it gets the bare name.
        name.SetExtension("");
        MSet = std::make_unique<SYSDATASET>(name.GetFullName(), SYSDATASET::ModeWrite, MDestFormat);
        if (const std::int32_t code = MSet->Open()) {
            // Without a set, CloseOutput has nothing to commit, and another OpenOutput would start
            // afresh.
            MSet.reset();
            return code;
        }
    }
    MSet->Header().VariableCount = 0;
    MSet->Header().CaseCount = GetNumberOfCases();
    // 0 means that no type is chosen yet; WriteDictionary fills in only such entries.
    MStorageTypes.assign(static_cast<std::size_t>(GetVariableCount()) + 1, 0);
    if (MRecodeStrings)
        for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
            SetCurrentVariable(i);
            if (!IsVariableSelected(GetCurrentVar().MName))
                continue;
            VarDesc& desc = GetCurrentVar();
            // Set for numbers and dates as well, before the string test below; WriteDate looks at
            // this flag to decide between a code and a number.
            desc.MAutoRecodeOn = true;
            if (desc.MValueType != VarDesc::TypeString && desc.MValueType != VarDesc::TypeLongString)
                continue;
            desc.MMin = 1;
            // A variable without any text still gets the range 1 to 1, and so a byte column.
            desc.MMax = std::max<double>(1, static_cast<double>(desc.MRecode.Size()));
            // The smallest type that holds the highest code: 253 distinct texts fit ClassByte, 254
            // need ClassShort, and 32,766 need ClassLong.
            MStorageTypes[static_cast<std::size_t>(i)] = desc.MMax >= 32766 ? ClassLong : desc.MMax >= 254 ? ClassShort : ClassByte;
        }
    return MSet->Result();
}

std::int32_t EXPORT_JOV::WriteDictionary()
{
    // The handles tell which dataset variable a description reads, for the range notes.
    PrepareCasePass();
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        VarDesc& desc = GetCurrentVar();
        if (!IsVariableSelected(desc.MName) || MStorageTypes[static_cast<std::size_t>(i)] != 0)
            continue;
        std::uint8_t type = desc.GetStorageClass();
        // A value such as 2.5 with no decimals declared would come back as 2 from an integer type.
        if (desc.MValueType == VarDesc::TypeNumeric && HasNonIntegralValue(i))
            type = ClassDouble;
        // The size check, the record, the buffer and the column all read this entry, so it must
        // not change once the dictionary is being written.
        MStorageTypes[static_cast<std::size_t>(i)] = type;
    }
    // Done before any description or column is appended, so a dataset that is too large is refused
    // early.
    if (const std::int32_t code = CheckDataSize())
        return code;
    const std::int32_t result = WriteSetDictionary(MDestFormat);
    MOutputFiles.clear();
    for (const char* extension : {".jsf", ".ind", ".dkm"})
        MOutputFiles.emplace_back(MOutputFileName.GetFullNameWithExtension(extension));
    return result;
}

std::int32_t EXPORT_JOV::CheckDataSize()
{
    const std::int64_t cases = GetNumberOfCases();
    std::int64_t selected = 0;
    // The header, four bytes per case for the case-text column, and one byte more: 1000 cases
    // start at 4129. The sum is 64 bits wide so that it can pass the limit and be compared with
    // it.
    std::int64_t size = HeaderSize + 4 * cases + 1;
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        const VarDesc& desc = GetCurrentVar();
        if (!IsVariableSelected(desc.MName))
            continue;
        ++selected;
        const std::uint8_t type = MStorageTypes[static_cast<std::size_t>(i)];
        // An unnamed variable has no name entry, while a label takes its one byte even when empty.
        if (!desc.MName.empty())
            size += std::min<std::int64_t>(static_cast<std::int64_t>(desc.MName.size()), 254) + 1;
        size += 1 + std::min<std::int64_t>(static_cast<std::int64_t>(desc.MLabel.size()), 255);
        // Each category is counted with the longest label, 264 bytes in all, whatever its real
        // length: three categories add 796.
        size += 4 + static_cast<std::int64_t>(desc.MCategories.Count()) * (8 + 1 + 255);
        if (type == ClassLongText) {
            // A total that reached the counter's limit no longer says how long the texts are.
            if (desc.MTextLength >= 0x7FFFFFFF)
                return OverflowCode;
            // The same 4 bytes plus text length that WriteSetDictionary reserves for this column;
            // the two must stay equal.
            size += 4 + desc.MTextLength;
        } else {
            size += StorageClassSize(type) * cases;
        }
        size += 1;
    }
    // The last byte's offset is one less than the size. 65,535 variables still pass, 65,536 do
    // not.
    if (selected > MaxVariables || size - 1 > MaxOffset)
        return OverflowCode;
    return 0;
}

std::int32_t EXPORT_JOV::WriteSetDictionary(std::int32_t Version)
{
    SYSDATASET& set = *MSet;
    const std::int32_t cases = GetNumberOfCases();
    set.Header().VariableCount = GetNumberOfVariables();
    set.Header().CaseCount = cases;
    set.Header().Version = Version;
    // The set is given at least one dataset text, if only an empty one.
    if (MDocuments.empty())
        MDocuments.emplace_back();
    set.WriteDatasetTexts(MDocuments);
    MBuffers.clear();
    // Unselected variables keep an uninitialised buffer, which BeginCase and CloseOutput pass
    // over.
    MBuffers.resize(static_cast<std::size_t>(GetVariableCount()) + 1);
    // All buffers share one window size. A case length of 2000 bytes gives 5000 cases, one of 4
    // bytes is held to 8000, and neither exceeds the number of cases.
    const std::int32_t capacity = CasesPerBuffer(set.CaseLength(true), cases);
    MBuffers[0].Setup(set, 0, ClassLong, cases, capacity);
    set.AllocateVariable(0, 4, cases, 0);
    std::vector<std::int32_t> fileNumbers(MBuffers.size(), 0);
    std::int32_t n = 0;
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        VarDesc& desc = GetCurrentVar();
        if (!IsVariableSelected(desc.MName))
            continue;
        // Records are numbered without gaps: of four variables with the third unselected, the
        // numbers are 1, 2, 0 and 3. Buffers stay under the dataset number i, while calls to the
        // set take n.
        fileNumbers[static_cast<std::size_t>(i)] = ++n;
        // Must come before SetCodeWidth below; a width noted earlier is not replaced.
        if (desc.MWidthBeforeRecode == 0 && desc.MWidth > 0)
            desc.MWidthBeforeRecode = desc.MWidth;
        // Dates count as textual here, although OpenOutput gives types to strings only.
        const bool textual = desc.MValueType != VarDesc::TypeNumeric;
        if (MAutoRecodeStrings && textual) {
            desc.MAutoRecodeOn = true;
            // The record is built from the description by SetVariableInfo, so the coded missing
            // values and the width have to be in place before it.
            desc.BuildCodedMissing();
            desc.SetCodeWidth();
        }
        const std::uint8_t type = MStorageTypes[static_cast<std::size_t>(i)];
        set.SetVariableInfo(n, desc, type);
        SYSVAR& buffer = MBuffers[static_cast<std::size_t>(i)];
        buffer.Setup(set, n, type, cases, capacity);
        if (type == ClassLongText)
            buffer.SetTextSize(desc.MTextLength);
        set.WriteVariableTexts(desc.MTexts, n);
        if (!desc.MName.empty())
            buffer.SetName(desc.MName);
        set.WriteNames(n, desc.MLabel, desc.MName);
        SortValueLabels labels;
        // A recoded column holds codes, so its labels are the texts behind them; the categories
        // describe the uncoded values.
        if (MAutoRecodeStrings && textual)
            labels.UseRecords(CodeLabels(desc.MRecode));
        else
            labels.UseCategories(desc.MCategories);
        if (!IsText(type))
            // Categories without a number are left out of a numeric column; the others keep theirs.
            labels.SetMode(labels.GetMode() == SortValueLabels::ModeText ? SortValueLabels::ModePerCategory
                                                                         : SortValueLabels::ModeNumeric);
        else if (labels.GetMode() == SortValueLabels::ModePerCategory)
            labels.SetMode(SortValueLabels::ModeText);
        set.AppendValueLabels(labels);
        if (const std::int32_t code = set.Result())
            return code;
    }
    // Columns are reserved in a second pass, after every variable's names and labels. MVariables
    // counts from 0, hence the i - 1, while the other lists count from 1.
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        const std::int32_t number = fileNumbers[static_cast<std::size_t>(i)];
        if (number == 0)
            continue;
        const std::uint8_t type = MStorageTypes[static_cast<std::size_t>(i)];
        if (type == ClassLongText)
            set.AllocateVariable(number, 0, cases, 4 + MVariables[static_cast<std::size_t>(i - 1)].MTextLength);
        else
            set.AllocateVariable(number, StorageClassSize(type), cases, 0);
    }
    return set.Result();
}

// Moves every column to the next case before anything is stored, so the single-value writers that
// follow must not call Next themselves.
std::int32_t EXPORT_JOV::BeginCase()
{
    // Every format this writer makes has the case-text column.
    MBuffers[0].Next();
    for (std::size_t i = 1; i < MBuffers.size(); ++i)
        if (MBuffers[i].IsInitialised())
            MBuffers[i].Next();
    return WriteCaseStrings();
}

// Advances the case-text column only. Each run writer advances its own buffer by Count, so every
// selected variable needs exactly one run of the same Count, or its column falls out of step.
std::int32_t EXPORT_JOV::BeginRun(std::int32_t Count)
{
    for (std::int32_t r = 0; r < Count; ++r) {
        MBuffers[0].Next();
        if (const std::int32_t code = WriteCaseStrings())
            return code;
    }
    return 0;
}

std::int32_t EXPORT_JOV::WriteNumericRun(std::int32_t Variable, const double* Values, const std::int32_t* Rows,
                                         std::int32_t Count)
{
    // StoreRun calls Next for each case itself.
    MBuffers[static_cast<std::size_t>(Variable)].StoreRun(Values, Rows, Count);
    return MSet->Result();
}

std::int32_t EXPORT_JOV::WriteFixedRun(std::int32_t Variable, const char* Slots, std::size_t SlotWidth, const std::int32_t* Rows,
                                       std::int32_t Count)
{
    SYSVAR& buffer = MBuffers[static_cast<std::size_t>(Variable)];
    for (std::int32_t r = 0; r < Count; ++r) {
        buffer.Next();
        // Rows picks the slot: with a width of 8, row 3 starts at byte 24. When strings are
        // recoded, the slot is read up to its terminating zero.
        if (const std::int32_t code = WriteString(Variable, Slots + static_cast<std::size_t>(Rows[r]) * SlotWidth, true))
            return code;
    }
    return 0;
}

std::int32_t EXPORT_JOV::WriteTextRun(std::int32_t Variable, const std::string* Texts, const std::int32_t* Rows,
                                      std::int32_t Count)
{
    SYSVAR& buffer = MBuffers[static_cast<std::size_t>(Variable)];
    // Taken from the current variable, so the caller must already have made Variable the current
    // one. A negative width means no cut; a width of 3 passes "Berlin" on as "Ber".
    const std::int32_t width = GetCurrentVar().MWidth;
    std::string cut;
    for (std::int32_t r = 0; r < Count; ++r) {
        buffer.Next();
        const std::string& text = Texts[Rows[r]];
        const char* value = text.c_str();
        // Cut to the variable's width, as the case loop cuts a text it passes value by value.
        if (width >= 0 && text.size() > static_cast<std::size_t>(width)) {
            cut.assign(text, 0, static_cast<std::size_t>(width));
            value = cut.c_str();
        }
        if (const std::int32_t code = WriteString(Variable, value, false))
            return code;
    }
    return 0;
}

std::int32_t EXPORT_JOV::WriteDateRun(std::int32_t Variable, const Utils::TDate* Dates, const std::int32_t* Rows,
                                      std::int32_t Count)
{
    SYSVAR& buffer = MBuffers[static_cast<std::size_t>(Variable)];
    for (std::int32_t r = 0; r < Count; ++r) {
        buffer.Next();
        if (const std::int32_t code = WriteDate(Variable, Dates[Rows[r]]))
            return code;
    }
    return 0;
}

std::int32_t EXPORT_JOV::WriteCaseStrings()
{
    std::int64_t offset = 0;
    // Offset 0 stands for a case without texts. The list is emptied after use, so its texts belong
    // to one case only.
    if (!MCaseStrings.empty()) {
        offset = MSet->WriteCaseTexts(MCaseStrings);
        MCaseStrings.clear();
    }
    MBuffers[0].StoreValue(static_cast<double>(offset));
    return MSet->Result();
}

std::int32_t EXPORT_JOV::WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing)
{
    // Stores into the slot the last Next chose; Value is ignored when SystemMissing is set.
    SYSVAR& buffer = MBuffers[static_cast<std::size_t>(Variable)];
    if (SystemMissing)
        buffer.StoreMissing();
    else
        buffer.StoreValue(Value);
    return MSet->Result();
}

std::int32_t EXPORT_JOV::WriteString(std::int32_t Variable, const char* Text, bool /*FixedLength*/)
{
    SYSVAR& buffer = MBuffers[static_cast<std::size_t>(Variable)];
    if (MRecodeStrings) {
        SetCurrentVariable(Variable);
        // A null text is looked up as the empty text. The call also leaves Variable as the current
        // variable.
        const double code = GetCurrentVar().GetRecodedValue(Text == nullptr ? std::string_view() : std::string_view(Text));
        buffer.StoreValue(code);
    } else {
        buffer.StoreText(Text);
    }
    return MSet->Result();
}

std::int32_t EXPORT_JOV::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    SetCurrentVariable(Variable);
    if (GetCurrentVar().MAutoRecodeOn) {
        if (!MRecodeStrings)
            return WriteString(Variable, Date.ToString().c_str(), false);
        if (MDateCodes.size() <= static_cast<std::size_t>(Variable))
            MDateCodes.resize(static_cast<std::size_t>(Variable) + 1);
        // Codes are remembered per variable, since the same date can have different codes in two
        // variables. Only a date not met before is turned into text and looked up.
        const auto [code, added] = MDateCodes[static_cast<std::size_t>(Variable)].Find(Date);
        if (added)
            *code = GetCurrentVar().GetRecodedValue(Date.ToString());
        MBuffers[static_cast<std::size_t>(Variable)].StoreValue(*code);
        return MSet->Result();
    }
    // Without a year the value is missing, even if a month or day is known.
    if (!Date.HasYear())
        return WriteNumeric(Variable, 0, true);
    // Packs the date as year, month, day: 15 March 2024 becomes 20240315, without the day
    // 20240300, with the year alone 20240000.
    const double number = Date.GetYear() * 10000.0 + (Date.HasMonth() ? Date.GetMonth() : 0) * 100.0 + (Date.HasDay() ? Date.GetDay() : 0);
    return WriteNumeric(Variable, number, false);
}

std::int32_t EXPORT_JOV::CloseOutput()
{
    // The last, partly filled windows are still in memory and must reach the set before Commit
    // closes its files. Exchange returns nothing; a failed write shows in Commit's result.
    for (SYSVAR& buffer : MBuffers)
        if (buffer.IsInitialised())
            buffer.Exchange();
    MBuffers.clear();
    std::int32_t result = 0;
    if (MSet)
        result = MSet->Commit();
    // Dropped whatever the result, so that after a failed Commit the set's destructor removes the
    // new files.
    MSet.reset();
    return result;
}

} // namespace JovstatExport
