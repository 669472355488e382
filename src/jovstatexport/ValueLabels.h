#pragma once
// Value-label records of a variable's categories (numbers when every category has one, else
// the value texts), and the recoding of user-missing values into the extended missing values
// .a to .z of the Stata 8 format.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "computing/Computing.h"

struct VALUE_LABEL {
    VALUE_LABEL();
    bool operator==(const VALUE_LABEL& Other) const;
    bool operator!=(const VALUE_LABEL& Other) const { return !(*this == Other); }

    // System-missing for a label of a text value.
    double MValue;
    // The value as text, ANSI like the fixed-string values it labels; empty for numeric values.
    std::string MCode;
    // ANSI.
    std::string MLabel;
};

class SortValueLabels {
public:
    enum TMode : std::int32_t { ModePerCategory = 0, ModeNumeric = 1, ModeText = 2 };

    // Mode 2 when a category has no numeric value, else 0. SetCategories keeps a copy;
    // UseCategories reads the list where it is, which must then outlive the records' use.
    void SetCategories(const Jovstat::TCategories& Categories);
    void UseCategories(const Jovstat::TCategories& Categories);
    // Records made beforehand, given back as they are whatever the mode.
    void UseRecords(std::vector<VALUE_LABEL> Records);
    std::int32_t Count() const;
    // The record of category I, or a new record beyond the categories. The code keeps its last
    // content where the mode does not set it.
    const VALUE_LABEL& Get(unsigned I);

    std::int32_t GetMode() const { return MMode; }
    void SetMode(std::int32_t Mode) { MMode = Mode; }

private:
    VALUE_LABEL MCurrent;
    std::int32_t MMode = ModePerCategory;
    // A copy shared by copies of these records, or none when the list is used where it is.
    std::shared_ptr<const Jovstat::TCategories> MOwned;
    const Jovstat::TCategories* MCategories = nullptr;
    std::vector<VALUE_LABEL> MRecords;
};

struct AZMissRecode {
    AZMissRecode();

    double MValue;
    std::string MText;
    // 'A' for the first entry of a table, 'B' for the second...; ' ' until set.
    char MLetter = ' ';
    // ANSI; empty without a label.
    std::string MLabel;
};

class AZmissing {
public:
    enum TStorageType : std::uint8_t { StorageByte = 251, StorageInt = 252, StorageLong = 253, StorageFloat = 254, StorageDouble = 255 };

    void AddRecode(double Value, const std::string& Label);
    void AddRecodeUTF8(double Value, const std::string& Label);
    // A value not flagged missing comes back unchanged; a missing one gets the code of its
    // entry, or the storage type's system-missing code.
    double Recode(double Value, bool Missing);

    // .a to .z for 'A'..'Z' and 'a'..'z'; any other letter the system-missing code.
    static double MissingCode(std::uint8_t StorageType, char Letter);
    static double SystemMissingCode(std::uint8_t StorageType);

    std::int32_t GetKind() const { return MKind; }
    void SetKind(std::int32_t Kind) { MKind = Kind; }
    std::int32_t Count() const { return MCount; }
    const std::vector<AZMissRecode>& GetEntries() const { return MEntries; }
    std::uint8_t GetStorageType() const { return MStorageType; }
    // Entries keep the code of the type in force at the first Recode.
    void SetStorageType(std::uint8_t StorageType) { MStorageType = StorageType; }

private:
    void Build();

    bool MBuilt = false;
    std::int32_t MKind = 0;
    std::int32_t MCount = 0;
    std::vector<AZMissRecode> MEntries;
    std::map<double, double> MValueMap;
    std::uint8_t MStorageType = 0;
};
