#pragma once
// The variable handles of a statistics dataset: stored variables of the four kinds over their
// index record and data column, and virtual variables whose values an evaluator gives. The
// dataset owns every handle; callers get references.
#include <cfloat>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Date.h"
#include "jovstat/Categories.h"
#include "jovstat/KeptPart.h"
#include "jovstat/StatisticsOptions.h"
#include "jovstat/VariableDocumentation.h"

class TSelection;

namespace JovstatImpl {
class TVariableImpl;
class TNumericVariableImpl;
class TFixedStringVariableImpl;
class TDynamicStringVariableImpl;
class TDateVariableImpl;
class TMeasureVariableImpl;
} // namespace JovstatImpl

namespace Jovstat {

class TDataset;

// One user-missing definition of a numeric variable.
struct TMissing {
    enum TType : std::int32_t { NONE = 0, VALUE = 1, INTERVAL = 2, VALUE_THRU_HI = 3, LO_THRU_VALUE = 4 };
    TType Type = NONE;
    double Value = DBL_MAX;
    bool operator==(const TMissing& Other) const { return Type == Other.Type && Value == Other.Value; }
    bool operator!=(const TMissing& Other) const { return !(*this == Other); }
};

// One user-missing definition of a fixed-string variable: NONE or VALUE.
struct TStringMissing {
    TMissing::TType Type = TMissing::NONE;
    std::string Value;
    bool operator==(const TStringMissing& Other) const { return Type == Other.Type && Value == Other.Value; }
    bool operator!=(const TStringMissing& Other) const { return !(*this == Other); }
};

// The value sources of virtual variables; the variable owns its evaluator.
class TNumericEvaluator {
public:
    virtual ~TNumericEvaluator() = default;
    virtual double GetValue(const TDataset& Dataset, std::int32_t CaseIndex) = 0;
};
class TFixedStringEvaluator {
public:
    virtual ~TFixedStringEvaluator() = default;
    virtual std::string GetValue(const TDataset& Dataset, std::int32_t CaseIndex) = 0;
};
class TDynamicStringEvaluator {
public:
    virtual ~TDynamicStringEvaluator() = default;
    virtual std::string GetValue(const TDataset& Dataset, std::int32_t CaseIndex) = 0;
};
class TDateEvaluator {
public:
    virtual ~TDateEvaluator() = default;
    virtual Utils::TDate GetValue(const TDataset& Dataset, std::int32_t CaseIndex) = 0;
};

class AVariable : public TCopyProtected {
public:
    virtual void SetName(const std::string& Name) = 0;
    virtual void SetLabel(const std::string& Label) = 0;
    virtual void SetDocumentation(const TVariableDocumentation& Documentation) = 0;
    virtual void SetWeightVariables(const std::set<std::string>& Names) = 0;
    virtual std::string GetName() const = 0;
    virtual std::string GetLabel() const = 0;
    virtual TVariableDocumentation& GetDocumentation() = 0;
    virtual const TVariableDocumentation& GetDocumentation() const = 0;
    virtual std::set<std::string> GetWeightVariables() const = 0;
};

class TVariable : public AVariable {
public:
    enum TType : std::int32_t { NUMERIC = 0, FIXEDSTRING = 1, DYNAMICSTRING = 2, DATE = 3 };

    explicit TVariable(JovstatImpl::TVariableImpl* Impl);
    ~TVariable() override;

    void SetName(const std::string& Name) override;
    void SetLabel(const std::string& Label) override;
    void SetDocumentation(const TVariableDocumentation& Documentation) override;
    void SetWeightVariables(const std::set<std::string>& Names) override;
    std::string GetName() const override;
    std::string GetLabel() const override;
    TVariableDocumentation& GetDocumentation() override;
    const TVariableDocumentation& GetDocumentation() const override;
    std::set<std::string> GetWeightVariables() const override;
    virtual std::int32_t GetMeasureLevel() const;
    virtual void SetIndex(std::int32_t Index);

    TType GetType() const;
    bool IsVirtual() const;
    // Fixed-format location; 2147483647 means not set.
    void SetRecord(std::int32_t Record);
    std::int32_t GetRecord() const;
    void SetPosition(std::int32_t Position);
    std::int32_t GetPosition() const;
    void SetWidth(std::int32_t Width);
    std::int32_t GetWidth() const;
    void SetFormatCode(std::uint8_t Code);
    std::uint8_t GetFormatCode() const;
    // The statistics options, kept in the extended information, for filling in place.
    TStatisticsOptions& GetStatisticsOptions();
    // Display widths of a data view's value and label columns: below 5 is raised to 5, above
    // 1000 fails.
    void SetValueColWidth(std::int32_t Width);
    std::int32_t GetValueColWidth() const;
    void SetLabelColWidth(std::int32_t Width);
    std::int32_t GetLabelColWidth() const;
    void SetTimeDimension(bool TimeDimension);

