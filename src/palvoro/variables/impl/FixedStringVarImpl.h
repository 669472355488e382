#pragma once
// The fixed-string kind of a variable: its length, its three missing texts, its categories,
// and the case window over its column of equal-width slots.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "palvoro/variables/FixedStringEvaluator.h"
#include "palvoro/extinfo/StringMissing.h"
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

class TFixedStringVarImpl : public TCategoryVarImpl {
public:
    // Reads the fixed-string fields of the record; a damaged record raises
    // Palvoro::EInvalidFile.
    TFixedStringVarImpl(TDatasetImpl* Owner, std::int32_t ID);
    ~TFixedStringVarImpl() override;
    // Frees the window unless it holds a change.
    void ReleaseCases();

    std::int32_t GetLength() const { return MLength; }
    Palvoro::TStringMissing GetMissing(std::int32_t Index) const;
    Palvoro::TCategories& GetCategories();
    bool IsMissing(const std::string& Value) const;
    std::int32_t GetValidCategoryCount();
    std::string GetData(std::int32_t Index);
    void GetData(std::int32_t From, std::int32_t Count, char* Out);
    void GetStoredData(std::int32_t From, std::int32_t Count, char* Out);

    void CategoriesChanged() override;
    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    std::string GetDefaultLang() const override;
    bool ContainsLang(const std::string& LangCode) const override;
    std::int32_t LangCount() const override;
    std::string GetLang(std::int32_t Index) const override;

    bool CreateNewBlocks();
    void SaveBlocks();
    void DropBuffer();

    // Changes of a writable study's variable. A value of at most the length's bytes is stored
    // zero-padded; the window goes back into the column when another is needed or the study
    // saves. The categories are replaced by ones read from a "Categories" element.
    void SetData(std::int32_t Index, const std::string& Value);
    void SetCategoriesElement(std::unique_ptr<XML::TElement> Element);
    std::int32_t GetIndex() const;
    // The cases held in memory now.
    const TCaseWindow& GetWindow() const { return MWindow; }

private:
    void Initialize();
    void LoadCategories();
    void CreateBuffer(std::int32_t First);
    void SaveBuffer();

    TDatasetImpl* MOwner;
    std::int32_t MID;
    bool MIsVirtual = false;
    std::unique_ptr<Palvoro::TFixedStringEvaluator> MEvaluator;
    std::int32_t MLength = 0;
    std::array<Palvoro::TStringMissing, 3> MMissing;
    std::unique_ptr<Palvoro::TCategories> MCategories;
    TStoredPart MCategoriesPart;
    TCaseWindow MWindow;
};

} // namespace PalvoroImpl
