#pragma once
// Computed variables: an evaluator of each value kind gives a case's value from its definition,
// then passes it through its modifications (recodes and conditional assignments) in the order
// they were added.
#include <cstdint>
#include <string>
#include <vector>

#include "computing/Conditions.h"
#include "computing/Recode.h"

namespace Computing {

class ModifyOrRecode {
public:
    enum TAction : std::int32_t { ActionNone = 0, ActionRecode = 1, ActionCondAssignment = 2 };

    ModifyOrRecode() = default;
    ModifyOrRecode(const CondAssignment& Assignment) : MAction(ActionCondAssignment), MCondAssignment(Assignment) {}
    ModifyOrRecode(const Recode& ARecode) : MAction(ActionRecode), MRecode(ARecode) {}

    std::int32_t MAction = ActionNone;
    CondAssignment MCondAssignment;
    Recode MRecode;
};

using TModifications = std::vector<ModifyOrRecode>;

class ComputeNumericEvaluator : public Jovstat::TNumericEvaluator {
public:
    ComputeNumericEvaluator(const CreateVar& Definition, const TModifications& Modifications);
    void AddModifyOrRecode(const ModifyOrRecode& Modification) { MModifications.push_back(Modification); }
    double GetValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) override;

    CreateVar MDefinition;
    TModifications MModifications;
    // Set while a value is computed: a definition reached again through other variables is a
    // cycle, refused instead of recursing without end.
    bool MEvaluating = false;
};

class ComputeFixedStringEvaluator : public Jovstat::TFixedStringEvaluator {
public:
    ComputeFixedStringEvaluator(const CreateVar& Definition, const TModifications& Modifications);
    void AddModifyOrRecode(const ModifyOrRecode& Modification) { MModifications.push_back(Modification); }
    std::string GetValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) override;

    CreateVar MDefinition;
    TModifications MModifications;
    // Set while a value is computed: a definition reached again through other variables is a
    // cycle, refused instead of recursing without end.
    bool MEvaluating = false;
};

// Values are UTF-8 text.
class ComputeDynamicStringEvaluator : public Jovstat::TDynamicStringEvaluator {
public:
    ComputeDynamicStringEvaluator(const CreateVar& Definition, const TModifications& Modifications);
    void AddModifyOrRecode(const ModifyOrRecode& Modification) { MModifications.push_back(Modification); }
    std::string GetValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) override;

    CreateVar MDefinition;
    TModifications MModifications;
    // Set while a value is computed: a definition reached again through other variables is a
    // cycle, refused instead of recursing without end.
    bool MEvaluating = false;
};

class ComputeDateEvaluator : public Jovstat::TDateEvaluator {
public:
    ComputeDateEvaluator(const CreateVar& Definition, const TModifications& Modifications);
    void AddModifyOrRecode(const ModifyOrRecode& Modification) { MModifications.push_back(Modification); }
    Utils::TDate GetValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) override;

    CreateVar MDefinition;
    TModifications MModifications;
    // Set while a value is computed: a definition reached again through other variables is a
    // cycle, refused instead of recursing without end.
    bool MEvaluating = false;
};

// A name and a definition; the factories give evaluators the caller owns until it hands them to
// the dataset. The caller picks the factory by GetValueType.
class NewVariable {
public:
    NewVariable(const std::string& Name, const CreateVar& Definition) : MName(Name), MDefinition(Definition) {}

    std::int32_t GetValueType() const { return MDefinition.MValueType; }
    ComputeNumericEvaluator* CreateNumericEvaluator() const;
    ComputeFixedStringEvaluator* CreateFixedStringEvaluator() const;
    ComputeDynamicStringEvaluator* CreateDynamicStringEvaluator() const;
    ComputeDateEvaluator* CreateDateEvaluator() const;

    std::string MName;
    CreateVar MDefinition;
    TModifications MModifications;
};

// The refusal of a computed variable whose value needs its own value: ExcInfo code 2 naming it.
[[noreturn]] void RefuseSelfReference(const std::string& Name);

// Adds the definition as a virtual variable of its own name and kind to the dataset; a
// definition that names itself is refused before anything is added.
void AddComputedVariable(Jovstat::TDataset& Dataset, const CreateVar& Definition);

} // namespace Computing