    JovstatImpl::TVariableImpl& GetCommonImpl() const { return *MImpl; }

protected:
    std::unique_ptr<JovstatImpl::TVariableImpl> MImpl;
};

class TNumericVariable : public TVariable {
public:
    TNumericVariable(JovstatImpl::TNumericVariableImpl* Impl, JovstatImpl::TVariableImpl* Common);
    ~TNumericVariable() override;

    std::int32_t GetMeasureLevel() const override;
    void SetIndex(std::int32_t Index) override;
    virtual void SetValues(const std::vector<double>& Values);
    virtual void SetValues(std::int32_t First, const std::vector<double>& Values);
    virtual void SetValue(std::int32_t Index, double Value);
    virtual std::int32_t GetDecimals() const;
    virtual void GetValues(std::vector<double>& Values) const;
    virtual void GetValues(std::int32_t From, std::int32_t To, std::vector<double>& Values) const;
    virtual double GetValue(std::int32_t Index) const;
    virtual void GetValues(const TSelection& Selection, std::vector<double>& Values) const;

    void SetMeasureLevel(std::int32_t Level);
    void SetMin(double Min);
    double GetMin() const;
    void SetMax(double Max);
    double GetMax() const;
    // 0 to 16, or 2147483647 for not set.
    void SetDecimals(std::int32_t Decimals);
    void SetImplicitDecimals(bool Implicit);
    bool GetImplicitDecimals() const;
    void SetMissing(std::int32_t Index, const TMissing& Missing);
    TMissing GetMissing(std::int32_t Index) const;
    bool IsMissing(double Value) const;
    void SetCategories(const TCategories& Categories);
    TCategories& GetCategories();
    const TCategories& GetCategories() const;
    // The map of the variable as a whole: level -1 of the categories' level descriptions.
    void SetGeoMap(const TGeoMap& Map);
    bool HasGeoMap() const;
    TGeoMap GetGeoMap() const;
    // The rounding step; never negative.
    void SetRounding(double Rounding);
    void SetGeographical(bool Geographical);
    TNumericEvaluator* GetEvaluator() const;
    // The storage class of the data column and the base of its stored numbers.
    std::int32_t GetDataType() const;
    std::int32_t GetBase() const;

    JovstatImpl::TNumericVariableImpl& GetNumericImpl() const { return *MNumeric; }

private:
    std::unique_ptr<JovstatImpl::TNumericVariableImpl> MNumeric;
};

class TFixedStringVariable : public TVariable {
public:
    TFixedStringVariable(JovstatImpl::TFixedStringVariableImpl* Impl, JovstatImpl::TVariableImpl* Common);
    ~TFixedStringVariable() override;

    void SetIndex(std::int32_t Index) override;
    std::int32_t GetLength() const;
    void SetValue(std::int32_t Index, const std::string& Value);
    std::string GetValue(std::int32_t Index) const;
    // Cases First to First + Count - 1 from slots of GetLength() bytes at Slots; a value ends
    // at its slot's first zero byte. The same as SetValue case by case, in one write.
    void SetValues(std::int32_t First, std::int32_t Count, const char* Slots);
    // Cases From to From + Count - 1 into slots of GetLength() + 1 bytes at Out, each value
    // ended by a zero byte; a computed value is cut to GetLength() bytes.
    void GetValues(std::int32_t From, std::int32_t Count, char* Out) const;
    void SetMissing(std::int32_t Index, const TStringMissing& Missing);
    // SetMissing with the text kept byte for byte, blanks at its ends included, so that it is
    // compared as the study that holds it compares it.
    void SetMissingExact(std::int32_t Index, const TStringMissing& Missing);
    TStringMissing GetMissing(std::int32_t Index) const;
    bool IsMissing(const std::string& Value) const;
    // Whether every stored value is plain ASCII text.
    bool IsPlainText() const;
    void SetCategories(const TCategories& Categories);
    TCategories& GetCategories();
    const TCategories& GetCategories() const;
    void SetGeoMap(const TGeoMap& Map);
    bool HasGeoMap() const;
    TGeoMap GetGeoMap() const;
    TFixedStringEvaluator* GetEvaluator() const;

