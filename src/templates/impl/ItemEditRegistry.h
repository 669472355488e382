#pragma once
// The registry behind both item-edit managers: item edits by exact, case-sensitive identifier,
// each held by one shared reference and handed out as further ones.
#include <map>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Memory.h"

namespace TemplatesImpl {

template <typename TEdit, typename TError>
class TItemEditRegistry {
public:
    void Install(const Memory::TShared<TEdit>& ItemEdit)
    {
        const std::string id = ItemEdit->GetID();
        if (MEdits.count(id))
            InvalidOp("An edit item with ID='" + id + "' already exists.");
        MEdits.emplace(id, ItemEdit);
    }

    bool Contains(const std::string& ID) const { return MEdits.count(ID) != 0; }

    Memory::TShared<TEdit> Get(const std::string& ID) const
    {
        const auto found = MEdits.find(ID);
        if (found == MEdits.end())
            InvalidOp("There is no edit item with ID='" + ID + "'.");
        return found->second;
    }

    // In identifier order.
    std::vector<std::string> GetIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& [id, edit] : MEdits)
            ids.push_back(id);
        return ids;
    }

private:
    [[noreturn]] static void InvalidOp(const std::string& Message)
    {
        throw TError(PALVORO_EXCEPTION_INFO(Message, "InvalidOp"));
    }

    std::map<std::string, Memory::TShared<TEdit>> MEdits;
};

} // namespace TemplatesImpl
