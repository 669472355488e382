#pragma once
// The categories of a numeric or fixed-string variable of a statistics dataset: single categories
// (a value text with label, text and parent), geographic maps, the descriptions of the levels of
// the category hierarchy, and the list that keeps them in order, keeps the hierarchy sound and
// announces every change to its variable and its listeners. One language; values are compared
// exactly, byte for byte.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Events.h"

namespace JovstatImpl {
class TCategoryImpl;
class TGeoMapImpl;
class TCategoryLevelDescriptionsImpl;
class TCategoriesImpl;
} // namespace JovstatImpl

namespace Jovstat {

class TCategory {
public:
    // Takes ownership of the implementation.
    explicit TCategory(JovstatImpl::TCategoryImpl* Impl);
    // A category of the value text; an empty text fails.
    explicit TCategory(const std::string& Value);
    // A category whose value text is the number's text (DoubleToString); SYSMISS fails. The label
    // is taken as it is, of any length.
    TCategory(double Value, const std::string& Label);
    TCategory(const TCategory& Other);
    TCategory& operator=(const TCategory& Other);
    ~TCategory();

    // At most 255 UTF-16 units.
    void SetLabel(const std::string& Label);
    void SetText(const std::string& Text);
    void SetParent(const std::string& Parent);
    void SetTransientFlag(bool Flag);
    std::string GetValue() const;
    std::string GetLabel() const;
    std::string GetText() const;
    std::string GetParent() const;
    bool HasNumericValue() const;
    double GetNumericValue() const;
    bool GetTransientFlag() const;

    // Value, label, text and parent equal byte for byte.
    bool operator==(const TCategory& Other) const;
    bool operator!=(const TCategory& Other) const { return !(*this == Other); }

    JovstatImpl::TCategoryImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TCategoryImpl> MImpl;
};

class TGeoMap {
public:
    explicit TGeoMap(JovstatImpl::TGeoMapImpl* Impl);
    // A map of the URI; an empty URI fails.
    explicit TGeoMap(const std::string& URI);
    TGeoMap(const TGeoMap& Other);
    TGeoMap& operator=(const TGeoMap& Other);
    ~TGeoMap();

    // An empty text removes the format or description.
    void SetFormat(const std::string& Format);
    void SetDescription(const std::string& Description);
    std::string GetURI() const;
    std::string GetFormat() const;
    std::string GetDescription() const;

    JovstatImpl::TGeoMapImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TGeoMapImpl> MImpl;
};

// A label and a map per level of the hierarchy: 1 the categories without parent, 2 their
// children and so on; -1 the variable as a whole.
class TCategoryLevelDescriptions {
public:
    explicit TCategoryLevelDescriptions(JovstatImpl::TCategoryLevelDescriptionsImpl* Impl);
    TCategoryLevelDescriptions(const TCategoryLevelDescriptions&) = delete;
    TCategoryLevelDescriptions& operator=(const TCategoryLevelDescriptions&) = delete;
    ~TCategoryLevelDescriptions();

    void SetLabel(std::int32_t Level, const std::string& Label);
    std::string GetLabel(std::int32_t Level) const;
    void SetGeoMap(std::int32_t Level, const TGeoMap& Map);
    bool HasGeoMap(std::int32_t Level) const;
    // A copy; fails when the level has none.
    TGeoMap GetGeoMap(std::int32_t Level) const;

    JovstatImpl::TCategoryLevelDescriptionsImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TCategoryLevelDescriptionsImpl> MImpl;
};

class TCategories {
public:
    class AOnChangedEvent : public Events::AEvent {
    public:
        virtual void OnChanged(TCategories& Sender) = 0;
    };

    class TOnChangedEventMultiHandler : public Events::TEventMultiHandler<AOnChangedEvent> {
    public:
        void OnChanged(TCategories& Sender)
        {
            Notify([&Sender](AOnChangedEvent& Event) { Event.OnChanged(Sender); });
        }
    };

    // An empty list of no variable.
    TCategories();
    // Takes ownership of the implementation.
    explicit TCategories(JovstatImpl::TCategoriesImpl* Impl);
    // A deep copy of no variable and without listeners.
    TCategories(const TCategories& Other);
    // Replaces the content by a deep copy of Other's; keeps this list's variable and listeners
    // and announces the change.
    TCategories& operator=(const TCategories& Other);
    ~TCategories();

    // A category of a value held already replaces it at the end of the order.
    void Add(const TCategory& Category);
    // Replaces the categories by Categories, in their order, as one change; the parents must be
    // among them, and the level descriptions stay. A repeated value, an unknown parent or a
    // cycle fails and changes nothing. Linear in the categories whatever the hierarchy's shape,
    // where adding them and then setting each parent searches the list for every one.
    void Assign(const std::vector<TCategory>& Categories);
    // Replaces the category of Value; returns the new category's position.
    std::int32_t Set(const std::string& Value, const TCategory& Category);
    void Erase(std::int32_t Index);
    void Erase(double Value);
    void Erase(const std::string& Value);
    std::int32_t Count() const;
    // False for SYSMISS; otherwise whether the number's text is a value.
    bool Contains(double Value) const;
    bool Contains(const std::string& Value) const;
    const TCategory& Get(std::int32_t Index) const;
    const TCategory& Get(double Value) const;
    const TCategory& Get(const std::string& Value) const;
    // The value texts of the children of Value, in the order they were attached.
    std::int32_t ChildCount(const std::string& Value) const;
    const TCategory& GetChild(const std::string& Value, std::int32_t Index) const;
    TCategoryLevelDescriptions& GetLevelDescriptions();
    const TCategoryLevelDescriptions& GetLevelDescriptions() const;

    JovstatImpl::TCategoriesImpl& GetImpl() const { return *MImpl; }

    TOnChangedEventMultiHandler OnChanged;

private:
    std::unique_ptr<JovstatImpl::TCategoriesImpl> MImpl;
};

} // namespace Jovstat
