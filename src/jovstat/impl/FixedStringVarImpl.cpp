/*
 * Stores texts of a fixed byte width for the cases of a dataset and answers for their missing
 * texts. Width, plain-text flag and missing texts come from the variable's index record. Case
 * values pass through MWindow, singly or in bulk, and each write of values also tests whether the
 * plain-text flag still holds. Changes to the flag or the missing texts go to the record at once
 * through SaveRecord. A virtual variable takes its values from the evaluator and keeps its missing
 * texts in memory alone.
 */
#include "jovstat/impl/FixedStringVarImpl.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/FixedSlots.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "core/Unicode.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Dataset.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"

using FileUtils::TDataBuffer;
using TypeConversion::ToString;

namespace JovstatImpl {

namespace {

// The record keeps the width in one byte, and a stored 0 stands for 8: a byte of 12 gives 12, a
// byte of 0 gives 8.
std::int32_t FixedWidthOf(const TDataBuffer& Record)
{
    const std::int32_t width = Record.Read_uint8(Record::StringLength);
    return width == 0 ? 8 : width;
}

// Whether the ANSI code page carries Value into UTF-8 as it is.
bool CarriesUnchanged(const char* Value, std::size_t Size)
{
    // The cheap byte test comes first, so the conversion runs only for a value with some other
    // byte. Such a value still passes if its UTF-8 form has the very same bytes. An empty value
    // passes.
    return std::all_of(Value, Value + Size, Utils::IsPlainByte) ||
           Unicode::AnsiToUTF8(std::string(Value, Size)) == std::string_view(Value, Size);
}

} // namespace

TFixedStringVariableImpl::TFixedStringVariableImpl(TDatasetImpl* Owner, std::int32_t Index)
    : AVariableImpl(Owner, Index, false), MLength(FixedWidthOf(GetIndexRecord())),
      MWindow(*this, FixedWidthOf(GetIndexRecord())), MCategories(*this)
{
    const TDataBuffer& record = GetIndexRecord();
    MPlainText = record.ReadBool(Record::PlainText);
    // The three kinds lie in consecutive bytes and the three texts 8 bytes apart, so the last text
    // starts at Missing + 16. WriteMissing uses the same layout, and the two must change together.
    for (std::int32_t i = 0; i < 3; ++i) {
        MMissing[i].Type =
            static_cast<Jovstat::TMissing::TType>(CodeToStringMissingKind(record.Read_uint8(Record::MissingKind + i)));
        MMissing[i].Value = record.ReadCStr(Record::Missing + 8 * i, MissingTextBytes());
    }
}

// A variable computed by Evaluator, which it owns from here on. No record is read, so the width
// stays 8 and the plain-text flag false.
TFixedStringVariableImpl::TFixedStringVariableImpl(TDatasetImpl* Owner, Jovstat::TFixedStringEvaluator* Evaluator)
    : AVariableImpl(Owner), MWindow(*this, 8), MCategories(*this), MEvaluator(Evaluator)
{
}

TFixedStringVariableImpl::~TFixedStringVariableImpl()
{
    MWindow.DropQuietly();
}

void TFixedStringVariableImpl::SetValue(std::int32_t Index, const std::string& Value)
{
    CheckModifiable();
    CheckCaseIndex(Index);
    MWindow.WriteCase(Index, [&](TDataBuffer& Buffer, std::int32_t Offset) {
        // The text goes into the case's MLength bytes, while the plain-text test sees the whole of
        // Value, whatever its length.
        Buffer.WriteCStr(Offset, MLength, Value);
        NotePlainText(Value.data(), Value.size());
    });
}

// A value that is not carried unchanged ends the plain-text promise for good.
void TFixedStringVariableImpl::NotePlainText(const char* Value, std::size_t Size)
{
    // Once the flag is false the test is skipped, so its cost ends with the first value that
    // fails. The record is saved here because the flag must not outlive such a value.
    if (MPlainText && !CarriesUnchanged(Value, Size)) {
        MPlainText = false;
        GetIndexRecord().WriteBool(Record::PlainText, false);
        SaveRecord();
    }
}

// Slots holds Count values of exactly MLength bytes each with no terminator between them; a value
// shorter than its slot ends at its first zero byte.
void TFixedStringVariableImpl::SetValues(std::int32_t First, std::int32_t Count, const char* Slots)
{
    if (!StartsBulkWrite(First, Count))
        return;
    const auto length = static_cast<std::size_t>(MLength);
    // Widened before multiplying: 20,000,000 cases of 200 bytes make 4,000,000,000 bytes, more
    // than a 32-bit int holds.
    const std::size_t size = static_cast<std::size_t>(Count) * length;
    // Slots already zero after their values' ends, nearly always, are written as they come;
    // others are ended in a copy.
    const char* bytes = Slots;
    Utils::TFixedValues found = Utils::CheckFixedValues(Slots, static_cast<std::size_t>(Count), length);
    if (found == Utils::TFixedValues::NOT_ENDED) {
        // The caller's slots are const, so the bytes after each value's end are cleared in the
        // owner's scratch memory. With a width of 4, the bytes A, 0, B, C become A, 0, 0, 0.
        char* ended = reinterpret_cast<char*>(MOwner->Scratch(std::int64_t(size)));
        std::memcpy(ended, Slots, size);
        found = Utils::EndFixedValues(ended, static_cast<std::size_t>(Count), length) ? Utils::TFixedValues::NOT_PLAIN
                                                                                    : Utils::TFixedValues::PLAIN;
        bytes = ended;
    }
    // Nearly always every byte is plain and the promise stands; otherwise the values that hold
    // another byte get the full check, until one ends the promise.
    if (found == Utils::TFixedValues::NOT_PLAIN && MPlainText) {
        for (const char* slot = bytes; MPlainText && slot != bytes + size; slot += length) {
            // A value that fills its slot has no zero byte, so its length is then the full width:
            // with a width of 4, "AB" gives 2 and "ABCD" gives 4.
            const void* zero = std::memchr(slot, 0, length);
            const std::size_t end = zero ? std::size_t(static_cast<const char*>(zero) - slot) : length;
            if (!std::all_of(slot, slot + end, Utils::IsPlainByte))
                NotePlainText(slot, end);
        }
    }
    MWindow.WriteCases(First, bytes, std::int64_t(size));
    MOwner->MarkDataChanged();
}

// Out must have room for Count * (MLength + 1) bytes, since each text gets a terminator here that
// the stored form lacks. With a width of 8, the text of case From + k starts at byte 9 * k.
void TFixedStringVariableImpl::GetValues(std::int32_t From, std::int32_t Count, char* Out) const
{
    if (Count <= 0)
        return;
    CheckCaseRange(From, Count);
    const auto length = static_cast<std::size_t>(MLength);
    if (MIsVirtual) {
        for (std::int32_t k = 0; k < Count; ++k, Out += length + 1) {
            const std::string value = MEvaluator->GetValue(MOwner->GetOwner(), From + k);
            // Clearing the whole slot first supplies both the padding and the terminator; a longer
            // computed text is cut to MLength bytes.
            std::memset(Out, 0, length + 1);
            std::memcpy(Out, value.data(), std::min(length, value.size()));
        }
        return;
    }
    if (MWindow.IsModified()) {
        // The changes are in the window alone: they are read there, not written out first.
        MWindow.ReadHeld(From, Count, [&](std::int32_t, const TDataBuffer& Buffer, std::int32_t Offset) {
            const std::string value = Buffer.ReadCStr(Offset, MLength);
            std::memset(Out, 0, length + 1);
            std::memcpy(Out, value.data(), value.size());
            Out += length + 1;
        });
        return;
    }
    // Stored cases lie back to back, so one read covers the range. The source advances by MLength
    // and the target by one byte more.
    const std::uint8_t* raw = MWindow.ReadCases(From, std::int64_t(Count) * MLength);
    for (std::int32_t k = 0; k < Count; ++k, Out += length + 1, raw += length) {
        std::memcpy(Out, raw, length);
        Out[length] = '\0';
    }
}

std::string TFixedStringVariableImpl::GetValue(std::int32_t Index) const
{
    CheckCaseIndex(Index);
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetOwner(), Index);
    return MWindow.ReadCase(Index, [this](const TDataBuffer& Buffer, std::int32_t Offset) {
        return Buffer.ReadCStr(Offset, MLength);
    });
}

