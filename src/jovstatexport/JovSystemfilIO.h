#pragma once
// The native data-file set: a data file (".jsf": a 128-byte header, then blocks appended as they
// are written), an index file (".ind": one 68-byte record per variable) and a documentation file
// (".dkm": a 3-byte head, then text blocks). SYSDATASET creates a set and writes it variable by
// variable; SYSVAR buffers up to a window of one variable's case values and writes them into that
// variable's column-wise data block. Every number is little-endian.
//
// The three files are written beside their names and put in place together by Commit, after a
// checked close; a set destroyed before that leaves nothing behind, and older files of the same
// names stay as they were. Failures are kept, not thrown: Result() says 12 after any failed write
// and 102 when a field would not hold its value (a count, an offset, the version).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jovstatexport/NativeConversion.h"

class VarDesc;
class SortValueLabels;

namespace JovSystemfil {

// Header of the data file.
struct SYSFILEINDEX {
    std::int64_t VariableCount = 0;
    std::int64_t CaseCount = 0;
    std::int64_t Version = 0;
    std::int64_t CaseTextOffset = 0;
    std::int64_t DatasetTextsOffset = 0;
    std::uint8_t LayoutFlag() const { return Version >= JovioConversion::Version96 ? 1 : 0; }
    std::uint8_t RecordLength() const { return Version >= JovioConversion::Version96 ? 68 : 54; }
};

// A variable record of the index file.
struct SYSVARINDEX {
    std::int64_t DataOffset = 0;
    std::int64_t LabelOffset = 0;
    std::int64_t TextsOffset = 0;
    double Min = 0;
    double Max = 0;
    std::array<std::array<std::uint8_t, 8>, 3> MissingValues{};
    std::array<std::uint8_t, 3> MissingKinds{};
    std::uint8_t StorageType = 0;
    std::uint8_t Decimals = 0;
    std::uint8_t Width = 0;
    std::uint8_t FormatCode = 0;
    std::uint8_t ValueColWidth = 0;
    std::uint8_t LabelColWidth = 0;
    std::uint8_t NameEntryLength = 0;
    std::uint8_t MeasureCode = 0;
    std::uint16_t Position = 0;
    std::uint8_t Record = 0;
    std::uint8_t Flags = 0;
};

constexpr std::int32_t HeaderSize = 128;
constexpr std::int32_t RecordSize = 68;
constexpr std::int32_t MaxCasesPerBuffer = 8000;
constexpr std::int32_t OverflowCode = 102;
constexpr std::int32_t WriteFailedCode = 12;

// min(10,000,000 / case length, 8000, cases).
std::int32_t CasesPerBuffer(std::int32_t CaseLength, std::int32_t Cases);
// The storage type's missing marker for numbers of that type; the system-missing value becomes
// it, integers are rounded down and held to the type's range.
double ConvertValue(double Value, std::uint8_t StorageType);

class SYSVAR;

class SYSDATASET {
public:
    enum TMode { ModeRead = 0, ModeWrite = 1 };

    // Builds the names and creates the header and an empty record; the files are made by Open.
    SYSDATASET(const std::string& Name, TMode Mode, std::int32_t Version);
    // Removes the files unless Commit put them in place.
    ~SYSDATASET();
    SYSDATASET(const SYSDATASET&) = delete;
    SYSDATASET& operator=(const SYSDATASET&) = delete;

    // Creates the three files and writes the header; 0, or 34, 35, 36 (nothing is left then).
    std::int32_t Open();
    // Stores the current record, rewrites the header, closes the files with a check and renames
    // all three onto their names; 0, the code of a failure's reason (WriteFailure.h) or 102
    // (nothing is put in place then).
    std::int32_t Commit();
    // 0, the code of a failed write's reason, 102 after a field overflow.
    std::int32_t Result() const;
    // The reason of the first of the three files that failed; 12 when none says more.
    std::int32_t FailureCode() const;