    JovstatImpl::TFixedStringVariableImpl& GetFixedStringImpl() const { return *MFixed; }

private:
    std::unique_ptr<JovstatImpl::TFixedStringVariableImpl> MFixed;
};

class TDynamicStringVariable : public TVariable {
public:
    TDynamicStringVariable(JovstatImpl::TDynamicStringVariableImpl* Impl, JovstatImpl::TVariableImpl* Common);
    ~TDynamicStringVariable() override;

    void SetIndex(std::int32_t Index) override;
    void SetValue(std::int32_t Index, const std::string& Value);
    // Cases First to First + Count - 1 take Values[0 ..] in turn.
    void SetValues(std::int32_t First, std::int32_t Count, const std::string_view* Values);
    std::string GetValue(std::int32_t Index) const;
    // Cases From to From + Count - 1 into Out (resized to Count), in runs of the column.
    void GetValues(std::int32_t From, std::int32_t Count, std::vector<std::string>& Out) const;
    TDynamicStringEvaluator* GetEvaluator() const;

    JovstatImpl::TDynamicStringVariableImpl& GetDynamicStringImpl() const { return *MDynamic; }

private:
    std::unique_ptr<JovstatImpl::TDynamicStringVariableImpl> MDynamic;
};

class TDateVariable : public TVariable {
public:
    TDateVariable(JovstatImpl::TDateVariableImpl* Impl, JovstatImpl::TVariableImpl* Common);
    ~TDateVariable() override;

    void SetIndex(std::int32_t Index) override;
    void SetMin(const Utils::TDate& Min);
    Utils::TDate GetMin() const;
    void SetMax(const Utils::TDate& Max);
    Utils::TDate GetMax() const;
    void SetValue(std::int32_t Index, const Utils::TDate& Value);
    Utils::TDate GetValue(std::int32_t Index) const;
    // Cases First to First + Count - 1, in one write or one read.
    void SetValues(std::int32_t First, std::int32_t Count, const Utils::TDate* Values);
    // The same from the packed records of core/DateRecord.h, 4 bytes a case, each in the form a
    // date is written (Utils::IsCanonicalDateRecord): any other raises EVariableError and
    // writes nothing.
    void SetRecords(std::int32_t First, std::int32_t Count, const std::uint8_t* Records);
    void GetValues(std::int32_t From, std::int32_t Count, Utils::TDate* Out) const;
    TDateEvaluator* GetEvaluator() const;

    JovstatImpl::TDateVariableImpl& GetDateImpl() const { return *MDate; }

private:
    std::unique_ptr<JovstatImpl::TDateVariableImpl> MDate;
};

// A cube group's measure: the documentation of the group's documentation variable over the
// values of one of its data variables.
class TMeasureVariable : public TNumericVariable {
public:
    TMeasureVariable(JovstatImpl::TMeasureVariableImpl* Measure, JovstatImpl::TNumericVariableImpl* Numeric,
                     JovstatImpl::TVariableImpl* Common);
    ~TMeasureVariable() override;

    // A measure variable is never renamed.
    void SetName(const std::string& Name) override;
    std::string GetName() const override;
    void SetValues(const std::vector<double>& Values) override;
    void SetValues(std::int32_t First, const std::vector<double>& Values) override;
    void SetValue(std::int32_t Index, double Value) override;
    std::int32_t GetDecimals() const override;
    void GetValues(std::vector<double>& Values) const override;
    void GetValues(std::int32_t From, std::int32_t To, std::vector<double>& Values) const override;
    double GetValue(std::int32_t Index) const override;
    void GetValues(const TSelection& Selection, std::vector<double>& Values) const override;

    std::int32_t GetDocumentationVarIndex() const;
    std::int32_t GetDataVarIndex() const;
    // The two cell-marking names of the documentation variable's extended information.
    void SetCellMarkingDocVar(const std::string& Name);
    void SetCellMarkingDataVar(const std::string& Name);
    std::string GetCellMarkingDocVar() const;
    std::string GetCellMarkingDataVar() const;
    // The cube group's two measure settings, read from its documentation variable's record.
    std::int32_t GetMeasureSetting() const;
    std::int32_t GetSecondMeasureSetting() const;

private:
    TNumericVariable& Data() const;
    JovstatImpl::TVariableImpl& DocumentationCommon() const;
    std::unique_ptr<JovstatImpl::TMeasureVariableImpl> MMeasure;
};

} // namespace Jovstat
