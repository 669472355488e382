/*
 * Gives the values of computed variables to the dataset, case by case. AddComputedVariable refuses
 * a definition that names itself, wraps it in a NewVariable and hands the dataset the evaluator
 * matching its value type. When a value is asked for, GetValue evaluates the definition and passes
 * the result through the recodes and conditional assignments in list order, so each one sees what
 * the one before it left. The definition may read other computed variables, so each evaluator
 * keeps a busy flag during its call and refuses to be entered again.
 */
#include "computing/Evaluators.h"

#include "jovstat/Dataset.h"

namespace Computing {

namespace {

// Being noreturn, this needs no break after its calls in the switches below; an entry left at
// ActionNone stops the evaluation instead of passing for "no change".
[[noreturn]] void IllegalAction() { throw ExcInfo(2, "Illegal value in ModifyOrRecode: ActionNone."); }

// Marks an evaluator busy for one value; entering it again while busy is a cycle.
class TEvaluating {
public:
    TEvaluating(bool& Busy, const std::string& Name) : MBusy(Busy)
    {
        // The test comes before the flag is set. When it throws, the object was never constructed
        // and its destructor does not run, so the flag of the outer call stays set until that call
        // unwinds itself.
        if (Busy)
            RefuseSelfReference(Name);
        Busy = true;
    }
    // Clearing in the destructor also covers exceptions from the definition or a modification;
    // otherwise one failing case would make each later one look like a cycle.
    ~TEvaluating() { MBusy = false; }
    TEvaluating(const TEvaluating&) = delete;
    TEvaluating& operator=(const TEvaluating&) = delete;

private:
    // Refers to the evaluator's own MEvaluating, a plain bool, so one evaluator can serve only one
    // call at a time: a second thread would race on it or be taken for a cycle.
    bool& MBusy;
};

} // namespace

void RefuseSelfReference(const std::string& Name)
{
    throw ExcInfo(2, "The computed variable '" + Name + "' refers to itself.");
}

ComputeNumericEvaluator::ComputeNumericEvaluator(const CreateVar& Definition, const TModifications& Modifications)
    : MDefinition(Definition), MModifications(Modifications)
{
}

double ComputeNumericEvaluator::GetValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex)
{
    // With A = B + 1 and B = A * 2, asking for A marks A, then B, and the second request for A
    // throws with A's name.
    const TEvaluating busy(MEvaluating, MDefinition.MName);
    double value = MDefinition.EvaluateNumber(Dataset, CaseIndex);
    for (const ModifyOrRecode& modification : MModifications) {
        switch (modification.MAction) {
        case ModifyOrRecode::ActionNone: IllegalAction();
        case ModifyOrRecode::ActionRecode: value = modification.MRecode.RecodeNumber(value); break;
        case ModifyOrRecode::ActionCondAssignment:
            value = modification.MCondAssignment.ApplyToNumber(value, Dataset, CaseIndex);
            break;
        // Any other action number leaves the value as it is and the loop goes on.
        default: break;
        }
    }
    return value;
}

ComputeFixedStringEvaluator::ComputeFixedStringEvaluator(const CreateVar& Definition,
                                                         const TModifications& Modifications)
    : MDefinition(Definition), MModifications(Modifications)
{
}

std::string ComputeFixedStringEvaluator::GetValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex)
{
    const TEvaluating busy(MEvaluating, MDefinition.MName);
    std::string value = MDefinition.EvaluateFixedString(Dataset, CaseIndex);
    // The recode here consults the Unicode rules and Unicode interval bounds only, so a rule that
    // is hit must carry a Unicode target; a plain text target ends in the mismatch exception.
    for (const ModifyOrRecode& modification : MModifications) {
        switch (modification.MAction) {
        case ModifyOrRecode::ActionNone: IllegalAction();
        case ModifyOrRecode::ActionRecode:
            // The bytes go through the Unicode rules unchanged, without a code-page conversion.
            value = modification.MRecode.RecodeUnicodeString(TUnicode(value)).GetNarrow();
            break;
        case ModifyOrRecode::ActionCondAssignment:
            value = modification.MCondAssignment.ApplyToFixedString(value, Dataset, CaseIndex);
            break;
        default: break;
        }
    }
    return value;
}

