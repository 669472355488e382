#pragma once
// The variables of an export as every writer sees them: VarDesc is one variable (name, label,
// layout numbers, range, missing values, categories, string auto-recode), VarCollection the
// ordered list of them with a current variable. Variable numbers are 1-based positions.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "computing/Computing.h"
#include "computing/VarMissInfo.h"
#include "jovstatexport/AutoRecode.h"

class VarDesc {
public:
    enum TValueType : std::int32_t { TypeUndefined = 0, TypeNumeric = 1, TypeString = 2, TypeLongString = 3, TypeDate = 4 };

    VarDesc();
    // The name without white space at either end; the label as given.
    VarDesc(const std::string& Name, const std::string& Label);

    // A string variable wider than 100 becomes a long string; nothing turns it back.
    void SetWidth(std::uint32_t Width);
    // Kind 0 is no definition and is left out.
    void AddMissing(const JovstatExts::VarMissInfo::TNumericEntry& Entry);
    void AddMissingString(const std::string& Text);
    void AddCategory(const Jovstat::TCategory& Category);
    bool IsMissing(double Value) const;
    bool IsMissing(const std::string& Text) const;

    // String auto-recode. True when the table then holds more than 1,000,000 values.
    bool AddRecodeValue(std::string_view Text);
    // The value the table holds for a text: the text without the blanks around it; empty (no
    // code) for a blank text.
    static std::string_view RecodeValueOf(std::string_view Text);
    // The value's code; system-missing for a blank text or a value without a code, 0 when the
    // table is empty.
    double GetRecodedValue(std::string_view Text);
    // The codes of the string missing values that occur in the data, as numeric missing values.
    void BuildCodedMissing();
    // The width of the codes (and of the coded missing values).
    void SetCodeWidth();
    Jovstat::TCategories GetCategories() const;

    // Derived layout values.
    // 1, 2, 3 or 8 for numbers, 129 and 130 for strings, 3 for dates; ExcInfo 1 "error
    // datatype not defined" when the value type was never set.
    std::uint8_t GetStorageClass();
    void ComputeMissingRecodeBase();
    // Widens Min and Max to the numeric category values; true when one has a fractional part.
    bool ExtendRangeByCategories();

    std::string MName;
    std::string MLabel;
    std::int32_t MRecord = 0;
    std::int32_t MPosition = 0;
    // Written only through SetWidth.
    std::int32_t MWidth = 0;
    std::int32_t MDecimals = 0;
    JovstatExts::VarMissInfo MMissing;
    JovstatExts::VarMissInfo MCodedMissing;
    double MMin;
    double MMax;
    std::int32_t MValueType = TypeUndefined;
    char MFormatLetter = 0;
    std::uint8_t MFormatCode = 0;
    std::int32_t MMeasureLevel = 0;
    std::uint8_t MValueColWidth = 0;
    std::uint8_t MLabelColWidth = 0;
    std::int32_t MTextLength = 0;
    std::int32_t MWidthBeforeRecode = 0;
    double MMissingRecodeBase;
    bool MImplicitDecimals = false;
    bool MAutoRecodeOn = false;
    AutoRecode MRecode;
    Computing::TCategoriesValue MCategories;
    std::vector<std::string> MTexts;
};

class VarCollection {
public:
    VarCollection() = default;
    virtual ~VarCollection() = default;

    virtual std::int32_t GetNumberOfVariables();
    virtual std::int32_t GetNumberOfCases();
    virtual bool IsVariableSelected(const std::string& Name);

    // 1 for n <= 0, or beyond the list without growth; with growth, default variables named
    // V<number> fill the list up to n.
    std::int32_t SetCurrentVariable(std::int32_t N);
    // 1 for n <= 0; ExcInfo 2 "GetVar(int) out of range" beyond the list.
    std::int32_t GetVar(std::int32_t N);
    // Ignoring letter case; 104 when no variable has the name (Current then 0, unless the list
    // is empty).
    std::int32_t FindVariable(const std::string& Name);
    // Appends a variable named by MakeVariableName and makes it current; 0.
    std::int32_t AddVariable(const std::string& Name, const std::string& Label);
    // Letters first, then letters, digits and . _ # @ $; unique ignoring case, else V<count + 1>
    // or the next free number.
    std::string MakeVariableName(const std::string& Name, std::int32_t Count) const;
    // Whether MakeVariableName keeps the name as it is, uniqueness aside: 1 to 32 characters,
    // a letter first.
    static bool IsValidVariableName(const std::string& Name);
    // The dataset's variable kind (0 numeric, 1 fixed, 2 dynamic, 3 date) as a value type.
    static std::int32_t ValueTypeFromKind(std::int32_t Kind);

    // Widens the fields of numeric variables to their range and missing values.
    void ComputeNumericWidths();

    // The current description; std::out_of_range when there is none.
    VarDesc& GetCurrentVar() { return MVariables.at(static_cast<std::size_t>(MCurrent - 1)); }
    const VarDesc& GetCurrentVar() const { return MVariables.at(static_cast<std::size_t>(MCurrent - 1)); }
    std::int32_t GetVariableCount() const { return static_cast<std::int32_t>(MVariables.size()); }
    std::int32_t GetCurrent() const { return MCurrent; }

    std::int32_t MFormatVersion = 200203;
    std::vector<VarDesc> MVariables;
    std::int32_t MCurrent = 0;
    bool MGrowthAllowed = false;
    std::vector<std::string> MDocuments;
    bool MAutoRecodeStrings = false;
    std::int32_t MLabelMode = 1;
    std::int32_t MCaseCount = 0;
    std::set<std::string> MUsedNames;
    std::vector<std::string> MNameOrder;
};

// Every ' written twice, for texts between apostrophes in command files.
std::string QuoteForCommandFile(const std::string& Text);
// "NOMINAL", "ORDINAL", "SCALE" for 1 to 3, else "".
std::string MeasureLevelWord(std::int32_t Level);
// Prints a number with "%.*f"; the precision is held to 0..16.
std::string FormatFixed(double Value, std::int32_t Decimals);
