#pragma once
// The binding of a resource-description template item to one field of a resource description,
// as the template reader sees it (its kind bases and bindings are in itemedits/), and the
// manager that finds an item edit by its exact identifier.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Memory.h"

namespace ResDescTemplates {

class TItemEdit : public TCopyProtected {
public:
    virtual std::string GetID() const = 0;
    virtual int GetKind() const = 0;
    virtual int GetValueForm() const = 0;
    virtual bool IsSingleLine() const = 0;
};

using TSharedItemEdit = Memory::TShared<TItemEdit>;

class TItemEditManagerImpl;

class TItemEditManager : public TCopyProtected {
public:
    TItemEditManager();
    ~TItemEditManager() override;

    // ETemplatesError for an identifier installed already; the first stays.
    void Install(const Memory::TShared<TItemEdit>& ItemEdit);
    bool Contains(const std::string& ID) const;
    // ETemplatesError for an identifier not installed.
    Memory::TShared<TItemEdit> Get(const std::string& ID) const;
    // Every identifier, in byte order.
    std::vector<std::string> GetIDs() const;

private:
    std::unique_ptr<TItemEditManagerImpl> MImpl;
};

} // namespace ResDescTemplates
