#pragma once
// The owner interface through which a variable's categories reach their variable: the change
// notice and the study's language questions. Numeric and fixed-string variables implement it.
#include <cstdint>
#include <string>

#include "core/CopyProtected.h"

namespace PalvoroImpl {

class TCategoryVarImpl : public TCopyProtected {
public:
    ~TCategoryVarImpl() override = default;

    virtual void CategoriesChanged() = 0;
    virtual bool IsDefaultLanguage() const = 0;
    virtual std::string GetLanguage() const = 0;
    virtual bool UseDefaultLanguageFallback() const = 0;
    virtual std::string GetDefaultLang() const = 0;
    virtual bool ContainsLang(const std::string& LangCode) const = 0;
    virtual std::int32_t LangCount() const = 0;
    virtual std::string GetLang(std::int32_t Index) const = 0;
};

} // namespace PalvoroImpl
