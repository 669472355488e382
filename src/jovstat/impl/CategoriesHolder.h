#pragma once
// The categories of numeric and fixed-string variables and the block they are stored in.
#include <memory>

#include "fileutils/StoredPart.h"
#include "jovstat/Categories.h"
#include "jovstat/impl/CategoriesImpl.h"

namespace JovstatImpl {

class AVariableImpl;

// Categories of numeric and fixed-string variables, read from their block on first use.
class TCategoriesHolder : private ACategoriesOwner {
public:
    TCategoriesHolder(AVariableImpl& Owner) : MOwner(Owner) {}
    Jovstat::TCategories& Get();
    void Set(const Jovstat::TCategories& Categories);
    bool CreateNewBlocks();
    void SaveBlocks();

private:
    void CheckCategoriesModifiable() override;
    void CategoriesChanged() override;

    AVariableImpl& MOwner;
    std::unique_ptr<Jovstat::TCategories> MCategories;
    FileUtils::TStoredPart MPart;
    bool MReplacing = false;
};

} // namespace JovstatImpl
