#pragma once
// The value categories (value labels) of a numeric or fixed-string variable, read-only: found
// by value text or by number, with their hierarchy, levels and level descriptions.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Events.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/CategoryLevelDescriptions.h"

namespace PalvoroImpl {
class TCategoriesImpl;
}

namespace Palvoro {

class TCategories {
public:
    // Listener interface of a change of the categories; nothing raises it while categories are
    // read-only, but listeners may register.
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

    // Takes ownership of the implementation.
    explicit TCategories(PalvoroImpl::TCategoriesImpl* Impl);
    TCategories(const TCategories&) = delete;
    TCategories& operator=(const TCategories&) = delete;
    ~TCategories();

    std::int32_t Count() const;
    // Values are compared after trimming, byte for byte.
    bool Contains(const std::string& Value) const;
    // False for the system-missing value; otherwise the number's text is looked up, so 1 finds
    // the value 1 but not 1.0 or 01.
    bool Contains(double Value) const;
    const TCategory& Get(std::int32_t Index) const;
    const TCategory& Get(const std::string& Value) const;
    // No system-missing test: callers ask Contains first.
    const TCategory& Get(double Value) const;
    bool IsHierarchical() const;
    std::int32_t ChildCount(const std::string& Value) const;
    const TCategory& GetChild(const std::string& Value, std::int32_t Index) const;
    // 1 for a category without parent, one more per ancestor.
    std::int32_t GetLevel(const std::string& Value) const;
    const TCategoryLevelDescriptions& GetLevelDescriptions() const;

    PalvoroImpl::TCategoriesImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TCategoriesImpl* GetImpl() const { return MImpl.get(); }

    TOnChangedEventMultiHandler OnChanged;

private:
    std::unique_ptr<PalvoroImpl::TCategoriesImpl> MImpl;
};

} // namespace Palvoro
