#pragma once
// One value category of a numeric or fixed-string variable: its value, label and text in the
// active study language, and the value of its parent category.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TCategoryImpl;
}

namespace Palvoro {

class TCategory {
public:
    // Takes ownership of the implementation.
    explicit TCategory(PalvoroImpl::TCategoryImpl* Impl);
    TCategory(const TCategory& Other);
    TCategory(TCategory&& Other) noexcept;
    TCategory& operator=(const TCategory& Other);
    TCategory& operator=(TCategory&& Other) noexcept;
    ~TCategory();

    std::string GetValue() const;
    bool HasNumericValue() const;
    // Only for a category whose value is a number.
    double GetNumericValue() const;
    std::string GetLabel() const;
    std::string GetText() const;
    std::string GetParent() const;
    bool GetTransientFlag() const;

    PalvoroImpl::TCategoryImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TCategoryImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TCategoryImpl> MImpl;
};

} // namespace Palvoro
