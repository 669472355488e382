#pragma once
// The SPSS input/output calls the system-file writer makes, implemented here: they write an SPSS
// system file (.sav) byte by byte, little-endian, with bytecode compression on request. Texts are
// NUL-terminated bytes in the ANSI code page that is in force when the file is opened; the file's
// character-code and encoding records name that page.
//
// A file is built in three stages: the dictionary (spssSetVar... calls, by variable name), then
// spssCommitHeader, which writes it and closes it, then the cases (spssSetValue... on variable
// handles from spssGetVarHandle, spssCommitCaseRecord per case). The data go to a temporary file
// beside the target, created exclusively; spssCloseWrite renames it over the target, and any
// failure on the way removes it, so the target is either the whole new file or left as it was.
//
// Calls come from one thread at a time (the export runs on the main thread).
#include <cstddef>
#include <cstdint>

namespace platform::spssio {

// Result codes: 0 is success, every other value a refusal that changes nothing, except
// SpssWriteFailed (see there).
inline constexpr int SpssOk = 0;
inline constexpr int SpssInvalidHandle = 1;   // no open file has this handle
inline constexpr int SpssNoFolder = 2;        // spssOpenWrite: the target's folder does not exist
inline constexpr int SpssNoPermission = 3;    // spssOpenWrite: the folder or an existing target is not writable
inline constexpr int SpssOpenFailed = 4;      // spssOpenWrite: any other failure (the target is a folder, ...)
// A write, the case-count patch, the sync, the close or the rename failed (a full disk, a file
// size limit). The temporary file is removed at once, and every later call on the handle returns
// this code; spssCloseWrite or DiscardWrite then releases the handle.
inline constexpr int SpssWriteFailed = 5;
// A dictionary call after spssCommitHeader, a value or case call before it, a second commit, or
// spssCloseWrite before the commit (which then drops the file).
inline constexpr int SpssWrongState = 6;
inline constexpr int SpssInvalidArgument = 7;  // a null pointer, a compression switch other than 0 or 1
// Names are 1 to 64 bytes, a letter or "@" first, then letters, digits and "@#$_." (ASCII letters).
inline constexpr int SpssInvalidName = 8;
inline constexpr int SpssReservedName = 9;     // ALL AND BY EQ GE GT LE LT NE NOT OR TO WITH, any case
inline constexpr int SpssDuplicateName = 10;   // a name already defined, compared ignoring case
inline constexpr int SpssInvalidLength = 11;   // a string length outside 0 to 32767
inline constexpr int SpssUnknownVariable = 12; // no variable of this name
// Print and write formats: 1 (A) for strings with the variable's width; for numbers 5 (F), width 1
// to 40 and decimals 0 to min(16, width - 1), or 38 (EDATE, dd.mm.yyyy), width 10 to 40. Decimals
// mean nothing to A and EDATE and are ignored there.
inline constexpr int SpssInvalidFormat = 13;
inline constexpr int SpssInvalidMeasure = 14;  // a level outside 0 to 3, or 3 (scale) for a string
inline constexpr int SpssWrongType = 15;       // a numeric call on a string variable or the reverse
// Numeric: a format other than 0 to 3, -2 (range) or -3 (range and one value), a range whose low
// end is above its high end, a NaN. Strings: a count outside 0 to 3, a value longer than 8 bytes
// or than the variable.
inline constexpr int SpssInvalidMissing = 16;
inline constexpr int SpssInvalidValue = 17;    // a string longer than its variable, a NaN label value
inline constexpr int SpssInvalidDate = 18;     // no such day, or before 15 October 1582, or after 9999
inline constexpr int SpssNoVariables = 19;     // spssCommitHeader with no variable defined
inline constexpr int SpssInvalidVarHandle = 20; // not a handle spssGetVarHandle gave for this file

// Measure levels.
inline constexpr int SpssMeasureUnknown = 0;
inline constexpr int SpssMeasureNominal = 1;
inline constexpr int SpssMeasureOrdinal = 2;
inline constexpr int SpssMeasureScale = 3;

// Format types.
inline constexpr int SpssFormatA = 1;
inline constexpr int SpssFormatF = 5;
inline constexpr int SpssFormatEDate = 38;

// Creates the temporary file beside fileName; *handle is valid until spssCloseWrite or DiscardWrite.
int spssOpenWrite(const char* fileName, int* handle);
// The system-missing value (-DBL_MAX), and the values LOWEST and HIGHEST of missing-value ranges.
void spssHostSysmisVal(double* missVal);
void spssLowHighVal(double* lowest, double* highest);

// The file label: its first 64 bytes. Compression: 0 none (the default), 1 bytecode.
int spssSetIdString(int handle, const char* id);
int spssSetCompression(int handle, int compSwitch);

// varLength 0: a numeric variable (F8.2); 1 to 32767: a string of that many bytes (A of its width).
int spssSetVarName(int handle, const char* varName, int varLength);
// Labels keep their first 255 bytes; an empty label is no label.
int spssSetVarLabel(int handle, const char* varName, const char* varLabel);
int spssSetVarPrintFormat(int handle, const char* varName, int printType, int printDec, int printWid);
int spssSetVarWriteFormat(int handle, const char* varName, int writeType, int writeDec, int writeWid);
int spssSetVarMeasureLevel(int handle, const char* varName, int measureLevel);
// missingFormat 0 to 3: that many discrete values; -2: the range v1 to v2; -3: the range and v3.
int spssSetVarNMissingValues(int handle, const char* varName, int missingFormat,
                             double missingVal1, double missingVal2, double missingVal3);
// missingFormat values of at most 8 bytes each; unused texts may be null.
int spssSetVarCMissingValues(int handle, const char* varName, int missingFormat,
                             const char* missingVal1, const char* missingVal2, const char* missingVal3);
// Labels keep their first 120 bytes; a second label for the same value replaces the first.
int spssSetVarNValueLabel(int handle, const char* varName, double value, const char* label);
int spssSetVarCValueLabel(int handle, const char* varName, const char* value, const char* label);

// Writes the dictionary; no dictionary call is accepted afterwards.
int spssCommitHeader(int handle);
int spssGetVarHandle(int handle, const char* varName, double* varHandle);

// Cells of the current case, which starts as system-missing numbers and blank strings.
int spssSetValueNumeric(int handle, double varHandle, double value);
int spssSetValueChar(int handle, double varHandle, const char* value);
// Appends the current case to the file and resets it.
int spssCommitCaseRecord(int handle);

// A run of cases filled variable by variable, for writers that hold their data by column:
// spssBeginCaseRun starts count cases (1 to 65536), system-missing and blank like a new case;
// each Run call sets one variable in every case of the run, case r taking values[r]; a text of
// lengths[r] bytes need not end in a zero byte. spssCommitCaseRun appends the run's cases in
// order, as count spssCommitCaseRecord calls would. Value calls do not mix with a run.
int spssBeginCaseRun(int handle, int count);
int spssSetValueNumericRun(int handle, double varHandle, const double* values, int count);
int spssSetValueCharRun(int handle, double varHandle, const char* const* values, const std::size_t* lengths,
                        int count);
int spssCommitCaseRun(int handle);

// Seconds from 14 October 1582 to the start of the day (15 October 1582 is 86400).
int spssConvertDate(int day, int month, int year, double* spssDate);

// Ends the data, records the case count and puts the file in place of fileName. The handle is
// released whatever the result.
int spssCloseWrite(int handle);
// Drops an unfinished file: the temporary is removed, the target left as it was, the handle
// released.
int DiscardWrite(int handle);
// The system's error number of the failure behind SpssWriteFailed on an open handle (0 when none
// is known), so that the caller can name the reason: a full disk, a folder gone, a refused rename.
int WriteSystemError(int handle);
// spssCloseWrite that also gives that number of a failed close in *systemError.
int CloseWrite(int handle, int* systemError);
// spssOpenWrite that also gives, where the open of the target's folder itself failed, the
// system's error number in *folderError (0 otherwise): a folder the user may write but not read
// is no folder without write permission.
int OpenWrite(const char* fileName, int* handle, int* folderError);

} // namespace platform::spssio
