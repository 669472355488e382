#pragma once
// Copies objects of a polymorphic family as objects of their own class: a cloner per class,
// found by the object's run-time type.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "core/Exceptions.h"

namespace Factory {

template <typename T>
class TAbstractCloner {
public:
    virtual ~TAbstractCloner() = default;
    virtual T* Clone(const T* Object) const = 0;
};

template <typename D, typename T>
class TCloner : public TAbstractCloner<T> {
public:
    T* Clone(const T* Object) const override { return new D(dynamic_cast<const D&>(*Object)); }
};

template <typename T>
class TCloneFactory {
public:
    TCloneFactory() = default;
    TCloneFactory(const TCloneFactory&) = delete;
    TCloneFactory& operator=(const TCloneFactory&) = delete;
    TCloneFactory(TCloneFactory&&) = default;

    template <typename D>
    void Install()
    {
        const std::string name = Exceptions::DemangledName(typeid(D).name());
        if (MCloners.count(name))
            throw std::invalid_argument(name + " is already installed in factory.");
        MCloners.emplace(name, std::make_unique<TCloner<D, T>>());
    }

    // A new object of Object's own class, owned by the caller.
    T* Clone(const T* Object) const
    {
        const std::string name = Exceptions::DemangledName(typeid(*Object).name());
        const auto found = MCloners.find(name);
        if (found == MCloners.end())
            throw std::invalid_argument(name + " is not installed in factory.");
        return found->second->Clone(Object);
    }

private:
    std::map<std::string, std::unique_ptr<TAbstractCloner<T>>> MCloners;
};

} // namespace Factory
