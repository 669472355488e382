/*
 * Gives callers plain functions with integer handles over TSpssWriter objects that write SPSS data
 * files. Opening a file makes a writer, stores it in one table for the whole process and hands out
 * its number. The functions in between look the writer up by that number, pass their arguments on
 * and return its result code, or SpssInvalidHandle when the number is not in the table. Closing or
 * discarding ends the entry, after which the handle is unknown. The date conversion and the two
 * functions for special values need no open file.
 */
#include "platform/SpssIO.h"

#include <bit>
#include <cfloat>
#include <map>
#include <memory>

#include "platform/impl/SpssWriter.h"

namespace platform::spssio {

namespace {

using platform::spssioImpl::TSpssWriter;

// The files open for writing, by handle; handles are never given out twice in one run.
struct TOpenFiles {
    // Owns the writers: erasing an entry destroys its writer.
    std::map<int, std::unique_ptr<TSpssWriter>> Files;
    // Raised before use, so the first handle is 1 and 0 never names a file.
    int LastHandle = 0;
    // The file found last: a case's values all go to one file.
    int FoundHandle = 0;
    // Not owned: either null or the writer in Files under FoundHandle. Adding other files does not
    // move it, since the map holds pointers to the writers.
    TSpssWriter* Found = nullptr;
};

TOpenFiles& OpenFiles()
{
    static TOpenFiles Table;
    return Table;
}

// Repeated calls for one file skip the map search. A failed search leaves the remembered file as
// it was, so one bad handle does not cost the next good call its shortcut.
TSpssWriter* Writer(int Handle)
{
    TOpenFiles& Table = OpenFiles();
    if (Table.Found != nullptr && Table.FoundHandle == Handle)
        return Table.Found;
    const auto Found = Table.Files.find(Handle);
    if (Found == Table.Files.end())
        return nullptr;
    Table.FoundHandle = Handle;
    Table.Found = Found->second.get();
    return Table.Found;
}

// Ends the file's entry; its handle is never given out again.
void Forget(std::map<int, std::unique_ptr<TSpssWriter>>::iterator Entry)
{
    TOpenFiles& Table = OpenFiles();
    // Must come before the erase, which destroys the writer and would leave Found dangling.
    // Another file's remembered entry stays valid and is kept.
    if (Table.FoundHandle == Entry->first) {
        Table.FoundHandle = 0;
        Table.Found = nullptr;
    }
    Table.Files.erase(Entry);
}

// Runs Call at once, before returning, so the callers' lambdas may capture their parameters by
// reference. With an unknown handle Call does not run at all.
template <typename TCall>
int OnWriter(int Handle, TCall Call)
{
    TSpssWriter* File = Writer(Handle);
    return File == nullptr ? SpssInvalidHandle : Call(*File);
}

// Days from 1 January of year 0 (proleptic Gregorian) to the date.
std::int64_t DayNumber(int Day, int Month, int Year)
{
    // Years are counted from March, so that a leap day is the last day of its year: 29 February
    // 2000 belongs to year 1999, as day 365 counted from 0.
    const std::int64_t Y = Month <= 2 ? Year - 1 : Year;
    const std::int64_t Era = Y / 400;
    const std::int64_t YearOfEra = Y - Era * 400;
    // Months become 0 for March to 11 for February, and (153 * m + 2) / 5 gives the days before
    // month m: 0 for March, 31 for April, 61 for May, 337 for February.
    const std::int64_t DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    // 146097 is the number of days in 400 Gregorian years. The caller only subtracts two results,
    // so the day the count starts from cancels out.
    return Era * 146097 + YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
}

int DaysInMonth(int Month, int Year)
{
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    // Month must already be 1 to 12, as it indexes the table.
    return Month == 2 && Leap ? 29 : Days[Month - 1];
}

} // namespace

int spssOpenWrite(const char* fileName, int* handle)
{
    return OpenWrite(fileName, handle, nullptr);
}

int OpenWrite(const char* fileName, int* handle, int* folderError)
{
    // Cleared before the argument checks, so that it holds 0 after those failures too.
    if (folderError != nullptr)
        *folderError = 0;
    if (fileName == nullptr || handle == nullptr || *fileName == '\0')
        return SpssInvalidArgument;
    // Until it is moved into the table the writer belongs to this function: when Open fails it is
    // destroyed, no handle number is used up and *handle stays untouched.
    auto File = std::make_unique<TSpssWriter>();
    if (const int Code = File->Open(fileName, folderError); Code != SpssOk)
        return Code;
    TOpenFiles& Table = OpenFiles();
    *handle = ++Table.LastHandle;
    Table.Files.emplace(*handle, std::move(File));
    return SpssOk;
}

void spssHostSysmisVal(double* missVal)
{
    if (missVal != nullptr)
        *missVal = -DBL_MAX;
}

void spssLowHighVal(double* lowest, double* highest)
{
    // One step nearer zero than -DBL_MAX, whose bits end in F instead of E. The lowest value thus
    // stays distinct from the system-missing value, which is -DBL_MAX itself.
    if (lowest != nullptr)
        *lowest = std::bit_cast<double>(std::uint64_t{0xFFEFFFFFFFFFFFFEull});
    if (highest != nullptr)
        *highest = DBL_MAX;
}

int spssSetIdString(int handle, const char* id)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetIdString(id); });
}

int spssSetCompression(int handle, int compSwitch)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetCompression(compSwitch); });
}

int spssSetVarName(int handle, const char* varName, int varLength)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetVarName(varName, varLength); });
}

int spssSetVarLabel(int handle, const char* varName, const char* varLabel)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetVarLabel(varName, varLabel); });
}

