// A stand-in for the Statistica library, loaded by the tests through the setting. Every call is
// appended as one line to the file FAKE_STADEV_LOG names, and to the data file itself, which
// so holds the calls made on it. FAKE_STADEV_FAIL = "N" fails every call of ordinal N, "N:K"
// only its K-th call since the latest stadev_11 (11 then answers 0, the others 0 instead of 1).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

FILE* Data = nullptr;
int Calls[64] = {};

void Log(const std::string& Line)
{
    if (const char* name = std::getenv("FAKE_STADEV_LOG")) {
        if (FILE* log = std::fopen(name, "a")) {
            std::fputs((Line + "\n").c_str(), log);
            std::fclose(log);
        }
    }
    if (Data != nullptr)
        std::fputs((Line + "\n").c_str(), Data);
}

bool Fails(int Ordinal)
{
    const int call = ++Calls[Ordinal];
    const char* fail = std::getenv("FAKE_STADEV_FAIL");
    if (fail == nullptr || std::atoi(fail) != Ordinal)
        return false;
    const char* colon = std::strchr(fail, ':');
    return colon == nullptr || std::atoi(colon + 1) == call;
}

std::string Number(double Value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", Value);
    return text;
}

std::string Text(const char* Value) { return Value == nullptr ? "(null)" : "'" + std::string(Value) + "'"; }

std::int16_t Result(int Ordinal) { return Fails(Ordinal) ? 0 : 1; }

} // namespace

extern "C" {

std::int32_t stadev_11(std::int32_t Variables, std::int32_t Cases, const char* FileName)
{
    // Each export starts here: its calls count from 1.
    std::memset(Calls, 0, sizeof Calls);
    Log("11 " + std::to_string(Variables) + " " + std::to_string(Cases) + " " + Text(FileName));
    if (Fails(11))
        return 0;
    Data = std::fopen(FileName, "w");
    return Data != nullptr ? 7 : 0;
}

std::int16_t stadev_12(std::int32_t Handle)
{
    Log("12 " + std::to_string(Handle));
    const std::int16_t result = Result(12);
    if (Data != nullptr)
        std::fclose(Data);
    Data = nullptr;
    return result;
}

std::int16_t stadev_21(std::int32_t Handle, std::int32_t Column, const char* Name)
{
    Log("21 " + std::to_string(Handle) + " " + std::to_string(Column) + " " + Text(Name));
    return Result(21);
}

std::int16_t stadev_23(std::int32_t Handle, std::int32_t Column, const char* Label)
{
    Log("23 " + std::to_string(Handle) + " " + std::to_string(Column) + " " + Text(Label));
    return Result(23);
}

std::int16_t stadev_25(std::int32_t Handle, std::int32_t Column, std::int32_t Width, std::int32_t Decimals, std::int32_t Kind,
                       std::int32_t Format)
{
    Log("25 " + std::to_string(Handle) + " " + std::to_string(Column) + " " + std::to_string(Width) + " " + std::to_string(Decimals) +
        " " + std::to_string(Kind) + " " + std::to_string(Format));
    return Result(25);
}

std::int16_t stadev_27(std::int32_t Handle, std::int32_t Column, double MissingValue)
{
    Log("27 " + std::to_string(Handle) + " " + std::to_string(Column) + " " + Number(MissingValue));
    return Result(27);
}

std::int16_t stadev_34(std::int32_t Handle, std::int32_t Column, std::int32_t Case, double Value)
{
    Log("34 " + std::to_string(Handle) + " " + std::to_string(Column) + " " + std::to_string(Case) + " " + Number(Value));
    return Result(34);
}

#ifndef FAKE_STADEV_WITHOUT_41
std::int16_t stadev_41(std::int32_t Handle, std::int32_t Column, double Value, const char* ShortName, const char* Label)
{
    Log("41 " + std::to_string(Handle) + " " + std::to_string(Column) + " " + Number(Value) + " " + Text(ShortName) + " " + Text(Label));
    return Result(41);
}
#endif

} // extern "C"
