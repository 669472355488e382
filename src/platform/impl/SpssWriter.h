#pragma once
// One system file being written: the dictionary as the calls define it, the file's records, the
// current case and the case data, plain or bytecode-compressed.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/SpssIO.h"
#include "platform/impl/SpssFile.h"

namespace platform::spssioImpl {

// One physical string or number of the file: a very long string is several of them.
struct TSegment {
    int Width = 0;        // 0 for a number
    int FirstElement = 0; // 0-based position of its first 8-byte element in a case
    int Elements = 1;
    std::string ShortName;
};

struct TFormat {
    int Type = 5;
    int Width = 8;
    int Decimals = 2;
};

struct TVariable {
    std::string Name;
    int Width = 0; // 0 for a number
    std::string Label;
    TFormat Print;
    TFormat Write;
    int Measure = 0;
    int MissingFormat = 0; // numbers: 0 to 3, -2, -3; strings: the number of values
    double NMissing[3] = {0, 0, 0};
    std::string CMissing[3]; // padded to 8 bytes
    std::vector<std::pair<double, std::string>> NLabels;
    std::vector<std::pair<std::string, std::string>> CLabels; // values padded to the width
    // Where each value's label stands, so that a label given again replaces the first one in
    // one step however many there are (0 and -0 are one value, as == has it).
    std::unordered_map<double, std::size_t> NLabelAt;
    std::unordered_map<std::string, std::size_t> CLabelAt;
    std::vector<TSegment> Segments; // laid out by the commit
};

class TSpssWriter {
public:
    int Open(const std::string& FileName, int* FolderError = nullptr);

    int SetIdString(const char* Id);
    int SetCompression(int Switch);
    int SetVarName(const char* Name, int Length);
    int SetVarLabel(const char* Name, const char* Label);
    int SetVarFormat(const char* Name, int Type, int Decimals, int Width, bool Print);
    int SetVarMeasureLevel(const char* Name, int Level);
    int SetVarNMissingValues(const char* Name, int Format, double V1, double V2, double V3);
    int SetVarCMissingValues(const char* Name, int Count, const char* S1, const char* S2, const char* S3);
    int SetVarNValueLabel(const char* Name, double Value, const char* Label);
    int SetVarCValueLabel(const char* Name, const char* Value, const char* Label);

    int CommitHeader();
    int GetVarHandle(const char* Name, double* Handle) const;
    int SetValueNumeric(double Handle, double Value);
    int SetValueChar(double Handle, const char* Value);
    int CommitCaseRecord();
    int BeginCaseRun(int Count);
    int SetValueNumericRun(double Handle, const double* Values, int Count);
    int SetValueCharRun(double Handle, const char* const* Values, const std::size_t* Lengths, int Count);
    int CommitCaseRun();
    int Close();
    void Discard() { MFile.Remove(); }
    // The system's error number behind SpssWriteFailed (0 when none is known).
    int SystemError() const { return MFile.Error(); }

private:
    // SpssOk when dictionary calls are accepted now, else the refusal.
    int DictionaryState() const;
    int DataState() const;
    // The variable of that name (ignoring case), or null with Code set.
    TVariable* Find(const char* Name, int& Code);
    // Where the values of a variable go in a case, by handle; built with the layout, so that a
    // value reaches its place without the variable's whole description.
    struct TSlot {
        int Width = 0;
        int FirstElement = 0;
        int Elements = 1;
        bool Segmented = false;
    };
    // The slot of the handle's variable, or null with Code set.
    const TSlot* HandleSlot(double Handle, int& Code) const;
    const TSlot* RunSlot(double Handle, int Count, const void* Values, int& Code) const;
    void PlaceText(unsigned char* Case, const TSlot& Slot, const char* Value, std::size_t Length) const;
    // Appends a case laid out as in the file.
    void PutCase(const unsigned char* Case);

    void LayOut();
    void AssignShortNames();
    void PutHeader(TByteSink& Out) const;
    void PutVariables(TByteSink& Out) const;
    void PutValueLabels(TByteSink& Out) const;
    void PutMachineInfo(TByteSink& Out) const;
    void PutDisplayParameters(TByteSink& Out) const;
    void PutNameRecords(TByteSink& Out) const;
    void PutEncoding(TByteSink& Out) const;
    void PutLongStringLabels(TByteSink& Out) const;
    void PutLongStringMissing(TByteSink& Out) const;
    void PutCompressed(const unsigned char* Case);
    static void PutCommandWord(unsigned char* At, std::uint64_t Commands);
    void PutBlocks(std::size_t Bytes);
    void EndCompressed();

    TSpssFile MFile;
    int MCodePage = 1252;
    std::string MFileLabel;
    int MCompression = 0;
    bool MCommitted = false;
    std::vector<TVariable> MVariables;
    std::unordered_map<std::string, std::size_t> MByUpperName;

    // The current case laid out as in the file, the blank case it starts from, and which of its
    // 8-byte elements hold numbers.
    std::vector<unsigned char> MCase;
    std::vector<unsigned char> MBlankCase;
    std::vector<unsigned char> MNumericElement;
    // The elements of a case as runs of one kind.
    struct TElementRun {
        std::size_t First = 0;
        std::size_t Count = 0;
        bool Numeric = false;
    };
    std::vector<TElementRun> MElementRuns;
    std::vector<TSlot> MSlots;
    std::int64_t MCases = 0;
    // The cases of the run being filled, one after another as in the file; none outside a run.
    static constexpr int MaxCaseRun = 65536;
    std::vector<unsigned char> MRun;
    int MRunCount = 0;
    // Bytecode compression: finished blocks not yet in the file's buffer, then the block being
    // filled, from MBlockStart: room for its command bytes, then its raw elements (at most one
    // per command, MRawBytes of them). Its commands so far, MCommandCount, wait in MCommandWord.
    unsigned char MBlocks[4096] = {};
    std::size_t MBlockStart = 0;
    std::size_t MRawBytes = 0;
    std::uint64_t MCommandWord = 0;
    int MCommandCount = 0;
};

// Called once per value: inline, so that the value goes straight into the case.
inline int TSpssWriter::DataState() const
{
    if (MFile.Failed())
        return spssio::SpssWriteFailed;
    return MCommitted ? spssio::SpssOk : spssio::SpssWrongState;
}

inline const TSpssWriter::TSlot* TSpssWriter::HandleSlot(double Handle, int& Code) const
{
    Code = DataState();
    if (Code != spssio::SpssOk)
        return nullptr;
    // Within the range the conversion only drops a fraction: a handle with one is refused.
    if (!(Handle >= 1 && Handle <= static_cast<double>(MSlots.size()))) {
        Code = spssio::SpssInvalidVarHandle;
        return nullptr;
    }
    const auto Number = static_cast<std::size_t>(Handle);
    if (static_cast<double>(Number) != Handle) {
        Code = spssio::SpssInvalidVarHandle;
        return nullptr;
    }
    return &MSlots[Number - 1];
}

inline int TSpssWriter::SetValueNumeric(double Handle, double Value)
{
    int Code;
    const TSlot* Slot = HandleSlot(Handle, Code);
    if (Slot == nullptr)
        return Code;
    if (MRunCount != 0)
        return spssio::SpssWrongState;
    if (Slot->Width > 0)
        return spssio::SpssWrongType;
    unsigned char* At = &MCase[static_cast<std::size_t>(Slot->FirstElement) * 8];
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(At, &Value, 8);
    else
        PutDouble(At, Value);
    return spssio::SpssOk;
}

} // namespace platform::spssioImpl
