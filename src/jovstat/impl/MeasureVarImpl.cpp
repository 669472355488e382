/*
 * Ties a documentation variable and a data variable of one dataset together under a name, and
 * reads the two measure settings once from the documentation variable's index record.
 */
#include "jovstat/impl/MeasureVarImpl.h"

#include "fileutils/DataBuffer.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"

using FileUtils::TDataBuffer;

namespace JovstatImpl {

TMeasureVariableImpl::TMeasureVariableImpl(TDatasetImpl* Owner, std::int32_t DocumentationVarIndex,
                                           std::int32_t DataVarIndex, const std::string& Name)
    : MOwner(Owner), MDocumentationVarIndex(DocumentationVarIndex), MDataVarIndex(DataVarIndex), MName(Name)
{
    // These checks come before the record is fetched, since that goes through Owner. Among the
    // indexes only -1 is refused here.
    if (!Owner)
        JovstatImpl::InvalidOp("Owner==NULL.");
    if (DocumentationVarIndex == -1)
        JovstatImpl::InvalidOp("DocumentationVarIndex==-1.");
    if (DataVarIndex == -1)
        JovstatImpl::InvalidOp("DataVarIndex==-1.");
    const TDataBuffer& record = Owner->GetVarIndexBuffer(DocumentationVarIndex);
    // Both settings are copies: later changes to the record do not reach this object.
    MMeasureSetting = CodeToMeasureSetting(record.Read_uint8(Record::MeasureSetting));
    MSecondMeasureSetting = CodeToSecondMeasureSetting(record.Read_uint8(Record::SecondMeasureSetting));
}

} // namespace JovstatImpl
