#pragma once
// The numeric kind of a variable: the fields of its record, its categories, and the case
// window through which its packed column is decoded.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Vector.h"
#include "palvoro/extinfo/Missing.h"
#include "palvoro/variables/NumericEvaluator.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/impl/CaseWindow.h"
#include "palvoro/variables/impl/CategoryVarImpl.h"
#include "palvoro/container/impl/StoredPart.h"

namespace Palvoro {
class TCategories;
}

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TDatasetImpl;

class TNumericVarImpl : public TCategoryVarImpl {
public:
    // Reads the numeric fields of the record; a damaged record raises Palvoro::EInvalidFile.
    TNumericVarImpl(TDatasetImpl* Owner, std::int32_t ID);
    ~TNumericVarImpl() override;
    // Frees the window unless it holds a change.
    void ReleaseCases();

    std::int32_t GetDataType() const { return MDataType; }
    std::int32_t GetMeasureLevel() const { return MMeasureLevel; }
    double GetMin() const { return MMin; }
    double GetMax() const { return MMax; }
    std::int32_t GetDecimals() const { return MDecimals; }
    bool GetImplicitDecimals() const { return MImplicitDecimals; }
    std::int32_t GetAdditivity() const { return MAdditivity; }
    std::int32_t GetAggregationMethod() const { return MAggregationMethod; }
    std::int64_t GetBaseValue() const { return MBaseValue; }
    Palvoro::TMissing GetMissing(std::int32_t Index) const;

    Palvoro::TCategories& GetCategories();
    bool IsMissing(double Value) const;
    std::int32_t GetValidCategoryCount();

    double GetData(std::int32_t Index);
    void GetData(Containers::TVector<double>& Values, std::int32_t From, std::int32_t To);
    void GetData(std::int32_t From, std::int32_t Count, double* Out);
    Palvoro::TNumericVar::TValueRange GetValueRange(std::int32_t From, std::int32_t Count);

    void CategoriesChanged() override;
    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    std::string GetDefaultLang() const override;
    bool ContainsLang(const std::string& LangCode) const override;
    std::int32_t LangCount() const override;
    std::string GetLang(std::int32_t Index) const override;

    // The save steps of the categories block; SaveBlocks ends by writing a changed window back.
    bool CreateNewBlocks();
    void SaveBlocks();
    // Writes a changed window back and releases it.
    void DropBuffer();
    std::int32_t GetIndex() const;
    // The cases held in memory now.
    const TCaseWindow& GetWindow() const { return MWindow; }

    // The bytes of the column for Cases cases of this data type.
    std::int64_t ColumnBytes(std::int64_t Cases) const;

    // Changes of a writable study's variable. A value is stored when its data type can hold it:
    // the system-missing value always (but for COMPRESSED); an integer whose code above the
    // base value lies below the reserved code for the unsigned types; an integer other than
    // the largest for INT64; any number for DOUBLE. The window goes back into the column when
    // another is needed or the study saves.
    bool CanStore(double Value) const;
    void SetData(std::int32_t Index, double Value);
    // Replaces the categories by ones read from a "Categories" element; references to the old
    // ones do not see it.
    void SetCategoriesElement(std::unique_ptr<XML::TElement> Element);

private:
    void Initialize();
    void LoadCategories();
    void CreateBuffer(std::int32_t First);
    void SaveBuffer();
    [[noreturn]] void NoDecoder() const;
    // Kept out of line, so that reading a case of the window stays a few instructions.
    [[gnu::noinline]] double GetDataOutsideWindow(std::int32_t Index);
    // Cases From to From + Count - 1, all of the dataset's, into Out.
    void ReadCases(std::int32_t From, std::int32_t Count, double* Out);
    // The stored cases From to End - 1, window by window: Run(bytes, offset in the window,
    // count, first case) for each run of one window, until it returns false.
    template <class TRun> void ForEachWindowRun(std::int32_t From, std::int32_t End, TRun Run);
    // The value of case Offset of the window.
    double Decode(std::int32_t Offset) const;
    void Encode(std::int32_t Offset, double Value);

    TDatasetImpl* MOwner;
    bool MIsVirtual = false;
    std::int32_t MID;
    std::unique_ptr<Palvoro::TNumericEvaluator> MEvaluator;
    std::int32_t MDataType = Palvoro::TNumericVar::NODATA;
    std::int32_t MBytesPerCase = 0;
    std::int64_t MBaseValue = 0;
    std::int32_t MMeasureLevel = 0;
    std::int32_t MAdditivity = 0;
    std::int32_t MAggregationMethod = 0;
    double MMin = 0;
    double MMax = 0;
    std::int32_t MDecimals = 0;
    bool MImplicitDecimals = false;
    std::array<Palvoro::TMissing, 3> MMissing;
    std::int32_t MMissingCategoryCount = 0;
    bool MMissingCategoryCountValid = false;
    std::unique_ptr<Palvoro::TCategories> MCategories;
    TStoredPart MCategoriesPart;
    TCaseWindow MWindow;
};

} // namespace PalvoroImpl
