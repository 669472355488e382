#pragma once
// The character level of an SPSS portable file: lines of 80 characters, numbers in base 30
// ended by "/", strings after their length.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/CopyProtected.h"
#include "jovstatexport/OutputFile.h"

namespace JovstatExport {

// The number of base-b digits that carry d decimal digits (11 for 15 digits in base 30).
int DigitsForPrecision(int DecimalDigits, int Base);

// n in base 30 (digits 0-9, then A-T), with "-" in front when negative.
std::string IntToBase30(std::int64_t Value);

// A finite real number in base 30; the caller adds the "/". An integer below 2^53 is written
// whole. Any other number carries at most Precision significant digits, the last one rounded,
// and a "+e" or "-e" exponent when it is above 2147483647 or below 0.001. Not finite: empty.
std::string DoubleToBase30(double Value, int Precision);

// The 256 characters of the file's translation table.
const std::string& PortTranslationTable();

class PORT_SKRIVER : public TCopyProtected {
public:
    static constexpr int LineLength = 80;
    // The longest string a reader takes.
    static constexpr std::size_t MaxString = 255;

    explicit PORT_SKRIVER(int Precision) : MPrecision(Precision) {}

    // 0, or the code of the reason the file cannot be created.
    int Open(const std::string& FileName) { return MFile.Open(FileName); }
    // 0, or 12 when a write, the flush or the close failed; the file is then removed.
    int Commit()
    {
        PutPending();
        return MFile.Commit();
    }

    void SetLengthPrefix(bool On) { MLengthPrefix = On; }
    int GetColumn() const { return MColumn; }

    // Every character of the file passes here: a line ends (CR LF) before column 81.
    void PutChar(char c)
    {
        if (MPendingSize + 3 > PendingLimit)
            PutPending();
        if (MColumn > LineLength) {
            MPending[MPendingSize++] = '\r';
            MPending[MPendingSize++] = '\n';
            MColumn = 1;
        }
        MPending[MPendingSize++] = c;
        ++MColumn;
    }
    // Upper-cased, then "/".
    void PutNumberText(std::string_view Text);
    // A number that is not finite is the system-missing value "*.".
    void PutDouble(double Value);
    void PutInt(std::int32_t Value) { PutWhole(Value); }
    void PutUnsigned(std::uint32_t Value) { PutWhole(Value); }
    void PutSysMiss();
    // After its length when the prefix is on. Cut to 255 bytes, the longest a reader takes.
    // A control character goes out as a blank (a line break would shift every later column),
    // a byte beyond ASCII, which the translation table does not hold, as '?'.
    void PutString(std::string_view Text);
    // A character of a text as PutString writes it.
    static char AsWritten(char C);

private:
    // The characters as PutChar would put them one by one, in pieces that end at a line's end.
    void PutRun(const char* Data, std::size_t Size);
    // In base 30, then "/".
    void PutWhole(std::int64_t Value);

    // Hands the characters gathered so far to the file.
    void PutPending()
    {
        MFile.Write(MPending.get(), MPendingSize);
        MPendingSize = 0;
    }

    TOutputFile MFile;
    // Characters gather here, line ends and all, and go to the file in large pieces: cheaper
    // than a call into the file for every number or string.
    static constexpr std::size_t PendingLimit = std::size_t{1} << 16;
    std::unique_ptr<char[]> MPending{new char[PendingLimit]};
    std::size_t MPendingSize = 0;
    const int MPrecision;
    bool MLengthPrefix = false;
    int MColumn = 1;
};

} // namespace JovstatExport
