#pragma once
// What a folder of another kind than a local disk answers where it does not keep something: the
// error numbers that mean "not here" rather than "failed", in one place for every caller.

namespace platform {

// The file system does not carry out the call, or not with these flags (renameat2 on NFS, sshfs
// and FAT through FUSE; fsync where there is nothing to sync).
bool CallUnsupported(int Error);

// A lock failed because the folder keeps no locks: none at all, or a lock service that is down
// (ENOLCK). The file is then used without one.
bool LockUnsupported(int Error);

// A mode could not be set because the folder keeps none (FAT through FUSE answers ENOSYS, the
// kernel's FAT EPERM): the file is written without it, as a sync that cannot be made counts as made.
bool ModeUnsupported(int Error);

} // namespace platform