    void SelectVariable(std::int32_t N);
    // Record N from a description, with the storage type the writer chose.
    void SetVariableInfo(std::int32_t N, const VarDesc& Desc, std::uint8_t StorageType);
    void WriteNames(std::int32_t N, const std::string& Label, const std::string& Name);
    void AppendValueLabels(SortValueLabels& Labels);
    void WriteVariableTexts(const std::vector<std::string>& Texts, std::int32_t N);
    void WriteDatasetTexts(const std::vector<std::string>& Texts);
    std::int64_t WriteCaseTexts(const std::vector<std::string>& Texts);
    void AllocateVariable(std::int32_t N, std::int64_t Width, std::int64_t Cases, std::int64_t Extra);
    std::int32_t CaseLength(bool WithVariable0);
    void WriteBuffer(SYSVAR& Buffer);

    SYSFILEINDEX& Header() { return MHeader; }
    const SYSVARINDEX& CurrentRecord() const { return MRecord; }
    std::int32_t GetVersion() const { return MVersion; }
    // The base name with ".jsf", ".ind", ".dkm".
    std::string FileName(const char* Extension) const;

private:
    void WriteTest() const;
    void StoreRecord();
    void LoadRecord(std::int32_t N);
    void WriteHeader();
    // A value for an unsigned field of Limit; marks an overflow when it does not fit.
    std::int64_t Field(std::int64_t Value, std::int64_t Limit);

    TMode MMode;
    std::int32_t MVersion;
    std::int32_t MCurrent = -1;
    bool MOpened = false;
    bool MOverflow = false;
    bool MCommitted = false;
    std::string MBaseName;
    JovioConversion::TNativeFile MData;
    JovioConversion::TNativeFile MIndex;
    JovioConversion::TNativeFile MDocs;
    SYSFILEINDEX MHeader;
    SYSVARINDEX MRecord;
    // The index's records, kept here and written to its file once, whole, by Commit: a record
    // is stored again as the variable is described.
    std::vector<std::uint8_t> MIndexBytes;
    // Storage types of the variables with records, for CaseLength.
    std::vector<std::uint8_t> MTypes;
};

// A window of consecutive case values of one storage type.
class BUFFER {
public:
    virtual ~BUFFER() = default;
    virtual void Exchange() = 0;
    // False at the end.
    virtual bool Next();

    bool IsInitialised() const { return MInitialised; }
    std::int64_t CurrentCase() const { return MCurrent; }
    std::uint8_t StorageType() const { return MType; }

protected:
    void Init(std::uint8_t Type, std::int64_t Total, std::int64_t Capacity);
    std::size_t Slot() const { return static_cast<std::size_t>(MCurrent - MFirst); }
    void ClearSlot();

    bool MInitialised = false;
    std::int64_t MTotal = -1;
    std::int64_t MCurrent = -1;
    std::int64_t MCapacity = 0;
    bool MPartial = false;
    std::uint8_t MType = 0;
    bool MStored = false;
    std::int64_t MFirst = 0;
    std::int32_t MWidth = 0;
    // Little-endian bytes, MWidth per case; for type 130 the texts.
    std::vector<std::uint8_t> MValues;
    std::vector<std::optional<std::string>> MTexts;
    // A numeric type's missing marker as stored.
    std::array<std::uint8_t, 8> MMissingBytes{};
    bool MNumeric = false;

    friend class SYSDATASET;
};

class SYSVAR : public BUFFER {
public:
    void Setup(SYSDATASET& Set, std::int32_t Variable, std::uint8_t StorageType, std::int64_t TotalCases, std::int64_t Capacity);
    void SetTextSize(std::int64_t Size) { MTextSize = Size; }
    void SetName(const std::string& Name) { MName = Name; }

    // The value is stored as the type holds it (see ConvertValue for a double).
    void StoreValue(double Value);
    void StoreMissing();
    // Count cases from the next on: Next, then Values[Rows[r]] stored, or the missing form for
    // the system-missing value; the same as the calls one case at a time.
    void StoreRun(const double* Values, const std::int32_t* Rows, std::int32_t Count);
    // Type 129: the first 8 bytes; type 130: a copy (none for null).
    void StoreText(const char* Text);
    void Exchange() override;

private:
    template <std::uint8_t Type> void StoreRunOf(const double* Values, const std::int32_t* Rows, std::int32_t Count);

    SYSDATASET* MSet = nullptr;
    std::int32_t MVariable = 0;
    std::string MName;
    std::int64_t MFirstWritten = -1;
    std::int64_t MLastWritten = -1;
    std::int64_t MTextOffset = 0;
    std::int64_t MTextSize = 0;

    friend class SYSDATASET;
};

} // namespace JovSystemfil
