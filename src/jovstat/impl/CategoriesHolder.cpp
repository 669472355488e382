/*
 * Loads a variable's categories from their XML block on first use and prepares them for storing
 * after a change. Get fills MCategories and MPart.ID, and changes to a stored list come back
 * through CheckCategoriesModifiable and CategoriesChanged, which check the variable, set
 * MPart.Changed and mark the dataset. Saving takes two steps in this order: CreateNewBlocks puts
 * the new block's bytes into MPart.Pending, then SaveBlocks commits them.
 */
#include "jovstat/impl/CategoriesHolder.h"

#include <vector>

#include "fileutils/DataBuffer.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/VariableImpl.h"
#include "xml/CompressedXML.h"
#include "xml/Element.h"

namespace JovstatImpl {

Jovstat::TCategories& TCategoriesHolder::Get()
{
    if (MCategories)
        return *MCategories;
    // The list of a virtual variable gets no owner, so its changes are neither checked here nor
    // marked in the dataset.
    ACategoriesOwner* owner = MOwner.IsVirtual() ? nullptr : this;
    std::unique_ptr<TCategoriesImpl> impl;
    if (!MOwner.IsVirtual()) {
        const std::uint32_t id = MOwner.GetIndexRecord().Read_uint32(Record::Categories);
        // An ID above INT32_MAX becomes 0 and, like 0 itself, leads to an empty list with no block
        // read.
        MPart.ID = id > std::uint32_t(INT32_MAX) ? 0 : static_cast<std::int32_t>(id);
        if (MPart.ID > 0) {
            // Each category is read as its element ends, so that the list is never held as one
            // tree; a dataset opened read-only never writes them back and keeps their fields only.
            const bool keep = !MOwner.GetDataset().IsReadOnly();
            std::vector<std::unique_ptr<Jovstat::TCategory>> read;
            XML::TTakenChildren taken{"Categories", "Category", [&read, keep](std::unique_ptr<XML::TElement> Child) {
                                          read.push_back(TCategoriesImpl::ReadCategory(std::move(Child), keep));
                                      }};
            std::unique_ptr<XML::TElement> element = MOwner.GetDataset().ReadXMLBlock(MPart.ID, taken);
            MOwner.GetDataset().CountCategoryBlockRead();
            impl = std::make_unique<TCategoriesImpl>(owner, std::move(element), std::move(read));
        }
    }
    if (!impl)
        impl = std::make_unique<TCategoriesImpl>(owner);
    MCategories = std::make_unique<Jovstat::TCategories>(impl.release());
    return *MCategories;
}

void TCategoriesHolder::CheckCategoriesModifiable()
{
    MOwner.CheckModifiable();
}

void TCategoriesHolder::CategoriesChanged()
{
    MPart.Changed = true;
    if (MReplacing)
        MOwner.GetDataset().MarkDataChanged();
    else
        MOwner.GetDataset().MarkMetadataChanged();
}

void TCategoriesHolder::Set(const Jovstat::TCategories& Categories)
{
    // Get comes first so that MPart.ID is known before the list is replaced.
    Jovstat::TCategories& own = Get();
    // While this is set, CategoriesChanged marks the data changed rather than the metadata. It
    // must be cleared on failure too, or later single edits would count as replacements.
    MReplacing = true;
    try {
        own = Categories;
    } catch (...) {
        MReplacing = false;
        throw;
    }
    MReplacing = false;
}

bool TCategoriesHolder::CreateNewBlocks()
{
    if (!MCategories || !MPart.Changed || MOwner.IsVirtual())
        return true;
    MPart.Pending = MCategories->GetImpl().GetBlock();
    return FileUtils::PrepareStoredPart(MOwner.GetDataset(), MPart, MPart.Pending);
}

void TCategoriesHolder::SaveBlocks()
{
    if (!MCategories || !MPart.Changed || MOwner.IsVirtual())
        return;
    MOwner.CommitBlock(MPart, std::string(MPart.Pending), Record::Categories);
}

} // namespace JovstatImpl
