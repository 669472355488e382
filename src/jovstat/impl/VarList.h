#pragma once
// A set of variable names of one statistics dataset, kept as the element "Variables" with one
// "Variable" child (attribute "Name") per name: the weighting variables of a variable or of the
// dataset. Every name must be a stored numeric variable of the dataset.
#include <memory>
#include <set>
#include <string>

namespace XML {
class TElement;
}
namespace Jovstat {
class TDataset;
}

namespace JovstatImpl {

class TVarList {
public:
    [[noreturn]] static void InvalidOp(const std::string& Message);

    explicit TVarList(Jovstat::TDataset* Dataset);
    // Reads a "Variables" element, taking it over; the element is kept whole until the names change.
    TVarList(Jovstat::TDataset* Dataset, std::unique_ptr<XML::TElement> Element);
    TVarList(const TVarList&) = delete;
    TVarList& operator=(const TVarList&) = delete;
    ~TVarList();

    // Ordered byte by byte, compared exactly.
    const std::set<std::string>& GetVars() const { return MNames; }
    // Checks every name first; a refused set leaves the list as it was.
    void SetVars(const std::set<std::string>& Names);
    // Renames the first name equal to OldName in upper case; false when there is none.
    bool RenameVar(const std::string& OldName, const std::string& NewName);
    // The element read, or one built from the names; null when there is none. Owned here.
    const XML::TElement* GetElement();

private:
    void ReadVars();
    void CheckVars(const std::set<std::string>& Names) const;

    Jovstat::TDataset* MDataset;
    std::unique_ptr<XML::TElement> MElement;
    std::set<std::string> MNames;
};

} // namespace JovstatImpl
