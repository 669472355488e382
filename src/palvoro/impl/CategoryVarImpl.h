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
    virtual bool IsDefaultLanguage() = 0;
    virtual std::string GetLanguage() = 0;
    virtual bool UseDefaultLanguageFallback() = 0;
    virtual std::string GetDefaultLang() = 0;
    virtual bool ContainsLang(const std::string& LangCode) = 0;
    virtual std::int32_t LangCount() = 0;
    virtual std::string GetLang(std::int32_t Index) = 0;
};

} // namespace PalvoroImpl
