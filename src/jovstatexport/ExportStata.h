#pragma once
// The Stata exporters: a statistics dataset as a release-110 file (every missing value ".") or
// a release-113 file (user-missing values as .a, .b ..., listed in a report beside the data
// file). They choose each variable's storage type, display format and value labels, and turn
// values and dates into the fields of the file's records.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jovstatexport/Export.h"
#include "jovstatexport/Stata8_IO.h"
#include "jovstatexport/StataIO.h"
#include "jovstatexport/ValueLabels.h"

namespace JovstatExport {

// The 20 words a Stata variable may not be named, ignoring case.
bool IsStataReservedName(const char* Name);
// Days since 1 January 1960.
std::int32_t StataDate(std::int32_t Day, std::int32_t Month, std::int32_t Year);
// The integer a value label stores for a category value.
std::int32_t StataLabelValue(double Value);

// The whole numbers each integer type holds as data: the values above are its missing codes
// (release 110 one per type, release 113 ".", then .a to .z).
struct TStata7Types {
    using File = Stata7::StataDataset;
    static constexpr unsigned char Byte = Stata7::TypeByte, Int = Stata7::TypeInt, Long = Stata7::TypeLong,
                                   Float = Stata7::TypeFloat, Double = Stata7::TypeDouble;
    static constexpr double ByteMin = -128, ByteMax = 126, IntMin = -32768, IntMax = 32766, LongMin = -2147483648.0,
                            LongMax = 2147483646.0;
};
struct TStata8Types {
    using File = Stata8::StataDataset;
    static constexpr unsigned char Byte = Stata8::TypeByte, Int = Stata8::TypeInt, Long = Stata8::TypeLong,
                                   Float = Stata8::TypeFloat, Double = Stata8::TypeDouble;
    static constexpr double ByteMin = -127, ByteMax = 100, IntMin = -32767, IntMax = 32740, LongMin = -2147483647.0,
                            LongMax = 2147483620.0;
};

// What both exporters share; the release's own choices are the virtual steps below.
template <class Types> class TStataExport : public EXPORT {
public:
    TStataExport(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Version,
                 std::int32_t Flags, const std::string& VariableSelection, const std::string& CaseSelection);
    ~TStataExport() override;

    // The storage type chosen for variable I (1-based), after the dictionary.
    unsigned char GetStorageType(std::int32_t I) const;
    // The position of variable I in the file.
    std::int32_t GetPosition(std::int32_t I) const;

protected:
    std::int32_t WriteDictionary() override;
    std::int32_t BeginCase() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    bool WritesCaseRuns() const override { return true; }
    std::int32_t BeginRun(std::int32_t Count) override;
    std::int32_t WriteNumericRun(std::int32_t Variable, const double* Values, const std::int32_t* Rows,
                                 std::int32_t Count) override;
    std::int32_t WriteFixedRun(std::int32_t Variable, const char* Slots, std::size_t SlotWidth,
                               const std::int32_t* Rows, std::int32_t Count) override;
    std::int32_t WriteTextRun(std::int32_t Variable, const std::string* Texts, const std::int32_t* Rows,
                              std::int32_t Count) override;
    std::int32_t WriteDateRun(std::int32_t Variable, const Utils::TDate* Dates, const std::int32_t* Rows,
                              std::int32_t Count) override;
    std::int32_t OpenOutput() override;
    std::int32_t CloseOutput() override;
    void AdjustVariableNames() override;
    void GetMinMax(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, double& Min, double& Max) override;

    virtual std::unique_ptr<typename Types::File> CreateFile(const std::string& Name, std::int32_t Variables) = 0;
    virtual unsigned char NumericType(std::int32_t I, VarDesc& Desc) = 0;
    virtual unsigned char OtherType(const VarDesc& Desc) const = 0;
    virtual const char* DateFormat() const = 0;
    // Whether a category is left out of the range and the value label.
    virtual bool LeavesOut(const VarDesc&, double) const { return false; }
    // A user-missing value: false to leave the field ".", else the value to store.
    virtual bool MissingCode(std::int32_t I, double& Value) = 0;
    virtual std::int32_t BeforeOpen() { return 0; }
    virtual void AfterDictionary() {}
    // Between the finished data file and its renaming: 0 or 12.
    virtual std::int32_t BeforePublish() { return 0; }
    // A value that is no missing value but one the storage type cannot hold as data (beyond its
    // range, or its missing codes): the field stays ".".
    virtual void NoteUnheld(std::int32_t /*I*/, double /*Value*/) {}
    // The cases of each variable whose value NoteUnheld was told of: named with what the writer
    // left out, in both releases.
    JovstatExportImpl::TCaseCounts MUnheldCases;

    // The range of a numeric variable's values with the minimum and maximum of its numeric
    // categories folded in; Dotted when a category's value text has a point.
    void FoldCategories(const VarDesc& Desc, double& Min, double& Max, bool& Dotted) const;
    bool HasNonIntegralValue(std::int32_t I) const;
    void GatheredRange(std::int32_t I, const VarDesc& Desc, double& Min, double& Max) const;

    std::int32_t MVersion;
    std::int16_t MLastResult = 0;
    std::unique_ptr<typename Types::File> MFile;
    typename Types::File::StataCaserecType* MCaseRecord = nullptr;
    // The records of the run being filled, laid out as the case record.
    unsigned char* MRun = nullptr;
    std::vector<double> MRunValues;
    std::vector<std::int32_t> MRunRows;
    std::vector<std::int32_t> MPositionMap;
    std::vector<unsigned char> MTypes;
    // Numeric variables with a value that is not a whole number.
    std::set<const Jovstat::TNumericVariable*> MNonIntegral;
    // Whether GetMinMax skips user-missing values too.
    bool MRangeSkipsMissing = false;
};

class EXPORT_STATA7 : public TStataExport<TStata7Types> {
public:
    EXPORT_STATA7(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Version,
                  std::int32_t Flags, const std::string& VariableSelection, const std::string& CaseSelection);

protected:
    std::unique_ptr<Stata7::StataDataset> CreateFile(const std::string& Name, std::int32_t Variables) override;
    unsigned char NumericType(std::int32_t I, VarDesc& Desc) override;
    unsigned char OtherType(const VarDesc& Desc) const override;
    const char* DateFormat() const override { return "%dDmCY"; }
    // The release's string types go to str128 (127 + width), which its readers take whole.
    std::int32_t GetTextLimit() const override { return 128; }
    bool MissingCode(std::int32_t, double&) override { return false; }
};

class EXPORT_STATA8 : public TStataExport<TStata8Types> {
public:
    EXPORT_STATA8(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Version,
                  std::int32_t Flags, const std::string& VariableSelection, const std::string& CaseSelection);

