#include "core/NodeMap.h"

#include <limits>
#include <map>

#include "core/Assert.h"
#include "core/ToString.h"

namespace UtilsImpl {

class TMappedNodeImpl {
public:
    TMappedNodeImpl(std::int32_t ID, std::int32_t Type) : MID(ID), MType(Type) {}

    void Forget(const std::string& Name)
    {
        MIntValueMap.erase(Name);
        MPointerValueMap.erase(Name);
    }

    std::int32_t GetIntProperty(const std::string& Name) const
    {
        const auto IntIt = MIntValueMap.find(Name);
        PALVORO_INVARIANT(IntIt!=MIntValueMap.end(), "There is no int property with ID='" + Name + "'.",
                          "TMappedNodeImpl::GetIntProperty");
        return IntIt->second;
    }

    void* GetPointerProperty(const std::string& Name) const
    {
        const auto PointerIt = MPointerValueMap.find(Name);
        PALVORO_INVARIANT(PointerIt!=MPointerValueMap.end(), "There is no pointer property with ID='" + Name + "'.",
                          "TMappedNodeImpl::GetPointerProperty");
        return PointerIt->second;
    }

    std::int32_t MID;
    std::int32_t MType;
    // Names compare as byte strings.
    std::map<std::string, std::int32_t> MIntValueMap;
    std::map<std::string, void*> MPointerValueMap;
};

class TNodeMapImpl : public TCopyProtected {
public:
    Utils::TMappedNode& AddMappedNode(std::int32_t Type)
    {
        PALVORO_INVARIANT(MNextID<std::numeric_limits<std::int32_t>::max(), "No node identifier left.",
                          "TNodeMapImpl::AddMappedNode");
        const std::int32_t id = MNextID++;
        return MMappedNodes.emplace(id, Utils::TMappedNode(id, Type)).first->second;
    }

    Utils::TMappedNode& GetMappedNode(std::int32_t ID)
    {
        const auto it = MMappedNodes.find(ID);
        PALVORO_INVARIANT(it!=MMappedNodes.end(),
                          "There is no mapped node with ID='" + TypeConversion::ToString(ID) + "'.",
                          "TNodeMapImpl::GetMappedNode");
        return it->second;
    }

    void Clear()
    {
        MMappedNodes.clear();
        MNextID = 1;
    }

private:
    std::int32_t MNextID = 1;
    std::map<std::int32_t, Utils::TMappedNode> MMappedNodes;
};

} // namespace UtilsImpl

namespace Utils {

TMappedNode::TMappedNode(std::int32_t ID, std::int32_t Type)
    : MImpl(std::make_unique<UtilsImpl::TMappedNodeImpl>(ID, Type))
{
}

TMappedNode::TMappedNode(const TMappedNode& Other)
    : MImpl(std::make_unique<UtilsImpl::TMappedNodeImpl>(*Other.MImpl))
{
}

TMappedNode& TMappedNode::operator=(const TMappedNode& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

TMappedNode::~TMappedNode() = default;

std::int32_t TMappedNode::GetID() const { return MImpl->MID; }
std::int32_t TMappedNode::GetType() const { return MImpl->MType; }

void TMappedNode::SetIntProperty(const std::string& Name, std::int32_t Value)
{
    MImpl->Forget(Name);
    MImpl->MIntValueMap[Name] = Value;
}

void TMappedNode::SetPointerProperty(const std::string& Name, void* Value)
{
    MImpl->Forget(Name);
    MImpl->MPointerValueMap[Name] = Value;
}

bool TMappedNode::HasProperty(const std::string& Name) const
{
    return MImpl->MIntValueMap.count(Name) != 0 || MImpl->MPointerValueMap.count(Name) != 0;
}

std::int32_t TMappedNode::GetIntProperty(const std::string& Name) const { return MImpl->GetIntProperty(Name); }
void* TMappedNode::GetPointerProperty(const std::string& Name) const { return MImpl->GetPointerProperty(Name); }

TNodeMap::TNodeMap() : MImpl(std::make_unique<UtilsImpl::TNodeMapImpl>()) {}
TNodeMap::~TNodeMap() = default;

TMappedNode& TNodeMap::AddMappedNode(std::int32_t Type) { return MImpl->AddMappedNode(Type); }
TMappedNode& TNodeMap::GetMappedNode(std::int32_t ID) { return MImpl->GetMappedNode(ID); }
void TNodeMap::Clear() { MImpl->Clear(); }

} // namespace Utils