ComputeDynamicStringEvaluator::ComputeDynamicStringEvaluator(const CreateVar& Definition,
                                                             const TModifications& Modifications)
    : MDefinition(Definition), MModifications(Modifications)
{
}

std::string ComputeDynamicStringEvaluator::GetValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex)
{
    const TEvaluating busy(MEvaluating, MDefinition.MName);
    // The value stays a TUnicode through all modifications and is narrowed once, at the return.
    TUnicode value = MDefinition.EvaluateDynamicString(Dataset, CaseIndex);
    for (const ModifyOrRecode& modification : MModifications) {
        switch (modification.MAction) {
        case ModifyOrRecode::ActionNone: IllegalAction();
        case ModifyOrRecode::ActionRecode: value = modification.MRecode.RecodeUnicodeString(value); break;
        case ModifyOrRecode::ActionCondAssignment:
            value = modification.MCondAssignment.ApplyToDynamicString(value, Dataset, CaseIndex);
            break;
        default: break;
        }
    }
    return value.GetNarrow();
}

ComputeDateEvaluator::ComputeDateEvaluator(const CreateVar& Definition, const TModifications& Modifications)
    : MDefinition(Definition), MModifications(Modifications)
{
}

Utils::TDate ComputeDateEvaluator::GetValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex)
{
    const TEvaluating busy(MEvaluating, MDefinition.MName);
    Utils::TDate value = MDefinition.EvaluateDate(Dataset, CaseIndex);
    for (const ModifyOrRecode& modification : MModifications) {
        switch (modification.MAction) {
        case ModifyOrRecode::ActionNone: IllegalAction();
        case ModifyOrRecode::ActionRecode: value = modification.MRecode.RecodeDate(value); break;
        case ModifyOrRecode::ActionCondAssignment:
            value = modification.MCondAssignment.ApplyToDate(value, Dataset, CaseIndex);
            break;
        default: break;
        }
    }
    return value;
}

// The evaluators copy the definition and the modifications into members of their own, so they
// outlive this object, which is a local in AddComputedVariable. Modifications added here later do
// not reach an evaluator already created.
ComputeNumericEvaluator* NewVariable::CreateNumericEvaluator() const
{
    return new ComputeNumericEvaluator(MDefinition, MModifications);
}

ComputeFixedStringEvaluator* NewVariable::CreateFixedStringEvaluator() const
{
    return new ComputeFixedStringEvaluator(MDefinition, MModifications);
}

ComputeDynamicStringEvaluator* NewVariable::CreateDynamicStringEvaluator() const
{
    return new ComputeDynamicStringEvaluator(MDefinition, MModifications);
}

ComputeDateEvaluator* NewVariable::CreateDateEvaluator() const
{
    return new ComputeDateEvaluator(MDefinition, MModifications);
}

void AddComputedVariable(Jovstat::TDataset& Dataset, const CreateVar& Definition)
{
    // Catches only direct self-reference; a loop through other variables shows up when a value is
    // computed, through the busy flag.
    if (Definition.NamesItself())
        RefuseSelfReference(Definition.MName);
    const NewVariable variable(Definition.MName, Definition);
    // A type outside the four kinds matches no case: nothing is added and no error is raised.
    // ParseDefinition lets only 0 to 3 through.
    switch (variable.GetValueType()) {
    case ValueNumeric: Dataset.AddVirtualVariable(Definition.MName, variable.CreateNumericEvaluator()); break;
    case ValueFixedString: Dataset.AddVirtualVariable(Definition.MName, variable.CreateFixedStringEvaluator()); break;
    case ValueDynamicString:
        Dataset.AddVirtualVariable(Definition.MName, variable.CreateDynamicStringEvaluator());
        break;
    case ValueDate: Dataset.AddVirtualVariable(Definition.MName, variable.CreateDateEvaluator()); break;
    default: break;
    }
}

} // namespace Computing
