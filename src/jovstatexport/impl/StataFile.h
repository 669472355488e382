#pragma once
// The writer behind both Stata data-file classes: one file of a given release, written piece by
// piece in the host's byte order (which its header states). The header and the empty descriptor
// area go out at creation, the observation records one by one as cases are visited, and the
// descriptors, labels and final header at Close, so the file grows front to back and a record
// can be read back at its fixed position.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "jovstatexport/impl/RandomAccessOutput.h"

namespace JovstatExportImpl {

// What differs between the releases.
struct TStataFormat {
    int Release = 110;
    int NameWidth = 33;
    int ExpansionLengthWidth = 4;
    std::size_t MaxLabelText = 80;
    // Bytes a field of the type code takes in a record (0: no field).
    int (*FieldWidth)(unsigned char Code) = nullptr;
    // Writes the empty (system-missing) value of a numeric type code; strings are zero bytes.
    void (*PutEmpty)(unsigned char Code, unsigned char* At) = nullptr;
};

// One observation record: the caller fills Buffer in place, field by field, in host order.
struct TStataCaseRecord {
    std::int32_t NumberOfVariables = 0;
    std::int32_t RecordLength = 0;
    std::vector<unsigned char> Types;
    std::vector<unsigned char> Widths;
    std::vector<std::int32_t> Offsets;
    std::vector<unsigned char> Buffer;
    // The field of a variable (1-based position).
    unsigned char* Field(int Position) { return Buffer.data() + Offsets[static_cast<std::size_t>(Position - 1)]; }
};

class TStataFile {
public:
    // Result codes of the file operations.
    static constexpr int NotOpen = 4;
    static constexpr int DuplicateLabel = 12;
    static constexpr int WriteFailed = 12;
    static constexpr int BadPosition = 14;
    static constexpr int BadCase = 15;
    static constexpr int NoVariables = 16;
    static constexpr int IncompleteVariable = 17;
    static constexpr int DeclaredTwice = 20;
    static constexpr int TooManyVariables = 102;
    static constexpr int MaxVariables = 32767;

    // Time: the creation time for the header; none takes the local time now.
    TStataFile(const std::string& FileName, std::int32_t NumberOfVariables, const TStataFormat& Format,
               const std::tm* Time);
    ~TStataFile();
    TStataFile(const TStataFile&) = delete;
    TStataFile& operator=(const TStataFile&) = delete;

    // 0 when the file is open for writing, else why not (34, 35, 36, 102).
    int GetOpenResult() const { return MOpenResult; }
    // The export code of a failed write's reason (WriteFailure.h).
    std::int32_t WriteFailureCode() const { return MFile.FailureCode(); }
    bool IsOpen() const { return MState == 1; }
    int GetNameWidth() const { return MFormat.NameWidth; }
    std::int32_t GetNumberOfVariables() const { return MNumberOfVariables; }
    std::int32_t GetCurrentCase() const { return MCurrentCase; }

    int SetVariable(int Position, unsigned char Type, const char* Name, const char* Format, const char* Label);
    int AddValueLabel(int Position, const char* Name, const std::int32_t* Values, const char* const* Texts,
                      int Count);
    int SetNumberOfCases(std::int32_t Count);
    int GoToCase(std::int32_t Case);
    // None until the first successful GoToCase or AppendRecords.
    TStataCaseRecord* GetCaseRecord() { return MRecord.get(); }
    // Count empty records after the last one written, to be filled in place (the case record
    // gives their layout) before the next call or Finish; for a writer that never goes to a
    // case. Null when Result is not 0: the codes of GoToCase.
    unsigned char* AppendRecords(std::int32_t Count, int& Result);
    // Writes the rest of the file and checks every step: 0, or 12 when anything failed (the file
    // is then removed), or the open result when it never opened.
    int Finish();
    // Puts a finished file in place of its target: 0 or 12.
    int Publish();
    int Close()
    {
        const int Result = Finish();
        return Result != 0 ? Result : Publish();
    }

    static std::string TimeStamp(const std::tm& Time);

private:
    struct TValueLabel {
        std::string Name;
        std::vector<std::int32_t> Values;
        std::vector<std::string> Texts;
    };

    int MakeRecord();
    void ClearRecord();
    bool WriteRecord(std::int32_t Case);
    bool FlushPending();
    // The header with Cases observations and the descriptor area, the bytes before the records.
    std::string Front(std::int32_t Cases) const;
    // Writes them where they differ from what was written; false when the write failed.
    bool WriteFront(std::int32_t Cases);
    bool WriteValueLabel(const TValueLabel& Label, std::int64_t Position, std::int64_t& Next);
    std::int64_t DescriptorBytes() const;
    std::int64_t FirstObservation() const;
    int Failure();

