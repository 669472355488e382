#pragma once
// The string missing values the SPSS formats hold, shared by the system-file, portable-file and
// command-file writers so that all three declare the same ones, and the one rule by which their
// readers compare a value with them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "computing/VarMissInfo.h"

namespace JovstatExportImpl {

// At most three values, none longer than 8 bytes or than the variable (Width, taken as at least
// 1): readers refuse a longer one. Blanks at the end are padding, so they go (a code of blanks
// alone is the empty text, which each file pads back to blanks); a value still too long is left
// out rather than cut, since cut short it would name another value. The texts stay the raw bytes
// they are stored as.
std::vector<std::string> SpssStringMissingValues(const JovstatExts::VarMissInfo& Missing, std::int32_t Width);

// A string variable's declared missing values as a reader of the file compares a value with
// them: each as the file holds its text (its first Length bytes, each through Character: what
// the format makes of it), with the blanks at the end ignored, as SPSS strings ignore them. The
// study compares byte for byte, so a value it counts valid may be one the reader takes for
// missing: 'ABC ' for the code 'ABC', and where the format writes a tab as a blank, 't b' for
// 't<TAB>b'. An empty value the study counts missing itself; under a code of blanks a reader
// does too.
class TSpssStringMissingAsRead {
public:
    using TCharacter = char (*)(char);
    TSpssStringMissingAsRead(const JovstatExts::VarMissInfo& Missing, std::int32_t Width, std::size_t Length,
                             TCharacter Character);

    // Whether the file declares any missing value.
    bool Declares() const { return !MCodes.empty(); }
    // A value as the export hands it to the writer: the study counts it valid, and the reader
    // takes it for one of the declared values. Called for every value: a value of another length
    // than every code, blanks at its end aside, is told apart at once.
    bool TakenForMissing(std::string_view Text) const
    {
        const std::size_t length = std::min(Text.size(), MLength);
        for (const std::string& code : MCodes)
            if (length == code.size() ||
                (length > code.size() && MBlankAsRead[static_cast<unsigned char>(Text[length - 1])]))
                return ReadAsACode(Text);
        return false;
    }

private:
    bool ReadAsACode(std::string_view Text) const;
    // The bytes of Text that the reader compares, blanks at the end left out.
    std::string_view Compared(std::string_view Text) const;
    bool ReadAlike(std::string_view Compared, const std::string& Code) const;

    std::vector<std::string> MStudyValues; // what the study counts missing, byte for byte
    std::size_t MLength;
    std::array<char, 256> MAsRead{};       // each byte as Character makes it
    std::array<bool, 256> MBlankAsRead{};  // the bytes it makes a blank
    std::vector<std::string> MCodes;       // as the reader reads them
};

} // namespace JovstatExportImpl
