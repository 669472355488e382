#pragma once
// Small integer identifiers for the entries of a tree view, each with a typed node that carries
// named integer and pointer properties. The view stores only the identifier in its items.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace UtilsImpl {
class TMappedNodeImpl;
class TNodeMapImpl;
} // namespace UtilsImpl

namespace Utils {

// A value: copies are deep. Pointer properties are not owned.
class TMappedNode {
public:
    TMappedNode(std::int32_t ID, std::int32_t Type);
    TMappedNode(const TMappedNode& Other);
    TMappedNode& operator=(const TMappedNode& Other);
    ~TMappedNode();

    std::int32_t GetID() const;
    std::int32_t GetType() const;

    // A name is held as one kind of property only: setting it drops any other kind.
    void SetIntProperty(const std::string& Name, std::int32_t Value);
    void SetPointerProperty(const std::string& Name, void* Value);
    bool HasProperty(const std::string& Name) const;
    // An absent name (or one of the other kind) is an internal error: test with HasProperty.
    std::int32_t GetIntProperty(const std::string& Name) const;
    void* GetPointerProperty(const std::string& Name) const;

private:
    std::unique_ptr<UtilsImpl::TMappedNodeImpl> MImpl;
};

class TNodeMap : public TCopyProtected {
public:
    TNodeMap();
    ~TNodeMap() override;

    // The reference stays valid until Clear or the end of the map.
    TMappedNode& AddMappedNode(std::int32_t Type);
    // An unknown identifier is an internal error.
    TMappedNode& GetMappedNode(std::int32_t ID);
    // Drops every node; identifiers start again at 1.
    void Clear();
    // Exchanges the nodes of both maps; references stay valid and now belong to the other map.
    void Swap(TNodeMap& Other) noexcept { MImpl.swap(Other.MImpl); }

private:
    std::unique_ptr<UtilsImpl::TNodeMapImpl> MImpl;
};

} // namespace Utils