    TStataFormat MFormat;
    TRandomAccessOutput MFile;
    int MState = 2;
    int MOpenResult = 0;
    bool MClosed = false;
    std::int32_t MNumberOfVariables = 0;
    std::string MTimeStamp;
    std::vector<unsigned char> MTypes;
    std::vector<std::string> MNames;
    std::vector<std::string> MFormats;
    std::vector<std::string> MLabelNames;
    std::vector<std::string> MVariableLabels;
    std::vector<TValueLabel> MValueLabels;
    // The names of MValueLabels in lower case, so that a name given twice is found in one step.
    std::unordered_set<std::string> MValueLabelNames;
    std::unique_ptr<TStataCaseRecord> MRecord;
    std::vector<unsigned char> MEmptyRecord;
    std::string MWrittenFront;
    std::int32_t MCurrentCase = 0;
    bool MDeclared = false;
    std::int32_t MDeclaredCases = 0;
    std::int32_t MRecordsWritten = 0;
    // Records that follow the last one in the file, waiting to go out in one write.
    std::vector<unsigned char> MPending;
    std::int32_t MPendingFirst = 0;
};

// The operations both release classes offer, over their file.
class TStataDatasetOps {
public:
    using StataCaserecType = TStataCaseRecord;

    TStataDatasetOps(const std::string& FileName, std::int32_t NumberOfVariables, const TStataFormat& Format,
                     const std::tm* Time)
        : MFile(FileName, NumberOfVariables, Format, Time)
    {
    }
    TStataDatasetOps(const TStataDatasetOps&) = delete;
    TStataDatasetOps& operator=(const TStataDatasetOps&) = delete;

    // 0 when open for writing, else 34, 35, 36 (could not open, no access, no folder), 102 (more
    // variables than a file holds) or 12 (the header could not be written).
    int GetOpenResult() const { return MFile.GetOpenResult(); }
    std::int32_t WriteFailureCode() const { return MFile.WriteFailureCode(); }
    // Width of a name field, terminator included.
    int GetNameWidth() const { return MFile.GetNameWidth(); }
    std::int32_t GetCurrentCase() const { return MFile.GetCurrentCase(); }

    // 14 position outside 1..n, 4 not open; 0.
    int SetVariable(int Position, unsigned char Type, const char* Name, const char* Format, const char* Label)
    {
        return MFile.SetVariable(Position, Type, Name, Format, Label);
    }
    // 4 not open, 14 position outside 1..n, 12 a label of that name (ignoring case) exists; 0.
    // Without a name the label is called V and the position.
    int AddValueLabel(int Position, const char* Name, const std::int32_t* Values, const char* const* Texts, int Count)
    {
        return MFile.AddValueLabel(Position, Name, Values, Texts, Count);
    }
    // 4 not open, 20 declared before; 0.
    int SetNumberOfCases(std::int32_t Count) { return MFile.SetNumberOfCases(Count); }
    // 15 case 0 or beyond the declared number, 16 no variables (or not open), 17 a variable
    // without type or name, 12 a write failed; 0.
    int GoToCase(std::int32_t Case) { return MFile.GoToCase(Case); }
    TStataCaseRecord* GetCaseRecord() { return MFile.GetCaseRecord(); }
    unsigned char* AppendRecords(std::int32_t Count, int& Result) { return MFile.AppendRecords(Count, Result); }
    // Writes the rest and puts the file in place: 0, 12 when a step failed (nothing is left),
    // or the open result. Finish and Publish are its two steps, so that files written beside
    // this one are put in place together.
    int Close() { return MFile.Close(); }
    int Finish() { return MFile.Finish(); }
    int Publish() { return MFile.Publish(); }

private:
    TStataFile MFile;
};

// The type codes of a release: the five numeric codes, the system-missing value of each integer
// type, and the range of string codes (code FirstString holds one character).
struct TStataTypeCodes {
    unsigned char Byte, Int, Long, Float, Double;
    std::int8_t MissingByte;
    std::int16_t MissingInt;
    std::int32_t MissingLong;
    int FirstString, LastString;
};

// Bytes a field of the type code takes in a record (0: no field).
int StataFieldWidth(const TStataTypeCodes& Codes, unsigned char Type);
// Writes the empty (system-missing) value of a numeric type code; nothing for strings.
void PutStataEmpty(const TStataTypeCodes& Codes, unsigned char Type, unsigned char* At);

// Host byte order, and the numbers of a field in it.
bool IsHostLittleEndian();
void ByteSwap(void* Data, int Width, int Count);

} // namespace JovstatExportImpl
