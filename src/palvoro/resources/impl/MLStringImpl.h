/*
 * Holds a default text with its translations, or a list of such strings, beside the three
 * inherited language answers.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "palvoro/resources/MLString.h"
#include "palvoro/resources/impl/MLObject.h"

namespace PalvoroImpl {

class TMLStringImpl : public TMLObject {
public:
    std::string MDefaultText;
    std::map<std::string, std::string> MTexts;
};

class TStringListImpl : public TMLObject {
public:
    std::vector<Palvoro::TMLString> MItems;
};

} // namespace PalvoroImpl