int spssSetVarPrintFormat(int handle, const char* varName, int printType, int printDec, int printWid)
{
    return OnWriter(handle, [&](TSpssWriter& File) {
        // The last argument tells the writer which format is meant: true for print, false for
        // write.
        return File.SetVarFormat(varName, printType, printDec, printWid, true);
    });
}

int spssSetVarWriteFormat(int handle, const char* varName, int writeType, int writeDec, int writeWid)
{
    return OnWriter(handle, [&](TSpssWriter& File) {
        return File.SetVarFormat(varName, writeType, writeDec, writeWid, false);
    });
}

int spssSetVarMeasureLevel(int handle, const char* varName, int measureLevel)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetVarMeasureLevel(varName, measureLevel); });
}

int spssSetVarNMissingValues(int handle, const char* varName, int missingFormat,
                             double missingVal1, double missingVal2, double missingVal3)
{
    return OnWriter(handle, [&](TSpssWriter& File) {
        return File.SetVarNMissingValues(varName, missingFormat, missingVal1, missingVal2, missingVal3);
    });
}

int spssSetVarCMissingValues(int handle, const char* varName, int missingFormat,
                             const char* missingVal1, const char* missingVal2, const char* missingVal3)
{
    return OnWriter(handle, [&](TSpssWriter& File) {
        return File.SetVarCMissingValues(varName, missingFormat, missingVal1, missingVal2, missingVal3);
    });
}

int spssSetVarNValueLabel(int handle, const char* varName, double value, const char* label)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetVarNValueLabel(varName, value, label); });
}

int spssSetVarCValueLabel(int handle, const char* varName, const char* value, const char* label)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetVarCValueLabel(varName, value, label); });
}

int spssCommitHeader(int handle)
{
    return OnWriter(handle, [](TSpssWriter& File) { return File.CommitHeader(); });
}

int spssGetVarHandle(int handle, const char* varName, double* varHandle)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.GetVarHandle(varName, varHandle); });
}

int spssSetValueNumeric(int handle, double varHandle, double value)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetValueNumeric(varHandle, value); });
}

int spssSetValueChar(int handle, double varHandle, const char* value)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetValueChar(varHandle, value); });
}

int spssCommitCaseRecord(int handle)
{
    return OnWriter(handle, [](TSpssWriter& File) { return File.CommitCaseRecord(); });
}

int spssBeginCaseRun(int handle, int count)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.BeginCaseRun(count); });
}

int spssSetValueNumericRun(int handle, double varHandle, const double* values, int count)
{
    return OnWriter(handle, [&](TSpssWriter& File) { return File.SetValueNumericRun(varHandle, values, count); });
}

int spssSetValueCharRun(int handle, double varHandle, const char* const* values, const std::size_t* lengths,
                        int count)
{
    return OnWriter(handle,
                    [&](TSpssWriter& File) { return File.SetValueCharRun(varHandle, values, lengths, count); });
}

int spssCommitCaseRun(int handle)
{
    return OnWriter(handle, [](TSpssWriter& File) { return File.CommitCaseRun(); });
}

int spssConvertDate(int day, int month, int year, double* spssDate)
{
    if (spssDate == nullptr)
        return SpssInvalidArgument;
    // The month is tested before DaysInMonth is called, because || stops at the first true test.
    if (year < 1582 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return SpssInvalidDate;
    // Day 1 is 15 October 1582: 578041 - 578040 = 1, stored as 86400 seconds. 1 January 1970 gives
    // 141428 days, or 12219379200 seconds.
    const std::int64_t Days = DayNumber(day, month, year) - DayNumber(14, 10, 1582);
    // Catches the dates of 1582 up to 14 October, which pass the year test above. *spssDate is
    // left unchanged for them.
    if (Days < 1)
        return SpssInvalidDate;
    *spssDate = static_cast<double>(Days) * 86400.0;
    return SpssOk;
}

int spssCloseWrite(int handle)
{
    auto& Files = OpenFiles().Files;
    const auto Found = Files.find(handle);
    if (Found == Files.end())
        return SpssInvalidHandle;
    // The code is taken first, since Forget destroys the writer. The entry goes even when Close
    // fails, so the close cannot be tried again with this handle.
    const int Code = Found->second->Close();
    Forget(Found);
    return Code;
}

// Answers only while the file is in the table. Once it is closed or discarded the result is 0, the
// same as for an unknown handle, so an error from closing has to be fetched through CloseWrite.
int WriteSystemError(int handle)
{
    const auto& Files = OpenFiles().Files;
    const auto Found = Files.find(handle);
    return Found == Files.end() ? 0 : Found->second->SystemError();
}

int CloseWrite(int handle, int* systemError)
{
    auto& Files = OpenFiles().Files;
    const auto Found = Files.find(handle);
    if (Found == Files.end())
        return SpssInvalidHandle;
    const int Code = Found->second->Close();
    // Must be read before Forget destroys the writer. Codes other than SpssWriteFailed report 0,
    // and an unknown handle leaves *systemError unchanged.
    if (systemError != nullptr)
        *systemError = Code == SpssWriteFailed ? Found->second->SystemError() : 0;
    Forget(Found);
    return Code;
}

int DiscardWrite(int handle)
{
    auto& Files = OpenFiles().Files;
    const auto Found = Files.find(handle);
    if (Found == Files.end())
        return SpssInvalidHandle;
    // Ends the file through Discard instead of Close. It yields no code here, so any known handle
    // returns SpssOk.
    Found->second->Discard();
    Forget(Found);
    return SpssOk;
}

} // namespace platform::spssio
