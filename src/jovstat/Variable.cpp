/*
 * Passes the public calls on dataset variables to their implementation objects. Every variable has
 * a common implementation for names, labels, layout and similar settings; numeric, string and date
 * variables add a typed one for their values, and a measure adds a third on top of the numeric
 * pair. The typed SetIndex methods keep the index the same in the common and the typed half. A
 * measure passes its value calls to its data variable and its cell marking names to its
 * documentation variable, finding both in the dataset by index.
 */
#include "jovstat/Variable.h"

#include "core/Assert.h"
#include "core/Selection.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/DateVarImpl.h"
#include "jovstat/impl/DynamicStringVarImpl.h"
#include "jovstat/impl/FixedStringVarImpl.h"
#include "jovstat/impl/MeasureVarImpl.h"
#include "jovstat/impl/NumericVarImpl.h"
#include "jovstat/impl/VariableImpl.h"

namespace Jovstat {

// The constructors of the derived classes take the common implementation as their last argument
// and hand it up to this one.
TVariable::TVariable(JovstatImpl::TVariableImpl* Impl) : MImpl(Impl) {}
// This and the destructors below are defaulted here, after the implementation headers, so that the
// members are destroyed where their types are complete.
TVariable::~TVariable() = default;

void TVariable::SetName(const std::string& Name) { MImpl->SetName(Name); }
void TVariable::SetLabel(const std::string& Label) { MImpl->SetLabel(Label); }
void TVariable::SetDocumentation(const TVariableDocumentation& Documentation) { MImpl->SetDocumentation(Documentation); }
void TVariable::SetWeightVariables(const std::set<std::string>& Names)
{
    MImpl->SetWeightVariables(Names);
}
std::string TVariable::GetName() const { return MImpl->GetName(); }
std::string TVariable::GetLabel() const { return MImpl->GetLabel(); }
// Gives the held documentation itself, so a caller can change it in place instead of building a
// new one for SetDocumentation.
TVariableDocumentation& TVariable::GetDocumentation() { return MImpl->GetDocumentation(); }
const TVariableDocumentation& TVariable::GetDocumentation() const { return MImpl->GetDocumentation(); }
std::set<std::string> TVariable::GetWeightVariables() const { return MImpl->GetWeightVariables(); }
// The common answer. TNumericVariable has its own version, which asks the numeric implementation,
// where its SetMeasureLevel writes.
std::int32_t TVariable::GetMeasureLevel() const { return MImpl->GetMeasureLevel(); }
void TVariable::SetIndex(std::int32_t Index) { MImpl->SetIndex(Index); }
TVariable::TType TVariable::GetType() const { return MImpl->GetType(); }
bool TVariable::IsVirtual() const { return MImpl->IsVirtual(); }
void TVariable::SetRecord(std::int32_t Record) { MImpl->SetRecord(Record); }
std::int32_t TVariable::GetRecord() const { return MImpl->GetRecord(); }
void TVariable::SetPosition(std::int32_t Position) { MImpl->SetPosition(Position); }
std::int32_t TVariable::GetPosition() const { return MImpl->GetPosition(); }
void TVariable::SetWidth(std::int32_t Width) { MImpl->SetWidth(Width); }
std::int32_t TVariable::GetWidth() const { return MImpl->GetWidth(); }
void TVariable::SetFormatCode(std::uint8_t Code) { MImpl->SetFormatCode(Code); }
std::uint8_t TVariable::GetFormatCode() const { return MImpl->GetFormatCode(); }
void TVariable::SetValueColWidth(std::int32_t Width) { MImpl->SetValueColWidth(Width); }
// Column widths are read straight from the extended information, but set through the variable's
// implementation. A new setter should take the same way, so that the implementation takes part in
// the change.
std::int32_t TVariable::GetValueColWidth() const { return MImpl->GetExtendedInfo().GetValueColWidth(); }
void TVariable::SetLabelColWidth(std::int32_t Width) { MImpl->SetLabelColWidth(Width); }
std::int32_t TVariable::GetLabelColWidth() const { return MImpl->GetExtendedInfo().GetLabelColWidth(); }
void TVariable::SetTimeDimension(bool TimeDimension) { MImpl->SetTimeDimension(TimeDimension); }
// There is no setter for the options: the returned reference is filled in place.
TStatisticsOptions& TVariable::GetStatisticsOptions() { return MImpl->GetStatisticsOptions(); }

// ---------------------------------------------------------------------------------------------

TNumericVariable::TNumericVariable(JovstatImpl::TNumericVariableImpl* Impl, JovstatImpl::TVariableImpl* Common)
    : TVariable(Common), MNumeric(Impl)
{
}
TNumericVariable::~TNumericVariable() = default;

std::int32_t TNumericVariable::GetMeasureLevel() const { return MNumeric->GetMeasureLevel(); }
// Both halves need the new index. Calling only the base version would leave the numeric half with
// the old one, and the same holds for the string and date variables below.
void TNumericVariable::SetIndex(std::int32_t Index)
{
    TVariable::SetIndex(Index);
    MNumeric->SetIndex(Index);
}
// Writes from case 0 on. The vector alone gives the number of values; it is not compared with the
// case count at this level.
void TNumericVariable::SetValues(const std::vector<double>& Values) { MNumeric->SetValues(0, Values); }
void TNumericVariable::SetValues(std::int32_t First, const std::vector<double>& Values) { MNumeric->SetValues(First, Values); }
void TNumericVariable::SetValue(std::int32_t Index, double Value) { MNumeric->SetValue(Index, Value); }
std::int32_t TNumericVariable::GetDecimals() const { return MNumeric->GetDecimals(); }
// Reads all cases. The second bound is the last case, not a count: with 5 cases the call asks for
// 0 to 4. With no cases the bounds would be 0 and -1, so the result is emptied without asking the
// implementation.
void TNumericVariable::GetValues(std::vector<double>& Values) const
{
    const std::int32_t count = MNumeric->GetDataset().GetCaseCount();
    if (count == 0)
        Values.clear();
    else
        MNumeric->GetValues(0, count - 1, Values);
}
void TNumericVariable::GetValues(std::int32_t From, std::int32_t To, std::vector<double>& Values) const
{
    MNumeric->GetValues(From, To, Values);
}
double TNumericVariable::GetValue(std::int32_t Index) const { return MNumeric->GetValue(Index); }
// Collects the selected cases in the order of the ranges, both ends included. Ranges 2 to 4 and 7
// to 7 give the values of cases 2, 3, 4 and 7, so positions in Values are not case numbers.
// Earlier content is dropped first, and an empty selection leaves Values empty. The loop neither
// sorts nor removes repeats.
void TNumericVariable::GetValues(const TSelection& Selection, std::vector<double>& Values) const
{
    Values.clear();
    for (std::int32_t r = 0; r < Selection.SelectionsCount(); ++r) {
        const TSelectionRange range = Selection.GetSelection(r);
        for (std::int32_t i = range.GetFirst(); i <= range.GetLast(); ++i)
            Values.push_back(MNumeric->GetValue(i));
    }
}
void TNumericVariable::SetMeasureLevel(std::int32_t Level) { MNumeric->SetMeasureLevel(Level); }
void TNumericVariable::SetMin(double Min) { MNumeric->SetMin(Min); }
double TNumericVariable::GetMin() const { return MNumeric->GetMin(); }
void TNumericVariable::SetMax(double Max) { MNumeric->SetMax(Max); }
double TNumericVariable::GetMax() const { return MNumeric->GetMax(); }
void TNumericVariable::SetDecimals(std::int32_t Decimals) { MNumeric->SetDecimals(Decimals); }
void TNumericVariable::SetImplicitDecimals(bool Implicit) { MNumeric->SetImplicitDecimals(Implicit); }
bool TNumericVariable::GetImplicitDecimals() const { return MNumeric->GetImplicitDecimals(); }
void TNumericVariable::SetMissing(std::int32_t Index, const TMissing& Missing) { MNumeric->SetMissing(Index, Missing); }
TMissing TNumericVariable::GetMissing(std::int32_t Index) const { return MNumeric->GetMissing(Index); }
bool TNumericVariable::IsMissing(double Value) const { return MNumeric->IsMissing(Value); }
void TNumericVariable::SetCategories(const TCategories& Categories) { MNumeric->SetCategories(Categories); }
TCategories& TNumericVariable::GetCategories() { return MNumeric->GetCategories(); }
const TCategories& TNumericVariable::GetCategories() const { return MNumeric->GetCategories(); }
// The map is kept with the level descriptions of the categories, not in the variable itself.
// Setting, testing and reading must use the same index, -1, or a map stored here would not be
// found again.
void TNumericVariable::SetGeoMap(const TGeoMap& Map) { GetCategories().GetLevelDescriptions().SetGeoMap(-1, Map); }
bool TNumericVariable::HasGeoMap() const { return GetCategories().GetLevelDescriptions().HasGeoMap(-1); }
TGeoMap TNumericVariable::GetGeoMap() const { return GetCategories().GetLevelDescriptions().GetGeoMap(-1); }
// Rounding and the geographical flag are offered for numeric variables only here, yet they go to
// the common implementation, unlike the neighbouring settings.
void TNumericVariable::SetRounding(double Rounding) { MImpl->SetRounding(Rounding); }
void TNumericVariable::SetGeographical(bool Geographical) { MImpl->SetGeographical(Geographical); }
TNumericEvaluator* TNumericVariable::GetEvaluator() const { return MNumeric->GetEvaluator(); }
std::int32_t TNumericVariable::GetDataType() const { return MNumeric->GetDataType(); }
std::int32_t TNumericVariable::GetBase() const { return MNumeric->GetBase(); }

// ---------------------------------------------------------------------------------------------

TFixedStringVariable::TFixedStringVariable(JovstatImpl::TFixedStringVariableImpl* Impl,
                                           JovstatImpl::TVariableImpl* Common)
    : TVariable(Common), MFixed(Impl)
{
}
TFixedStringVariable::~TFixedStringVariable() = default;

void TFixedStringVariable::SetIndex(std::int32_t Index)
{
    TVariable::SetIndex(Index);
    MFixed->SetIndex(Index);
}
std::int32_t TFixedStringVariable::GetLength() const { return MFixed->GetLength(); }
void TFixedStringVariable::SetValue(std::int32_t Index, const std::string& Value) { MFixed->SetValue(Index, Value); }
std::string TFixedStringVariable::GetValue(std::int32_t Index) const { return MFixed->GetValue(Index); }
// Slots comes without a size, so the caller must supply data for all Count cases. The second
// argument is a count, unlike the last case that the numeric GetValues takes.
void TFixedStringVariable::SetValues(std::int32_t First, std::int32_t Count, const char* Slots)
{
    MFixed->SetValues(First, Count, Slots);
}
// The caller provides the memory behind Out, large enough for Count cases.
void TFixedStringVariable::GetValues(std::int32_t From, std::int32_t Count, char* Out) const
{
    MFixed->GetValues(From, Count, Out);
}
void TFixedStringVariable::SetMissing(std::int32_t Index, const TStringMissing& Missing) { MFixed->SetMissing(Index, Missing); }
void TFixedStringVariable::SetMissingExact(std::int32_t Index, const TStringMissing& Missing)
{
    MFixed->SetMissingExact(Index, Missing);
}
TStringMissing TFixedStringVariable::GetMissing(std::int32_t Index) const { return MFixed->GetMissing(Index); }
bool TFixedStringVariable::IsMissing(const std::string& Value) const { return MFixed->IsMissing(Value); }
bool TFixedStringVariable::IsPlainText() const { return MFixed->IsPlainText(); }
void TFixedStringVariable::SetCategories(const TCategories& Categories) { MFixed->SetCategories(Categories); }
TCategories& TFixedStringVariable::GetCategories() { return MFixed->GetCategories(); }
const TCategories& TFixedStringVariable::GetCategories() const { return MFixed->GetCategories(); }
// Uses the same place and the same index -1 as the numeric variables, so a map is found alike for
// both kinds.
void TFixedStringVariable::SetGeoMap(const TGeoMap& Map) { GetCategories().GetLevelDescriptions().SetGeoMap(-1, Map); }
bool TFixedStringVariable::HasGeoMap() const { return GetCategories().GetLevelDescriptions().HasGeoMap(-1); }
TGeoMap TFixedStringVariable::GetGeoMap() const { return GetCategories().GetLevelDescriptions().GetGeoMap(-1); }
TFixedStringEvaluator* TFixedStringVariable::GetEvaluator() const { return MFixed->GetEvaluator(); }

// ---------------------------------------------------------------------------------------------

TDynamicStringVariable::TDynamicStringVariable(JovstatImpl::TDynamicStringVariableImpl* Impl,
                                               JovstatImpl::TVariableImpl* Common)
    : TVariable(Common), MDynamic(Impl)
{
}
TDynamicStringVariable::~TDynamicStringVariable() = default;

void TDynamicStringVariable::SetIndex(std::int32_t Index)
{
    TVariable::SetIndex(Index);
    MDynamic->SetIndex(Index);
}
void TDynamicStringVariable::SetValue(std::int32_t Index, const std::string& Value) { MDynamic->SetValue(Index, Value); }
// Values points to an array of Count views. Views do not own their characters, so the strings
// behind them must live until the call returns.
void TDynamicStringVariable::SetValues(std::int32_t First, std::int32_t Count, const std::string_view* Values)
{
    MDynamic->SetValues(First, Count, Values);
}
std::string TDynamicStringVariable::GetValue(std::int32_t Index) const { return MDynamic->GetValue(Index); }
// Fills a vector of strings that own their text, so unlike the fixed string version the caller has
// no buffer to size.
void TDynamicStringVariable::GetValues(std::int32_t From, std::int32_t Count, std::vector<std::string>& Out) const
{
    MDynamic->GetValues(From, Count, Out);
}
TDynamicStringEvaluator* TDynamicStringVariable::GetEvaluator() const { return MDynamic->GetEvaluator(); }

// ---------------------------------------------------------------------------------------------

TDateVariable::TDateVariable(JovstatImpl::TDateVariableImpl* Impl, JovstatImpl::TVariableImpl* Common)
    : TVariable(Common), MDate(Impl)
{
}
TDateVariable::~TDateVariable() = default;

void TDateVariable::SetIndex(std::int32_t Index)
{
    TVariable::SetIndex(Index);
    MDate->SetIndex(Index);
}
void TDateVariable::SetMin(const Utils::TDate& Min) { MDate->SetMin(Min); }
Utils::TDate TDateVariable::GetMin() const { return MDate->GetMin(); }
void TDateVariable::SetMax(const Utils::TDate& Max) { MDate->SetMax(Max); }
Utils::TDate TDateVariable::GetMax() const { return MDate->GetMax(); }
void TDateVariable::SetValue(std::int32_t Index, const Utils::TDate& Value) { MDate->SetValue(Index, Value); }
Utils::TDate TDateVariable::GetValue(std::int32_t Index) const { return MDate->GetValue(Index); }
// Values must point to at least Count dates, as only the pointer and the count are passed on.
void TDateVariable::SetValues(std::int32_t First, std::int32_t Count, const Utils::TDate* Values)
{
    MDate->SetValues(First, Count, Values);
}
// A second bulk way in, which takes the cases as raw bytes instead of TDate objects; the date
// implementation interprets them.
void TDateVariable::SetRecords(std::int32_t First, std::int32_t Count, const std::uint8_t* Records)
{
    MDate->SetRecords(First, Count, Records);
}
// Out must have room for Count dates: reading 3 cases from case 10 needs an array of 3, filled
// from its start.
void TDateVariable::GetValues(std::int32_t From, std::int32_t Count, Utils::TDate* Out) const
{
    MDate->GetValues(From, Count, Out);
}
TDateEvaluator* TDateVariable::GetEvaluator() const { return MDate->GetEvaluator(); }

// ---------------------------------------------------------------------------------------------

TMeasureVariable::TMeasureVariable(JovstatImpl::TMeasureVariableImpl* Measure, JovstatImpl::TNumericVariableImpl* Numeric,
                                   JovstatImpl::TVariableImpl* Common)
    : TNumericVariable(Numeric, Common), MMeasure(Measure)
{
}
TMeasureVariable::~TMeasureVariable() = default;

// Looked up on each call and not kept, so the measure follows its current data variable index and
// holds no reference that could outlive the variable. The index must be that of a numeric variable
// in the same dataset.
TNumericVariable& TMeasureVariable::Data() const
{
    return MMeasure->GetDataset().GetNumericVariable(MMeasure->GetDataVarIndex());
}

// A measure cannot be renamed through this call: it asserts whatever the argument is and stores
// nothing.
void TMeasureVariable::SetName(const std::string&)
{
    PALVORO_ASSERT(false);
}
// The name comes from the measure implementation, not from the common one that TVariable::GetName
// asks.
std::string TMeasureVariable::GetName() const { return MMeasure->GetName(); }
// Values written through a measure land in the data variable, so they show up there and in every
// other measure that uses the same data variable.
void TMeasureVariable::SetValues(const std::vector<double>& Values) { Data().SetValues(Values); }
void TMeasureVariable::SetValues(std::int32_t First, const std::vector<double>& Values) { Data().SetValues(First, Values); }
void TMeasureVariable::SetValue(std::int32_t Index, double Value) { Data().SetValue(Index, Value); }
// The data variable's decimals win unless they are 0; then the measure's own count. With 2 in the
// data variable and 3 here the result is 2, with 0 and 3 it is 3. The class name before the second
// call is needed, since a plain GetDecimals would call this method again without end.
std::int32_t TMeasureVariable::GetDecimals() const
{
    const std::int32_t decimals = Data().GetDecimals();
    return decimals == 0 ? TNumericVariable::GetDecimals() : decimals;
}
void TMeasureVariable::GetValues(std::vector<double>& Values) const { Data().GetValues(Values); }
void TMeasureVariable::GetValues(std::int32_t From, std::int32_t To, std::vector<double>& Values) const
{
    Data().GetValues(From, To, Values);
}
double TMeasureVariable::GetValue(std::int32_t Index) const { return Data().GetValue(Index); }
// The selection counts cases, which are the same for the measure and its data variable, so it is
// passed on unchanged.
void TMeasureVariable::GetValues(const TSelection& Selection, std::vector<double>& Values) const
{
    Data().GetValues(Selection, Values);
}
std::int32_t TMeasureVariable::GetDocumentationVarIndex() const { return MMeasure->GetDocumentationVarIndex(); }
std::int32_t TMeasureVariable::GetDataVarIndex() const { return MMeasure->GetDataVarIndex(); }
// Gives the common implementation of the documentation variable, not of the measure. Like Data, it
// is looked up by index on each call.
JovstatImpl::TVariableImpl& TMeasureVariable::DocumentationCommon() const
{
    return MMeasure->GetDataset().GetVariable(MMeasure->GetDocumentationVarIndex()).GetCommonImpl();
}
// The cell marking names belong to the documentation variable, so measures that share one also
// share these names, and setting them through one measure changes them for the others.
void TMeasureVariable::SetCellMarkingDocVar(const std::string& Name) { DocumentationCommon().SetCellMarkingDocVar(Name); }
void TMeasureVariable::SetCellMarkingDataVar(const std::string& Name) { DocumentationCommon().SetCellMarkingDataVar(Name); }
// Reads from the extended information of the same documentation variable that the setters address.
// Asking the measure's own common implementation would miss what they stored.
std::string TMeasureVariable::GetCellMarkingDocVar() const
{
    return DocumentationCommon().GetExtendedInfo().GetCellMarkingDocVar();
}
std::string TMeasureVariable::GetCellMarkingDataVar() const
{
    return DocumentationCommon().GetExtendedInfo().GetCellMarkingDataVar();
}
std::int32_t TMeasureVariable::GetMeasureSetting() const { return MMeasure->GetMeasureSetting(); }
std::int32_t TMeasureVariable::GetSecondMeasureSetting() const { return MMeasure->GetSecondMeasureSetting(); }

} // namespace Jovstat