    const std::vector<AZmissing>& GetMissingRecodes() const { return MMissingRecodes; }
    // The text of the recode report: as the dictionary step wrote it, and after the data with
    // the values the file could not hold.
    const std::string& GetReport() const { return MReport; }

protected:
    std::unique_ptr<Stata8::StataDataset> CreateFile(const std::string& Name, std::int32_t Variables) override;
    unsigned char NumericType(std::int32_t I, VarDesc& Desc) override;
    unsigned char OtherType(const VarDesc& Desc) const override;
    const char* DateFormat() const override { return "%dD_m_CY"; }
    std::int32_t GetTextLimit() const override { return Stata8::MaxStringWidth; }
    bool LeavesOut(const VarDesc& Desc, double Value) const override { return Desc.IsMissing(Value); }
    bool MissingCode(std::int32_t I, double& Value) override;
    std::int32_t BeforeOpen() override;
    void AfterDictionary() override;
    std::int32_t BeforePublish() override;

    void NoteUnheld(std::int32_t I, double Value) override;

private:
    void BuildMissingRecodes();
    std::string MissingRecodeReport();
    std::string UnheldReport();

    std::vector<AZmissing> MMissingRecodes;
    // By variable number: each value's bits the file could not hold, and the cases that had it.
    std::map<std::int32_t, std::map<std::uint64_t, std::int64_t>> MUnheld;
    std::string MReport;
    std::string MReportName;
};

} // namespace JovstatExport
