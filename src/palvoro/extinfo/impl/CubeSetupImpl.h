#pragma once
// The implementations of the table setups and their "CubeSetups" element. Readers take out of
// the "CubeSetups", "CubeSetup" and "Documentation" elements what they understand and leave the
// rest, which is written back ahead of what the writers build.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Unicode.h"

namespace XML {
class TElement;
}

namespace Palvoro {
class TCubeSetup;
class TDimensionSelection;
class TMeasureSelection;
}

namespace PalvoroImpl {

class TCubeSetupImpl;
class TCubeSetupsImpl;
class TDatasetImpl;

class TDimensionSelectionImpl : public TCopyProtected {
public:
    explicit TDimensionSelectionImpl(TCubeSetupImpl* Owner);

    void SetUseSubset(int Flag);
    int GetUseSubset() const { return MUseSubset; }
    void SetSelectByLevel(int Level);
    int GetSelectByLevel() const { return MLevel; }
    void AddToSubset(const std::string& Value);
    void RemoveFromSubset(const std::string& Value);
    std::vector<std::string> GetSubset() const { return {MSubset.begin(), MSubset.end()}; }
    void SetFilter(const std::string& Value);
    std::string GetFilter() const { return MFilter; }

private:
    TCubeSetupImpl* MOwner;
    int MUseSubset = 0;
    std::set<std::string> MSubset;
    int MLevel = 1;
    std::string MFilter;
};

class TMeasureSelectionImpl : public TCopyProtected {
public:
    explicit TMeasureSelectionImpl(TCubeSetupImpl* Owner);

    void AddToSubset(int ID);
    void RemoveFromSubset(int ID);
    std::vector<int> GetSubset() const { return {MSubset.begin(), MSubset.end()}; }
    void SetFilter(int ID);
    int GetFilter() const { return MFilter; }

private:
    TCubeSetupImpl* MOwner;
    std::set<int> MSubset;
    int MFilter = -1;
};

// A text without a language and one per language.
struct TCubeText {
    std::string Default;
    std::map<std::string, Unicode::TUnicode> Texts;
};

class TCubeSetupImpl : public TCopyProtected {
public:
    // Reads the "CubeSetup" element, which it takes over; damaged content is EInvalidFile.
    TCubeSetupImpl(TCubeSetupsImpl* Owner, int ID, std::unique_ptr<XML::TElement> Element);
    ~TCubeSetupImpl() override;

    void InitializeDocumentation();

    int GetID() const { return MID; }
    std::string GetIDNo() const { return MIDNo; }
    const TCubeText& GetTitle() const { return MTitle; }
    const TCubeText& GetSubTitle() const { return MSubTitle; }
    const TCubeText& GetAbstract() const { return MAbstract; }
    const std::vector<int>& GetColumns() const { return MColumns; }
    const std::vector<int>& GetRows() const { return MRows; }
    const std::vector<int>& GetFilters() const { return MFilters; }
    const std::vector<int>& GetSections() const { return MSections; }
    // Null when the dimension has no selection.
    Palvoro::TDimensionSelection* GetDimensionSelection(int ID) const;
    std::vector<int> GetDimensionSelectionIDs() const;
    Palvoro::TMeasureSelection& GetMeasureSelection() { return *MMeasureSelection; }
    int GetMeasureCount() const { return static_cast<int>(MMeasureList.size()); }
    int GetMeasure(int Index) const;
    bool IsMeasureSelected(int ID) const { return MSelectedMeasures.count(ID) != 0; }

    // Brings the setup in line with the container's dimension and measure variables.
    void Validate();
    // Drops the built element and tells the container; nothing while the element is read.
    void Changed();

    // The element to store, owned here; null when the setup holds nothing.
    XML::TElement* GetElement();
    // The same element handed over, for an owner that stores it; the next request builds anew.
    std::unique_ptr<XML::TElement> ReleaseElement();

private:
    void Read();
    void ReadMeasures();
    void ReadMeasureSelection();
    void ReadDimensionSelections();
    void BuildElement();

    TCubeSetupsImpl* MOwner;
    bool MLoading = false;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    std::unique_ptr<XML::TElement> MDocumentationElement;
    int MID;
    std::string MIDNo;
    TCubeText MTitle;
    TCubeText MSubTitle;
    TCubeText MAbstract;
    std::vector<int> MColumns;
    std::vector<int> MRows;
    std::vector<int> MFilters;
    std::vector<int> MSections;
    std::map<int, std::unique_ptr<Palvoro::TDimensionSelection>> MDimensionSelections;
    std::unique_ptr<Palvoro::TMeasureSelection> MMeasureSelection;
    std::vector<int> MMeasureList;
    std::set<int> MSelectedMeasures;
};

// Who is told when a setup changes: the extended dataset information.
class TCubeSetupsOwner {
public:
    virtual ~TCubeSetupsOwner() = default;
    virtual void Changed() = 0;
};

class TCubeSetupsImpl : public TCopyProtected {
public:
    TCubeSetupsImpl(TCubeSetupsOwner* Owner, TDatasetImpl* Dataset);
    // Reads the "CubeSetups" element, which it takes over, then validates the setups; damaged
    // content is EInvalidFile.
    TCubeSetupsImpl(TCubeSetupsOwner* Owner, TDatasetImpl* Dataset, std::unique_ptr<XML::TElement> Element);
    ~TCubeSetupsImpl() override;

    // The setups in the reverse of their order in the element.
    int Count() const { return static_cast<int>(MSetups.size()); }
    TCubeSetupImpl& Get(int Index) const;
    // The dimension and measure variables of the last validation.
    const std::vector<int>& GetDimensionVars() const { return MDimensionVars; }
    const std::vector<int>& GetMeasureVars() const { return MMeasureVars; }
    bool IsDimensionVar(int ID) const { return MDimensionSet.count(ID) != 0; }
    bool IsMeasureVar(int ID) const { return MMeasureSet.count(ID) != 0; }

    // Takes the variables' roles afresh and validates every setup.
    void Validate();
    void Changed();

    // The element to store, owned here; null when there is no setup.
    XML::TElement* GetElement();
    std::unique_ptr<XML::TElement> ReleaseElement();

    TDatasetImpl& GetDataset() const { return *MDataset; }

private:
    TCubeSetupsOwner* MOwner;
    TDatasetImpl* MDataset;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    int MNextID = 1;
    std::vector<std::unique_ptr<Palvoro::TCubeSetup>> MSetups;
    std::vector<int> MDimensionVars;
    std::vector<int> MMeasureVars;
    std::set<int> MDimensionSet;
    std::set<int> MMeasureSet;
};

} // namespace PalvoroImpl
