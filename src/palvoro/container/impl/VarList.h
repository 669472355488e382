#pragma once
// A set of variable IDs of one dataset, stored as a "Vars" element: the weighting variables of
// a dataset or of one variable. A list read from a study is checked against its dataset.
#include <cstdint>
#include <memory>
#include <set>

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TDatasetImpl;

// What a variable list asks of the dataset whose variables it names.
class TVarListDataset {
public:
    virtual ~TVarListDataset() = default;
    virtual bool ContainsVar(std::int32_t ID) const = 0;
    virtual bool IsVirtualVar(std::int32_t ID) const = 0;
    // Only asked for a variable the dataset contains.
    virtual bool IsNumericVar(std::int32_t ID) const = 0;
};

// The answers of a dataset of the study, from its variable index.
class TDatasetVarListQueries : public TVarListDataset {
public:
    explicit TDatasetVarListQueries(const TDatasetImpl* Dataset);

    bool ContainsVar(std::int32_t ID) const override;
    bool IsVirtualVar(std::int32_t ID) const override;
    // From the kind byte of the variable's index record, which is what the variable's kind is
    // made from.
    bool IsNumericVar(std::int32_t ID) const override;

private:
    const TDatasetImpl* MDataset;
};

class TVarList {
public:
    // A new, empty list.
    explicit TVarList(const TDatasetImpl* Dataset);
    explicit TVarList(const TVarListDataset* Dataset);
    // A list read from a "Vars" element, whose ownership it takes; damaged content and IDs the
    // dataset cannot weight with raise Palvoro::EInvalidFile.
    TVarList(const TDatasetImpl* Dataset, XML::TElement* Element);
    TVarList(const TVarListDataset* Dataset, XML::TElement* Element);
    TVarList(const TVarList&) = delete;
    TVarList& operator=(const TVarList&) = delete;
    ~TVarList();

    const std::set<std::int32_t>& GetVars() const { return MVarIDs; }
    // The element as read, or one built for a list with IDs; none for an empty new list. The
    // list keeps ownership: callers store a deep copy.
    XML::TElement* GetElement();

private:
    void Read();
    void CheckVars();

    std::unique_ptr<TVarListDataset> MOwnQueries;
    const TVarListDataset* MDataset;
    std::unique_ptr<XML::TElement> MElement;
    std::set<std::int32_t> MVarIDs;
};

} // namespace PalvoroImpl
