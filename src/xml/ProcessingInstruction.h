#pragma once
// A processing instruction, inside an element or around the root.
#include <memory>

#include "xml/ElementContent.h"
#include "xml/Misc.h"
#include "xml/Validators.h"

namespace XMLImpl {
class TProcessingInstructionImpl;
}

namespace XML {

class TProcessingInstruction : public TElementContent, public TMisc {
public:
    TProcessingInstruction(const TPITarget& Target, const TPIData& Data);
    ~TProcessingInstruction() override;

    const TPITarget& GetTarget() const;
    const TPIData& GetData() const;

    // Raises EDocumentError for a target that is no name or is reserved, and for data holding "?>".
    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const override;

private:
    std::unique_ptr<XMLImpl::TProcessingInstructionImpl> MImpl;
};

} // namespace XML
