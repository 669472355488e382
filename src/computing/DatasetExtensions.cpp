/*
 * Adds computed variables to a dataset and later appends recodes and conditional assignments to
 * their evaluators, keeping the variable's descriptive attributes in step. CreateNewVariable must
 * come first for a name, since the two Apply functions accept only a virtual variable whose
 * evaluator is one of the compute evaluators. Both go through CheckComputed and then Append, which
 * picks the evaluator class by the variable's type. Problems with the variable come back as result
 * codes, while a null dataset or a label that is not valid UTF-8 throws.
 */
#include "computing/DatasetExtensions.h"

#include "computing/Evaluators.h"
#include "core/Logfile.h"
#include "core/Unicode.h"
#include "jovstat/Dataset.h"

namespace JovstatExts {

namespace {

void CheckUTF8(const std::string& Text)
{
    // The validator answers -1 for valid text; with another answer the text is refused before it
    // reaches the dataset.
    if (Unicode::TUTF8Validator::Validate(Text) != -1)
        throw Unicode::EUnicodeError(Unicode::TUTF8Validator::GetErrorInfo(Text));
}

// The attributes of the one variable a definition refers to, onto the new variable.
void CopyReferenced(Jovstat::TDataset& Dataset, const Computing::CreateVar& Definition)
{
    const std::string sourceName = Definition.GetSingleVariableName();
    Jovstat::AVariable& source = Dataset.GetVariable(sourceName);
    // Fetched by name, so the new variable must already have been added to the dataset.
    Jovstat::AVariable& target = Dataset.GetVariable(Definition.MName);
    target.SetLabel(source.GetLabel());
    target.SetDocumentation(source.GetDocumentation());
    switch (Definition.MValueType) {
    case Computing::ValueNumeric: {
        const Jovstat::TNumericVariable& from = Dataset.GetNumericVariable(sourceName);
        Jovstat::TNumericVariable& to = Dataset.GetNumericVariable(Definition.MName);
        // The width is the definition's; the other numeric attributes come from the source
        // variable.
        to.SetWidth(Definition.MWidth);
        to.SetMeasureLevel(from.GetMeasureLevel());
        to.SetMin(from.GetMin());
        to.SetMax(from.GetMax());
        to.SetDecimals(from.GetDecimals());
        to.SetCategories(from.GetCategories());
        // There are at most three missing slots, filled from the front, so the first NONE ends the
        // copy: VALUE, NONE, NONE copies one entry.
        for (std::int32_t i = 0; i < 3 && from.GetMissing(i).Type != Jovstat::TMissing::NONE; ++i)
            to.SetMissing(i, from.GetMissing(i));
        if (from.HasGeoMap())
            to.SetGeoMap(from.GetGeoMap());
        break;
    }
    case Computing::ValueFixedString: {
        const Jovstat::TFixedStringVariable& from = Dataset.GetFixedStringVariable(sourceName);
        Jovstat::TFixedStringVariable& to = Dataset.GetFixedStringVariable(Definition.MName);
        to.SetWidth(Definition.MWidth);
        to.SetCategories(from.GetCategories());
        for (std::int32_t i = 0; i < 3 && from.GetMissing(i).Type != Jovstat::TMissing::NONE; ++i)
            to.SetMissing(i, from.GetMissing(i));
        if (from.HasGeoMap())
            to.SetGeoMap(from.GetGeoMap());
        break;
    }
    case Computing::ValueDate: {
        const Jovstat::TDateVariable& from = Dataset.GetDateVariable(sourceName);
        Jovstat::TDateVariable& to = Dataset.GetDateVariable(Definition.MName);
        to.SetMin(from.GetMin());
        to.SetMax(from.GetMax());
        break;
    }
    // A dynamic string gets only the label and documentation set above.
    default: break;
    }
}

// The compute evaluator of a computed variable of the kind; null for an evaluator of another
// origin, which no modification can reach.
template <typename TEvaluator, typename TVariable>
TEvaluator* ComputeEvaluator(const TVariable& Variable)
{
    // dynamic_cast gives null both for another evaluator class and for a null pointer, and Append
    // turns that into NotComputed.
    return dynamic_cast<TEvaluator*>(Variable.GetEvaluator());
}

// 0 when the modification was appended, 122 when the variable has no compute evaluator.
std::int32_t Append(Jovstat::TDataset& Dataset, const std::string& Name, Jovstat::TVariable::TType Type,
                    const Computing::ModifyOrRecode& Modification)
{
    // A generic lambda, because the four evaluator classes differ in type and share only the
    // AddModifyOrRecode call used here.
    const auto AppendTo = [&Modification](auto* Evaluator) -> std::int32_t {
        if (!Evaluator)
            return NotComputed;
        Evaluator->AddModifyOrRecode(Modification);
        return 0;
    };
    switch (Type) {
    case Jovstat::TVariable::NUMERIC:
        return AppendTo(ComputeEvaluator<Computing::ComputeNumericEvaluator>(Dataset.GetNumericVariable(Name)));
    case Jovstat::TVariable::FIXEDSTRING:
        return AppendTo(ComputeEvaluator<Computing::ComputeFixedStringEvaluator>(Dataset.GetFixedStringVariable(Name)));
    case Jovstat::TVariable::DYNAMICSTRING:
        return AppendTo(
            ComputeEvaluator<Computing::ComputeDynamicStringEvaluator>(Dataset.GetDynamicStringVariable(Name)));
    case Jovstat::TVariable::DATE:
        return AppendTo(ComputeEvaluator<Computing::ComputeDateEvaluator>(Dataset.GetDateVariable(Name)));
    }
    return 0;
}

std::int32_t CheckComputed(const Jovstat::TDataset* Dataset, const std::string& Name)
{
    if (!Dataset)
        throw ExcInfo(81, "");
    // Existence is tested first so that an unknown name gives 104 and not 122. Being virtual is
    // not yet enough: Append still checks the evaluator's class.
    if (!Dataset->ContainsVariable(Name))
        return NoSuchVariable;
    if (!Dataset->ContainsVirtualVariable(Name))
        return NotComputed;
    return 0;
}

// The value labels a recode leaves: with else rule 0 the variable's own ones that no rule maps
// and that no target value takes, then the recode's own.
template <typename TIsCovered, typename TEraseTarget>
Jovstat::TCategories RecodedCategories(const Jovstat::TCategories& Current, const Computing::Recode& Recode,
                                       TIsCovered IsCovered, TEraseTarget EraseTarget)
{
    Jovstat::TCategories result;
    if (Recode.MElseAction == Computing::Recode::ElseKeep) {
        result = Current;
        // Runs backwards because Erase(i) moves later entries down; going forwards would skip the
        // entry after each erased one.
        for (std::int32_t i = result.Count() - 1; i >= 0; --i)
            if (IsCovered(result.Get(i)))
                result.Erase(i);
        // With labels on 1, 2 and 3 and a rule 2 to 3, label 2 goes as covered and label 3 as a
        // target, since 3 now also holds former 2s. Label 1 stays, and a label for 3 from the
        // recode is then added without a duplicate.
        for (const Computing::RecodeReturnValue& value : Recode.GetReturnValues())
            EraseTarget(result, value);
    }
    for (std::int32_t i = 0; i < Recode.MCategories.Count(); ++i)
        result.Add(Recode.MCategories.Get(i));
    return result;
}

void RecodeNumeric(Jovstat::TNumericVariable& Variable, const Computing::Recode& Recode)
{
    // Level 2 is kept; whatever else the variable had becomes 1.
    if (Variable.GetMeasureLevel() != 2)
        Variable.SetMeasureLevel(1);
    Variable.SetCategories(RecodedCategories(
        Variable.GetCategories(), Recode,
        [&](const Jovstat::TCategory& Category) { return Recode.Covers(Category.GetNumericValue()); },
        [](Jovstat::TCategories& Categories, const Computing::RecodeReturnValue& Value) {
            if (Categories.Contains(Value.GetNumber()))
                Categories.Erase(Value.GetNumber());
        }));
    const VarMissInfo& missing = Recode.MMissingInfo;
    // Numeric missing values are replaced only when the recode brings entries and none of them is
    // a string; otherwise the variable keeps its own.
    if (missing.StringCount() == 0 && missing.Count() > 0) {
        // Slot 0 is set to NONE before the entries are written from slot 0 up. CopyReferenced
        // stops at the first NONE, so if no entry overwrites it, it finds no missing values.
        Variable.SetMissing(0, Jovstat::TMissing{Jovstat::TMissing::NONE, Jovstat::GetSysMiss()});
        for (unsigned i = 0; i < missing.NumericCount(); ++i) {
            // The kind is cast straight to TMissing::TType, so the two numberings have to agree.
            const VarMissInfo::TNumericEntry& entry = missing.GetNumericMissing(i);
            Variable.SetMissing(std::int32_t(i), Jovstat::TMissing{Jovstat::TMissing::TType(entry.Kind), entry.Value});
        }
    }
    const std::int32_t decimals = Recode.GetNumberOfDecimals();
    // With ElseKeep, unmapped values survive and need their decimals, so the count is only raised:
    // 2 stays 2 for a recode with 0. With another else rule the recode's count is taken as it is.
    if (Recode.MElseAction != Computing::Recode::ElseKeep || Variable.GetDecimals() < decimals)
        Variable.SetDecimals(decimals);
}

void RecodeFixedString(Jovstat::TFixedStringVariable& Variable, const Computing::Recode& Recode)
{
    Variable.SetCategories(RecodedCategories(
        Variable.GetCategories(), Recode,
        [&](const Jovstat::TCategory& Category) { return Recode.Covers(Category.GetValue()); },
        [](Jovstat::TCategories& Categories, const Computing::RecodeReturnValue& Value) {
            if (Categories.Contains(Value.GetString()))
                Categories.Erase(Value.GetString());
        }));
    const VarMissInfo& missing = Recode.MMissingInfo;
    // String entries carry no kind here; each becomes a single VALUE. Without string entries the
    // variable keeps its missing values.
    if (missing.StringCount() > 0) {
        Variable.SetMissing(0, Jovstat::TStringMissing{Jovstat::TMissing::NONE, ""});
        for (unsigned i = 0; i < missing.StringCount(); ++i)
            Variable.SetMissing(std::int32_t(i),
                                Jovstat::TStringMissing{Jovstat::TMissing::VALUE, missing.GetStringMissing(i).Value});
    }
}

} // namespace

std::int32_t CreateNewVariable(Jovstat::TDataset* Dataset, const std::string& /*Name*/, Computing::CreateVar& Definition)
{
    if (!Dataset)
        throw ExcInfo(81, "");
    // Checked before the evaluator is built and the variable added, while the dataset is still
    // unchanged.
    if (Definition.NamesItself())
        Computing::RefuseSelfReference(Definition.MName);
    const Computing::NewVariable variable(Definition.MName, Definition);
    switch (variable.GetValueType()) {
    case Computing::ValueNumeric: Dataset->AddVirtualVariable(Definition.MName, variable.CreateNumericEvaluator()); break;
    case Computing::ValueFixedString:
        Dataset->AddVirtualVariable(Definition.MName, variable.CreateFixedStringEvaluator());
        break;
    case Computing::ValueDynamicString:
        Dataset->AddVirtualVariable(Definition.MName, variable.CreateDynamicStringEvaluator());
        break;
    case Computing::ValueDate: Dataset->AddVirtualVariable(Definition.MName, variable.CreateDateEvaluator()); break;
    // Another value type adds nothing, so the function ends before the log entry and the attribute
    // calls, which need the variable.
    default: return 0;
    }
    WriteToLog(Definition.ToString());
    if (Definition.IsSingleVariableReference()) {
        CopyReferenced(*Dataset, Definition);
    } else if (Definition.MValueType == Computing::ValueNumeric) {
        Dataset->GetNumericVariable(Definition.MName).SetMeasureLevel(0);
    } else if (Definition.MValueType == Computing::ValueFixedString) {
        // A width below 1 means none was given. It is derived into Definition, which is why that
        // parameter is not const.
        if (Definition.MWidth < 1)
            Definition.SetFixedStringWidth(*Dataset);
        Dataset->GetFixedStringVariable(Definition.MName).SetWidth(Definition.MWidth);
    }
    // Comes after CopyReferenced so that the definition's own label wins; an empty one leaves the
    // copied label in place.
    if (!Definition.MLabel.empty()) {
        CheckUTF8(Definition.MLabel);
        Dataset->GetVariable(Definition.MName).SetLabel(Definition.MLabel);
    }
    // Runs for single references too, after CopyReferenced, so this count is the one that stays: a
    // source with 3 decimals gives 3.
    if (Definition.MValueType == Computing::ValueNumeric) {
        std::int32_t decimals = 0;
        bool undetermined = false;
        Dataset->GetNumericVariable(Definition.MName)
            .SetDecimals(Definition.GetNumberOfDecimals(*Dataset, decimals, undetermined));
    }
    return 0;
}

std::int32_t ApplyRecode(Jovstat::TDataset* Dataset, const std::string& Name, const Computing::Recode& Recode)
{
    if (const std::int32_t code = CheckComputed(Dataset, Name))
        return code;
    const Jovstat::TVariable::TType type = Dataset->GetVariableType(Name);
    if (!Recode.MLabel.empty()) {
        CheckUTF8(Recode.MLabel);
        Dataset->GetVariable(Name).SetLabel(Recode.MLabel);
    }
    // The recode goes into the evaluator before value labels, missing values and decimals are
    // changed, so these do not describe a recode that was not appended.
    if (const std::int32_t code = Append(*Dataset, Name, type, Computing::ModifyOrRecode(Recode)))
        return code;
    // Date and dynamic-string variables have no further attributes adjusted here.
    if (type == Jovstat::TVariable::NUMERIC)
        RecodeNumeric(Dataset->GetNumericVariable(Name), Recode);
    else if (type == Jovstat::TVariable::FIXEDSTRING)
        RecodeFixedString(Dataset->GetFixedStringVariable(Name), Recode);
    return 0;
}

std::int32_t ApplyCondAssignment(Jovstat::TDataset* Dataset, const std::string& Name,
                                 const Computing::CondAssignment& Assignment)
{
    if (const std::int32_t code = CheckComputed(Dataset, Name))
        return code;
    // The assignment changes values only; label, value labels, missing values and decimals stay as
    // they were.
    return Append(*Dataset, Name, Dataset->GetVariableType(Name), Computing::ModifyOrRecode(Assignment));
}

} // namespace JovstatExts
