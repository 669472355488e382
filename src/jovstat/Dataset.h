#pragma once
// The statistics dataset: the single "JOVS" file that the export path creates from a study
// dataset, fills, saves and reopens read-only for the exporters. TDataset is the handle; its
// dataset object (JovstatImpl::TDatasetImpl) owns the file, the header, the address table, the
// variable index records, the variables and the metadata parts.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Date.h"
#include "fileutils/FileName.h"
#include "jovstat/Variable.h"

namespace FileUtils {
class TFile;
}

namespace JovstatImpl {
class TDatasetImpl;
}

namespace Jovstat {

class TDocumentDescription;
class TStudyDescription;
class TFileDescription;
class TOtherMaterials;
class TVarGroups;
class TItemLevelMetadata;
class TPlausibleValueGroups;

// The not-set values of the model's data blocks.
double GetSysMiss();
std::int32_t GetSysMissInt();
bool IsSysMissInt(std::int32_t Value);
bool IsSysMiss(double Value);
bool IsSysMissString(const std::string& Value);
bool IsSysMissDate(const Utils::TDate& Value);

// The description of a stored variable to add.
struct TNewVarInfo {
    enum : std::int32_t { INTEGER = 0, REAL = 1, FIXEDSTRING = 2, DYNAMICSTRING = 3, DATE = 4 };

    TNewVarInfo(const std::string& AName, std::int32_t AType) : Type(AType), Name(AName) {}

    std::int32_t Type;
    // Empty: a name "V<n>" is generated.
    std::string Name;
    // The range of an INTEGER variable; 0x7FFFFFFF stands for an unknown bound.
    std::int32_t MinValue = 0x7FFFFFFF;
    std::int32_t MaxValue = 0x7FFFFFFF;
    std::int32_t FixedStringLength = 0;
};

class TDataset : public TCopyProtected {
public:
    // Opens an existing file; a file with the read-only attribute opens read-only whatever is
    // asked. Refusals raise Jovstat::EDatasetError, damage Jovstat::EInvalidFile.
    TDataset(const FileUtils::TFileName& FileName, bool ReadOnly);
    // Creates a new file of type 1 or 4; an existing file is refused and never touched.
    TDataset(const FileUtils::TFileName& FileName, std::int32_t Type);
    // Creates a new file of type 1 or 4 in File, an empty file open for reading and writing that
    // the dataset takes: it is never looked up by its name, so that a file held locked by its
    // descriptor stays so throughout. On failure the file is closed, and removing it is the
    // giver's.
    TDataset(std::unique_ptr<FileUtils::TFile> File, std::int32_t Type);
    // Saves a writable dataset, best effort: callers that must know check Save first.
    ~TDataset() override;

    // False when the disk is full; the file then stays as the last successful save left it.
    bool Save();
    // For a file that nothing reads before it is saved, such as one being filled: from now on the
    // block table is written by Save (closing saves too) instead of after every change and every
    // write window, and until then the file stays marked as being updated, so that one left
    // halfway is refused. A save on the way then gives a variable's label, documentation or
    // extended information that it finds changed but empty an identifier of its own, as if it
    // had stored it: extended information set before the texts leaves the same file as set
    // after them, without the final save moving the texts to drop it.
    void WriteTableOnSave();
    // Gives back at once the blocks of the metadata parts that have become empty (a new file's
    // default descriptions replaced by none), which the next save would otherwise take out from
    // under every block stored behind them, moving those blocks. The identifiers of later blocks
    // stay as that save would have left them. False when the file refuses the change.
    bool DropEmptyParts();

    FileUtils::TFileName GetFileName() const;
    std::int32_t GetType() const;
    bool IsReadOnly() const;

    TDocumentDescription& GetDocumentDescription();
    TStudyDescription& GetStudyDescription();
    TFileDescription& GetFileDescription();
    TOtherMaterials& GetOtherMaterials();
    TVarGroups& GetVarGroups();
    TItemLevelMetadata& GetItemLevelMetadata();
    TPlausibleValueGroups& GetPlausibleValueGroups();

