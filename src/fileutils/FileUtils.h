#pragma once
// Questions about files and folders asked before acting, attributes, and the system's folders.
// Every returned file name has only a folder part, ending in "/" unless it is empty.
#include <string>

#include "core/Exceptions.h"
#include "fileutils/FileName.h"

namespace FileUtils {

PALVORO_DECLARE_EXCEPTION(EFileUtilsError);

// Access for CanOpenFile: 0 read, 1 write, anything else read and write.
// Share: 0 none, 1 read, 2 write, anything else read and write (as for TFile).
bool FileExists(const TFileName& Name);
// Why FileExists answers false: ENOENT alone where nothing is at the name (an empty name too),
// else the system's reason the name cannot be reached (EACCES where a folder on the way may not
// be searched, ELOOP behind too many links, ENOTDIR, EIO); 0 when it answers true. Only ENOENT
// says that a file does not exist.
int FileExistsError(const TFileName& Name);
bool PathExists(const TFileName& Name);
bool CanOpenFile(const TFileName& Name, int Access, int Share);
// Why CanOpenFile answers false: EWOULDBLOCK while another open file holds a lock the sharing
// asked for does not allow, else the system's error (EACCES where the user may not open it so,
// or has no write permission bit for writing; EISDIR or EINVAL for no regular file); 0 when it
// answers true.
int OpenFileError(const TFileName& Name, int Access, int Share);
// The system's words for an error number ("Permission denied").
std::string SystemErrorText(int Error);
// How a message says why a file was not opened: Error as OpenFileError gives it. Another
// program is named only where it holds the file (its lock met, EWOULDBLOCK); any other error is
// the system's own reason, "Input/output error.", and no error (the check passed, the open
// failed after) the open's own Failure.
bool HeldByAnotherProgram(int Error);
std::string OpenErrorReason(int Error, const std::string& Failure);
// A plain file (reached through links): no folder, pipe or device, which no "is it in use"
// question is about.
bool IsRegularFile(const TFileName& Name);
// Read-only means: nobody has write permission. The attribute is cleared only on a regular
// file reached by its one name, never through a link.
void ClearReadOnlyAttribute(const TFileName& Name);
bool IsFileReadOnly(const TFileName& Name);
// Hidden files have no attribute here; only the existence test remains.
void SetHiddenAttribute(const TFileName& Name);
// Removes the name (a link, not its target); true also when there was nothing to remove.
bool DeleteFile(const TFileName& Name);
TFileName GetOSTempDir();
TFileName GetProgramFolder();
// The user's data folder, made when missing; an unknown or missing home, or a folder that
// cannot be made, raises EFileUtilsError: the programs work on without it.
TFileName GetLocalAppDataFolder();
void CreateDirectory(const TFileName& Name);
bool HasParentDirectory(const TFileName& Name);
TFileName GetParentDirectory(const TFileName& Name);
[[noreturn]] void InvalidOp(const std::string& Message);

} // namespace FileUtils
