#pragma once
// The error the case selection and the compute language throw by value: a code and a message.
// It is a std::exception so that one escaping to the error report still shows its text.
#include <cstdint>
#include <exception>
#include <string>

#include "core/SourceInfo.h"


class ExcInfo : public std::exception {
public:
    ExcInfo(std::int32_t Code, const std::string& Message) : MCode(Code), MMessage(Message) {}

    std::int32_t GetCode() const { return MCode; }
    const std::string& GetMessage() const { return MMessage; }
    const char* what() const noexcept override { return MMessage.c_str(); }

private:
    std::int32_t MCode;
    std::string MMessage;
};

// The case selection's located messages: the text directly followed by the source file's name
// and the line.
#define PALVORO_CASESELECT_LOCATED(text) (std::string(text) + PALVORO_FILE + std::to_string(__LINE__))
// The compute language's: the file's name, "  line: " and the line.
#define PALVORO_COMPUTE_LOCATED() (std::string(PALVORO_FILE) + "  line: " + std::to_string(__LINE__))
