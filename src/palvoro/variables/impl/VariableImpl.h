#pragma once
// The part of a variable common to every kind: identity, name, kind and location from its
// variable index record, and the label, documentation and extended information from their own
// blocks, read on first use and written back by the two save steps.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/CopyProtected.h"
#include "palvoro/variables/Variable.h"
#include "palvoro/variables/impl/ExtendedVarInfo.h"
#include "palvoro/container/impl/StoredPart.h"
#include "palvoro/variables/impl/VariableDocumentationOwner.h"
#include "palvoro/container/impl/VarList.h"

namespace FileUtils {
class TDataBuffer;
}

namespace Palvoro {
class TVariableDocumentation;
}

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TDatasetImpl;

// Refuses a name that breaks the naming rule with Palvoro::EInvalidFile and the rule's message,
// after "The variable name '<name>' is not valid. " for a name that is not empty: 1 to 32 characters, a letter a-z or A-Z first, then letters, digits and . _ # @ $.
void CheckVarName(const std::string& Name);

class TVariableImpl : public TCopyProtected, public TExtendedVarInfoOwner, public TVariableDocumentationOwner {
public:
    // Reads the common fields of the variable's record; a damaged record raises
    // Palvoro::EInvalidFile.
    TVariableImpl(TDatasetImpl* Owner, std::int32_t ID);
    ~TVariableImpl() override;

    std::int32_t GetID() const { return MID; }
    Palvoro::TVariable::TType GetType() const { return MType; }
    const std::string& GetName() const { return MName; }
    std::int32_t GetRecSegNo() const { return MRecSegNo; }
    std::int32_t GetStartPos() const { return MStartPos; }
    std::int32_t GetWidth() const { return MWidth; }
    std::uint8_t GetDisplayFormat() const { return MDisplayFormat; }

    // The label in the active study language.
    std::string GetLabel();
    // The label block's text, the label of the default language.
    const std::string& GetDefaultLabel();
    bool IsWeightVariable();
    std::set<std::int32_t> GetWeighting();
    TExtendedVarInfo& GetExtendedVarInfo();
    Palvoro::TVariableDocumentation& GetDocumentation();

    // The position of the variable in its dataset; the record is always fetched through it.
    std::int32_t GetIndex() const;
    FileUtils::TDataBuffer& GetRecord() const;
    TDatasetImpl& GetOwner() const { return *MOwner; }

    // The two save steps: reserve the blocks of the changed parts inside the study's update
    // (false when a block cannot be had), then write them after it.
    bool CreateNewBlocks();
    void SaveBlocks();

    // Changes of a writable study's variable, stored by the next save. The label of the
    // default language (an equal text changes nothing); the extended information and the
    // documentation replaced whole by ones read from an "ExtVarInf" and a "VarDoc" element,
    // which references to the old ones do not see.
    void SetLabel(const std::string& Label);
    void SetExtendedVarInfoElement(std::unique_ptr<XML::TElement> Element);
    void SetDocumentationElement(std::unique_ptr<XML::TElement> Element);

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;

    void DocumentationChanged() override;
    void Changed(bool Metadata);

    const TVarListDataset* GetVarListDataset() const override { return &MVarListDataset; }

private:
    void Initialize();
    void LoadLabel();
    void LoadExtendedVarInfo();
    void LoadDocumentation();

    TDatasetImpl* MOwner;
    bool MIsVirtual = false;
    std::int32_t MID;
    std::string MName;
    Palvoro::TVariable::TType MType = Palvoro::TVariable::NUMERIC;
    std::int32_t MRecSegNo = 0;
    std::int32_t MStartPos = 0;
    std::int32_t MWidth = 0;
    std::uint8_t MDisplayFormat = 0;
    std::optional<std::string> MLabel;
    TStoredPart MLabelPart;
    std::unique_ptr<TExtendedVarInfo> MExtendedVarInfo;
    TStoredPart MExtendedVarInfoPart;
    std::unique_ptr<Palvoro::TVariableDocumentation> MDocumentation;
    TStoredPart MDocumentationPart;
    TDatasetVarListQueries MVarListDataset;
};

} // namespace PalvoroImpl
