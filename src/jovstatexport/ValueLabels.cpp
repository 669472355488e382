/*
 * Serves value labels as records and translates user-missing numbers into Stata's extended missing
 * codes. SortValueLabels reads either a category list, building one record on demand, or a
 * prepared vector, and setting one source drops the other. AZmissing collects its entries first;
 * the first Recode call turns them into a lookup map, so entries and storage type must be in place
 * before it.
 */
#include "jovstatexport/ValueLabels.h"

#include <bit>

#include "core/Unicode.h"
#include "jovstat/Dataset.h"

VALUE_LABEL::VALUE_LABEL() : MValue(Jovstat::GetSysMiss()) {}

bool VALUE_LABEL::operator==(const VALUE_LABEL& Other) const
{
    return MValue == Other.MValue && MCode == Other.MCode && MLabel == Other.MLabel;
}

void SortValueLabels::SetCategories(const Jovstat::TCategories& Categories)
{
    auto copy = std::make_shared<const Jovstat::TCategories>(Categories);
    UseCategories(*copy);
    // Set last, because UseCategories clears MOwned; an earlier assignment would free the copy
    // that MCategories points to.
    MOwned = std::move(copy);
}

void SortValueLabels::UseCategories(const Jovstat::TCategories& Categories)
{
    MOwned.reset();
    MRecords.clear();
    MCategories = &Categories;
    MMode = ModePerCategory;
    // One category without a number turns the whole list to texts; an empty list stays in mode 0.
    for (std::int32_t i = 0; i < Categories.Count(); ++i)
        if (!Categories.Get(i).HasNumericValue()) {
            MMode = ModeText;
            break;
        }
}

void SortValueLabels::UseRecords(std::vector<VALUE_LABEL> Records)
{
    MOwned.reset();
    MCategories = nullptr;
    MRecords = std::move(Records);
}

std::int32_t SortValueLabels::Count() const
{
    return MCategories ? MCategories->Count() : static_cast<std::int32_t>(MRecords.size());
}

// Records built from categories all share MCurrent, so the next call overwrites the one returned
// before; a caller that keeps it must copy it.
const VALUE_LABEL& SortValueLabels::Get(unsigned I)
{
    if (I >= static_cast<unsigned>(Count())) {
        MCurrent = VALUE_LABEL();
        return MCurrent;
    }
    if (!MCategories)
        return MRecords[I];
    const Jovstat::TCategory& category = MCategories->Get(static_cast<std::int32_t>(I));
    const bool numeric = MMode == ModeNumeric || (MMode == ModePerCategory && category.HasNumericValue());
    if (numeric) {
        MCurrent.MValue = category.GetNumericValue();
    } else {
        MCurrent.MValue = Jovstat::GetSysMiss();
        MCurrent.MCode = Unicode::UTF8ToAnsi(category.GetValue());
    }
    MCurrent.MLabel = Unicode::UTF8ToAnsi(category.GetLabel());
    return MCurrent;
}

AZMissRecode::AZMissRecode() : MValue(Jovstat::GetSysMiss()) {}

void AZmissing::AddRecode(double Value, const std::string& Label)
{
    AZMissRecode entry;
    entry.MValue = Value;
    // Past the 26th entry the letter stays beyond 'Z' (and so system-missing); counting on
    // would reach 'a' again and hand the 33rd entry the code of .a.
    entry.MLetter = MCount < 26 ? static_cast<char>('A' + MCount) : '[';
    entry.MLabel = Label;
    MEntries.push_back(entry);
    ++MCount;
}

void AZmissing::AddRecodeUTF8(double Value, const std::string& Label) { AddRecode(Value, Unicode::UTF8ToAnsi(Label)); }

void AZmissing::Build()
{
    // emplace keeps the first entry of a repeated value: with 9 entered as A and again as C, 9
    // maps to the code of .a.
    for (const AZMissRecode& entry : MEntries)
        MValueMap.emplace(entry.MValue, MissingCode(MStorageType, entry.MLetter));
    MBuilt = true;
}

double AZmissing::Recode(double Value, bool Missing)
{
    if (!MBuilt)
        Build();
    if (!Missing)
        return Value;
    auto found = MValueMap.find(Value);
    return found == MValueMap.end() ? SystemMissingCode(MStorageType) : found->second;
}

double AZmissing::MissingCode(std::uint8_t StorageType, char Letter)
{
    // Offset 0 is system-missing and the letters count up from it: for StorageByte, 'C' gives 101
    // + 3 = 104.
    std::int32_t offset = 0;
    if (Letter >= 'A' && Letter <= 'Z')
        offset = Letter - 'A' + 1;
    else if (Letter >= 'a' && Letter <= 'z')
        offset = Letter - 'a' + 1;
    switch (StorageType) {
    case StorageByte:
        return 101.0 + offset;
    case StorageInt:
        return 32741.0 + offset;
    case StorageLong:
        return 2147483621.0 + offset;
    default: {
        // Only the upper 32 bits carry the code and the lower ones stay zero, so .a becomes
        // 0x7FE0010000000000.
        const std::uint64_t high = 0x7FE00000u + 0x100u * static_cast<std::uint32_t>(offset);
        return std::bit_cast<double>(high << 32);
    }
    }
}

double AZmissing::SystemMissingCode(std::uint8_t StorageType) { return MissingCode(StorageType, ' '); }
