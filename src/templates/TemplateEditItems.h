#pragma once
// The binding of a study template item to one field of the study model, as far as the template
// reader asks it (its identifier and its kind), and the manager that finds an item edit by its
// exact identifier. The level and kind bases with Set and Get derive from TItemEdit.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Memory.h"

namespace Templates {

class TItemEdit : public TCopyProtected {
public:
    virtual std::string GetID() const = 0;
    // 0 to 18 at the document and study levels (the kinds of the template items), 19 to 21 at the
    // dataset level, 22 to 27 at the variable level.
    virtual int GetKind() const = 0;
};

class TItemEditManagerImpl;

class TItemEditManager : public TCopyProtected {
public:
    TItemEditManager();
    ~TItemEditManager() override;

    // ETemplatesError for an identifier installed already; the first stays.
    void Install(const Memory::TShared<TItemEdit>& ItemEdit);
    // Exact, case-sensitive.
    bool Contains(const std::string& ID) const;
    // Shares the installed edit; ETemplatesError for an identifier not installed.
    Memory::TShared<TItemEdit> Get(const std::string& ID) const;
    // In identifier order.
    std::vector<std::string> GetIDs() const;

private:
    std::unique_ptr<TItemEditManagerImpl> MImpl;
};

} // namespace Templates
