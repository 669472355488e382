#pragma once
// A cube's measure: the pair of a documentation variable and a data variable, with the
// settings the documentation variable's record gives it.
#include <cstdint>
#include <string>

namespace JovstatImpl {

class TDatasetImpl;

class TMeasureVariableImpl {
public:
    TMeasureVariableImpl(TDatasetImpl* Owner, std::int32_t DocumentationVarIndex, std::int32_t DataVarIndex,
                         const std::string& Name);
    TDatasetImpl& GetDataset() const { return *MOwner; }
    std::int32_t GetDocumentationVarIndex() const { return MDocumentationVarIndex; }
    std::int32_t GetDataVarIndex() const { return MDataVarIndex; }
    std::string GetName() const { return MName; }
    std::int32_t GetMeasureSetting() const { return MMeasureSetting; }
    std::int32_t GetSecondMeasureSetting() const { return MSecondMeasureSetting; }

private:
    TDatasetImpl* MOwner;
    std::int32_t MDocumentationVarIndex;
    std::int32_t MDataVarIndex;
    std::string MName;
    std::int32_t MMeasureSetting = 0;
    std::int32_t MSecondMeasureSetting = 0;
};

} // namespace JovstatImpl