void TFixedStringVariableImpl::SetMissing(std::int32_t Index, const Jovstat::TStringMissing& Missing)
{
    StoreMissing(Index, Missing, true);
}

void TFixedStringVariableImpl::SetMissingExact(std::int32_t Index, const Jovstat::TStringMissing& Missing)
{
    StoreMissing(Index, Missing, false);
}

// Keeps the used missing texts at the front: an entry that ends up NONE also clears those after
// it. Emptying entry 0 therefore clears all three, and emptying entry 1 leaves only entry 0.
void TFixedStringVariableImpl::StoreMissing(std::int32_t Index, const Jovstat::TStringMissing& Missing, bool Trim)
{
    using Jovstat::TMissing;
    if (!MIsVirtual)
        CheckModifiable();
    if (Index < 0 || Index > 2)
        InvalidOp("Index(" + ToString(Index) + ") out of bounds.");
    // Compared before any trimming; an equal entry causes no save and no modified mark.
    if (Missing == MMissing[Index])
        return;
    MMissing[Index] = Missing;
    Jovstat::TStringMissing& d = MMissing[Index];
    if (Trim)
        d.Value = TrimWhiteSpace(d.Value);
    // Trimmed, white space alone is no missing text. Kept exactly it is a code the study holds
    // and compares byte for byte: a code of blanks makes its values of blanks missing.
    if (d.Value.empty())
        d.Type = TMissing::NONE;
    if (d.Type == TMissing::NONE) {
        d.Value.clear();
        for (std::int32_t i = Index + 1; i < 3; ++i)
            MMissing[i] = Jovstat::TStringMissing();
    }
    if (MIsVirtual)
        return;
    WriteMissing();
    MOwner->MarkModified();
}

void TFixedStringVariableImpl::WriteMissing()
{
    TDataBuffer& record = GetIndexRecord();
    for (std::int32_t i = 0; i < 3; ++i) {
        // A width of 3 gives a field of 3 bytes and a width of 12 one of 8, so a text never runs
        // into the next one, 8 bytes on. All three are written because StoreMissing may have
        // cleared later entries too.
        record.WriteCStr(Record::Missing + 8 * i, MissingTextBytes(), MMissing[i].Value);
        record.Write_uint8(Record::MissingKind + i, StringMissingKindToCode(MMissing[i].Type));
    }
    SaveRecord();
}

Jovstat::TStringMissing TFixedStringVariableImpl::GetMissing(std::int32_t Index) const
{
    if (Index < 0 || Index > 2)
        InvalidOp("Index(" + ToString(Index) + ") out of bounds.");
    return MMissing[Index];
}

// Compares byte for byte without trimming Value, and only with entries of kind VALUE. An empty
// value is never missing.
bool TFixedStringVariableImpl::IsMissing(const std::string& Value) const
{
    if (Value.empty())
        return false;
    return std::any_of(std::begin(MMissing), std::end(MMissing), [&Value](const Jovstat::TStringMissing& m) {
        return m.Type == Jovstat::TMissing::VALUE && m.Value == Value;
    });
}

} // namespace JovstatImpl
