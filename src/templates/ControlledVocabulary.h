#pragma once
// A flat list of the values a template offers for one item, in the order added; duplicates and
// empty values are kept like any other. Both template families use it.
#include <string>
#include <vector>

namespace Templates {

class TControlledVocabulary {
public:
    void Add(const std::string& Value) { MValues.push_back(Value); }
    const std::vector<std::string>& GetValues() const { return MValues; }

private:
    std::vector<std::string> MValues;
};

} // namespace Templates
