#pragma once
// Test helper: reads a fixed-column data file as the SAS program written beside it has SAS read
// it: the numeric column input with its implied decimals, the IF statements that turn values
// into special missing values, and the value formats of the catalogue. Numbers are read as SAS
// reads standard numeric data, a point in the field overruling the implied decimals.
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Testing {

struct TSasValue {
    bool Blank = false; // SAS's ordinary missing value
    double Number = 0;
    char Special = 0;   // the letter of .A to .Z; 0 for none
    std::string Label;  // from the variable's format; empty without one
};

// The values of every numeric variable of the program, by name, one per line of Data.
inline std::map<std::string, std::vector<TSasValue>> ReadThroughSasProgram(const std::string& Program,
                                                                           const std::string& Data)
{
    struct TInput {
        std::size_t Start = 0, Width = 0;
        int Decimals = 0;
        std::vector<std::pair<double, char>> Recodes;
        std::string Format;
    };
    std::map<std::string, TInput> inputs;
    const std::size_t inputAt = Program.find(" INPUT\r\n");
    const std::string inputList = Program.substr(inputAt, Program.find(" ;\r\n", inputAt) - inputAt);
    const std::regex entry("  ([A-Za-z_][A-Za-z0-9_]*) ([0-9]+)-([0-9]+)( \\.([0-9]+))?");
    for (auto at = std::sregex_iterator(inputList.begin(), inputList.end(), entry); at != std::sregex_iterator(); ++at) {
        TInput& input = inputs[(*at)[1]];
        input.Start = std::stoul((*at)[2]) - 1;
        input.Width = std::stoul((*at)[3]) - input.Start;
        input.Decimals = (*at)[5].matched ? std::stoi((*at)[5]) : 0;
    }
    // Format name -> (value text -> label).
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> catalogue;
    std::istringstream lines(Program);
    std::string format;
    const std::regex block("  Value  (V[0-9]+_F)\r?");
    const std::regex valueLine("    ([^=']+)='(.*)'\r?");
    const std::regex formatLine("  FORMAT  (\\S+) (V[0-9]+_F)\\. ;\r?");
    const std::regex recode("  IF  (\\S+) = (\\S+)  THEN  \\S+ = \\.([A-Z]) ;\r?");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, block))
            format = match[1];
        else if (!format.empty() && std::regex_match(line, match, valueLine))
            catalogue[format].emplace_back(match[1], match[2]);
        else if (std::regex_match(line, match, formatLine) && inputs.count(match[1]))
            inputs[match[1]].Format = match[2];
        else if (std::regex_match(line, match, recode) && inputs.count(match[1]))
            inputs[match[1]].Recodes.emplace_back(std::strtod(match[2].str().c_str(), nullptr), match[3].str()[0]);
        else if (line.rfind("RUN;", 0) == 0)
            format.clear();
    }

    std::map<std::string, std::vector<TSasValue>> values;
    std::istringstream records(Data);
    for (std::string record; std::getline(records, record);) {
        for (const auto& [name, input] : inputs) {
            TSasValue value;
            std::string field = input.Start < record.size() ? record.substr(input.Start, input.Width) : std::string();
            field.erase(0, field.find_first_not_of(' '));
            field.erase(field.find_last_not_of(" \r") + 1);
            value.Blank = field.empty();
            if (!value.Blank) {
                value.Number = std::strtod(field.c_str(), nullptr);
                if (field.find_first_of(".eE") == std::string::npos && input.Decimals > 0)
                    value.Number /= std::pow(10.0, input.Decimals);
                for (const auto& [recoded, letter] : input.Recodes)
                    if (value.Number == recoded) {
                        value.Special = letter;
                        break;
                    }
                if (const auto found = catalogue.find(input.Format); found != catalogue.end())
                    for (const auto& [text, label] : found->second)
                        if (value.Special != 0 ? text == std::string(".") + value.Special
                                               : text[0] != '.' && std::strtod(text.c_str(), nullptr) == value.Number) {
                            value.Label = label;
                            break;
                        }
            }
            values[name].push_back(value);
        }
    }
    return values;
}

} // namespace Testing
