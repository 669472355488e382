#pragma once
// The system calls under TFile, in one place: reads and writes are looped until done, every
// call is counted (for measurements), and tests can make writes fail as on a full disk.
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace FileUtilsImpl {

// Each returns the number of bytes moved; fewer than asked means end of file (read) or a
// failure (write), with errno set by the failing call.
std::int64_t ReadAt(int Handle, std::int64_t Position, void* Buffer, std::int64_t n);
std::int64_t WriteAt(int Handle, std::int64_t Position, const void* Buffer, std::int64_t n);
bool Truncate(int Handle, std::int64_t Size);
// The start of the next stretch of data (Hole false) or of holes (Hole true) at or after
// Position, as lseek's SEEK_DATA and SEEK_HOLE find it; -1 when the system cannot tell.
std::int64_t SeekData(int Handle, std::int64_t Position, bool Hole);
// -1 when the size cannot be read.
std::int64_t SizeOf(int Handle);
// fstat, counted; false (errno set) when the file cannot be looked at.
bool StatOf(int Handle, struct stat& Info);
std::string SystemErrorText(int Error);

// The system's error number of the latest write or size change that failed on this thread (0 when
// none since ClearLastWriteError).
int LastWriteError();
void ClearLastWriteError();

// Counted: reads, writes, truncations, seeks and size queries of open files.
std::int64_t GetSystemCallCount();
void ResetSystemCallCount();

// For tests: after Bytes more bytes have been written, every write fails with ENOSPC;
// a negative value lifts the limit.
void SetWriteLimit(std::int64_t Bytes);

// For tests: told of every stretch of bytes that reached a file, in the order they reached it;
// an empty function stops it.
using TWriteObserver = std::function<void(int Handle, std::int64_t Position, const void* Bytes, std::int64_t n)>;
void SetWriteObserver(TWriteObserver Observer);

} // namespace FileUtilsImpl