    // Dataset-level references to stored numeric variables; an empty name clears one.
    void SetDefaultMapVariable(const std::string& Name);
    // The dataset's weight variables: stored numeric variables without weights of their own.
    void SetWeightVariables(const std::set<std::string>& Names);
    std::set<std::string> GetWeightVariables() const;
    std::string GetDefaultMapVariable() const;
    void SetJackKnifeZone(const std::string& Name);
    void SetJackKnifeRep(const std::string& Name);
    void SetJackKnifeWeight(const std::string& Name);
    std::string GetJackKnifeZone() const;
    std::string GetJackKnifeRep() const;
    std::string GetJackKnifeWeight() const;

    // The text of a case's documentation; empty when it has none.
    std::string GetCaseDocumentation(std::int32_t CaseIndex) const;

    // The measure variables of the cube groups, one per data variable, in group order.
    std::int32_t GetMeasureVariableCount() const;
    TMeasureVariable& GetMeasureVariable(std::int32_t Index);

    bool AddVariables(const std::vector<TNewVarInfo>& NewVarInfoList, bool Fill);
    void AddVirtualVariable(const std::string& Name, TNumericEvaluator* Evaluator);
    void AddVirtualVariable(const std::string& Name, TFixedStringEvaluator* Evaluator);
    void AddVirtualVariable(const std::string& Name, TDynamicStringEvaluator* Evaluator);
    void AddVirtualVariable(const std::string& Name, TDateEvaluator* Evaluator);
    bool ContainsVirtualVariable(const std::string& Name) const;
    bool ContainsVariable(const std::string& Name) const;

    std::int32_t GetVariableCount() const;
    std::int32_t GetVariableIndex(const std::string& Name) const;
    TVariable::TType GetVariableType(std::int32_t Index) const;
    TVariable::TType GetVariableType(const std::string& Name) const;
    bool IsNumericVariable(std::int32_t Index) const;
    bool IsNumericVariable(const std::string& Name) const;

    AVariable& GetVariable(std::int32_t Index);
    const AVariable& GetVariable(std::int32_t Index) const;
    AVariable& GetVariable(const std::string& Name);
    const AVariable& GetVariable(const std::string& Name) const;
    TNumericVariable& GetNumericVariable(std::int32_t Index);
    const TNumericVariable& GetNumericVariable(std::int32_t Index) const;
    TNumericVariable& GetNumericVariable(const std::string& Name);
    const TNumericVariable& GetNumericVariable(const std::string& Name) const;
    TFixedStringVariable& GetFixedStringVariable(std::int32_t Index);
    const TFixedStringVariable& GetFixedStringVariable(std::int32_t Index) const;
    TFixedStringVariable& GetFixedStringVariable(const std::string& Name);
    const TFixedStringVariable& GetFixedStringVariable(const std::string& Name) const;
    TDynamicStringVariable& GetDynamicStringVariable(std::int32_t Index);
    TDynamicStringVariable& GetDynamicStringVariable(const std::string& Name);
    const TDynamicStringVariable& GetDynamicStringVariable(const std::string& Name) const;
    TDateVariable& GetDateVariable(std::int32_t Index);
    TDateVariable& GetDateVariable(const std::string& Name);
    const TDateVariable& GetDateVariable(const std::string& Name) const;

    bool AddCases(std::int32_t Count, bool Init);
    bool InsertCases(std::int32_t At, std::int32_t Count, bool Init);
    std::int32_t GetCaseCount() const;
    std::int32_t GetCaseCapacity() const;
    bool SetCaseCapacity(std::int32_t Capacity);

    JovstatImpl::TDatasetImpl& GetImpl() { return *MImpl; }
    const JovstatImpl::TDatasetImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TDatasetImpl> MImpl;
};

// The names of the stored variables from First to Last, both included, in dataset order.
std::vector<std::string> GetVariableRange(const TDataset& Dataset, const std::string& First, const std::string& Last);

} // namespace Jovstat
