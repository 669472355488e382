/*
 * Splits the work between a window for the case values, a holder for the categories and the index
 * record for the rest. The dataset drives saving through CreateNewBlocks and SaveBlocks, which
 * concern the categories only, and DropBuffer gives up the window.
 */
#pragma once
// The fixed-string variable: texts of at most its width in bytes, stored in that many bytes
// a case, its missing texts and the promise that every text is plain.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "jovstat/Variable.h"
#include "jovstat/impl/CaseWindow.h"
#include "jovstat/impl/CategoriesHolder.h"
#include "jovstat/impl/VariableImpl.h"

namespace JovstatImpl {

class TDatasetImpl;

class TFixedStringVariableImpl : public AVariableImpl {
public:
    TFixedStringVariableImpl(TDatasetImpl* Owner, std::int32_t Index);
    TFixedStringVariableImpl(TDatasetImpl* Owner, Jovstat::TFixedStringEvaluator* Evaluator);
    ~TFixedStringVariableImpl() override;

    std::int32_t GetLength() const { return MLength; }
    void SetValue(std::int32_t Index, const std::string& Value);
    std::string GetValue(std::int32_t Index) const;
    // Slots are MLength bytes each, without terminators, whereas GetValues fills slots of MLength
    // + 1 bytes.
    void SetValues(std::int32_t First, std::int32_t Count, const char* Slots);
    void GetValues(std::int32_t From, std::int32_t Count, char* Out) const;
    // Trims white space from the text first, so a text of blanks clears the entry; SetMissingExact
    // keeps such a text as a code.
    void SetMissing(std::int32_t Index, const Jovstat::TStringMissing& Missing);
    void SetMissingExact(std::int32_t Index, const Jovstat::TStringMissing& Missing);
    Jovstat::TStringMissing GetMissing(std::int32_t Index) const;
    bool IsMissing(const std::string& Value) const;
    bool IsPlainText() const { return MPlainText; }
    Jovstat::TCategories& GetCategories() { return MCategories.Get(); }
    void SetCategories(const Jovstat::TCategories& Categories) { MCategories.Set(Categories); }
    Jovstat::TFixedStringEvaluator* GetEvaluator() const { return MEvaluator.get(); }

    bool CreateNewBlocks() { return MCategories.CreateNewBlocks(); }
    void SaveBlocks() { MCategories.SaveBlocks(); }
    void DropBuffer() { MWindow.Drop(); }

private:
    void StoreMissing(std::int32_t Index, const Jovstat::TStringMissing& Missing, bool Trim);
    void WriteMissing();
    void NotePlainText(const char* Value, std::size_t Size);
    // The record holds the first min(width, 8) bytes of each missing text.
    std::int32_t MissingTextBytes() const { return std::min<std::int32_t>(MLength, 8); }

    std::int32_t MLength = 8;
    // Goes from true to false only; no method here sets it again.
    bool MPlainText = false;
    // Used entries come first: after a NONE set through StoreMissing, the rest are NONE too.
    Jovstat::TStringMissing MMissing[3];
    // Mutable because the const readers also work through the window.
    mutable TCaseWindow MWindow;
    TCategoriesHolder MCategories;
    // Null for a stored variable.
    std::unique_ptr<Jovstat::TFixedStringEvaluator> MEvaluator;
};

} // namespace JovstatImpl
