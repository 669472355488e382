/*
 * Defines four validators that refuse nothing: FindIllegalCharacter passes on the -1 of one shared
 * function, IsValid compares that result with -1 and so is true, and Validate has an empty body.
 */
#include "xml/Validators.h"

namespace XML {

namespace {

// The one place where a refusing rule would go; kept common so the four classes cannot drift.
std::int32_t AcceptEverything(const std::string&) { return -1; }

} // namespace

std::int32_t TNameValidator::FindIllegalCharacter(const std::string& Text) { return AcceptEverything(Text); }
bool TNameValidator::IsValid(const std::string& Text) { return FindIllegalCharacter(Text) == -1; }
// Validate does not go through FindIllegalCharacter, here or in the three classes below: a rule
// put into AcceptEverything would change IsValid but not Validate.
void TNameValidator::Validate(const std::string&) {}

std::int32_t TAttributeValueValidator::FindIllegalCharacter(const std::string& Text) { return AcceptEverything(Text); }
bool TAttributeValueValidator::IsValid(const std::string& Text) { return FindIllegalCharacter(Text) == -1; }
void TAttributeValueValidator::Validate(const std::string&) {}

std::int32_t TPITargetValidator::FindIllegalCharacter(const std::string& Text) { return AcceptEverything(Text); }
bool TPITargetValidator::IsValid(const std::string& Text) { return FindIllegalCharacter(Text) == -1; }
void TPITargetValidator::Validate(const std::string&) {}

std::int32_t TPIDataValidator::FindIllegalCharacter(const std::string& Text) { return AcceptEverything(Text); }
bool TPIDataValidator::IsValid(const std::string& Text) { return FindIllegalCharacter(Text) == -1; }
void TPIDataValidator::Validate(const std::string&) {}

} // namespace XML
