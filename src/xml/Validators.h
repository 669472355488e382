#pragma once
// The validated text types of the XML module: names, attribute values and the two parts of a
// processing instruction. Every validator accepts every text, so nothing read from a file is
// ever refused here; what cannot be written as well-formed XML is caught by the writer instead.
#include <cstdint>
#include <string>

#include "core/StringValidatorDualWrapper.h"
#include "core/Unicode.h"
#include "xml/Exceptions.h"

namespace XML {

class TNameValidator {
public:
    // -1: no character is refused.
    static std::int32_t FindIllegalCharacter(const std::string& Text);
    static bool IsValid(const std::string& Text);
    static void Validate(const std::string& Text);
};

class TAttributeValueValidator {
public:
    static std::int32_t FindIllegalCharacter(const std::string& Text);
    static bool IsValid(const std::string& Text);
    static void Validate(const std::string& Text);
};

class TPITargetValidator {
public:
    static std::int32_t FindIllegalCharacter(const std::string& Text);
    static bool IsValid(const std::string& Text);
    static void Validate(const std::string& Text);
};

class TPIDataValidator {
public:
    static std::int32_t FindIllegalCharacter(const std::string& Text);
    static bool IsValid(const std::string& Text);
    static void Validate(const std::string& Text);
};

using TName = Wrappers::TStringValidatorDualWrapper<std::string, std::u16string, Unicode::TUnicodeUTF8Converter,
                                                    TNameValidator>;
using TAttributeValue = Wrappers::TStringValidatorDualWrapper<std::string, std::u16string,
                                                              Unicode::TUnicodeUTF8Converter, TAttributeValueValidator>;
using TPITarget = Wrappers::TStringValidatorDualWrapper<std::string, std::u16string, Unicode::TUnicodeUTF8Converter,
                                                        TPITargetValidator>;
using TPIData = Wrappers::TStringValidatorDualWrapper<std::string, std::u16string, Unicode::TUnicodeUTF8Converter,
                                                      TPIDataValidator>;

} // namespace XML
