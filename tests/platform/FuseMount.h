#pragma once
// A real folder of another kind, mounted through FUSE for one test and always unmounted again:
// sshfs over a local sftp-server started in a folder (no network, no ssh server), or a small FAT
// image made by mkfs.vfat and mounted by fusefat. Reason() says why it could not be mounted.
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace Testing {

class TFuseMount {
public:
    enum TKind { Sshfs, Fat };

    // Mounts a folder of Kind at Scratch/mount, with what it needs beside it in Scratch; Options
    // are sshfs's own ("-o cache=no").
    TFuseMount(TKind Kind, const std::string& Scratch, const std::string& Options = "") : MPoint(Scratch + "/mount")
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            MReason = "/dev/fuse cannot be opened";
            return;
        }
        const char* program = Kind == Sshfs ? "sshfs" : "fusefat";
        if (std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) != 0 ||
            (Kind == Sshfs && ::access(SftpServer, X_OK) != 0) ||
            (Kind == Fat && std::system("command -v mkfs.vfat >/dev/null 2>&1") != 0)) {
            MReason = std::string(program) + " is not installed (scripts/install-deps)";
            return;
        }
        ::mkdir(MPoint.c_str(), 0700);
        std::string command;
        if (Kind == Sshfs) {
            const std::string served = Scratch + "/served";
            const std::string script = Scratch + "/sftp";
            ::mkdir(served.c_str(), 0700);
            std::ofstream(script) << "#!/bin/sh\ncd '" << served << "' && exec " << SftpServer << "\n";
            ::chmod(script.c_str(), 0700);
            command = "sshfs -o ssh_command='" + script + "' " + Options + " 'x:" + served + "' '" + MPoint + "'";
        } else {
            const std::string image = Scratch + "/fat.img";
            command = "truncate -s 16M '" + image + "' && mkfs.vfat '" + image + "' >/dev/null && fusefat -o rw+ '" +
                      image + "' '" + MPoint + "' >/dev/null";
        }
        if (std::system((command + " 2>/dev/null").c_str()) != 0) {
            MReason = std::string(program) + " could not mount a folder here";
            return;
        }
        struct statfs info {};
        MMounted = true;
        if (::statfs(MPoint.c_str(), &info) != 0 || info.f_type != FuseMagic)
            MReason = std::string(program) + " mounted no FUSE folder";
    }
    ~TFuseMount()
    {
        if (MMounted &&
            std::system(("fusermount -u '" + MPoint + "' 2>/dev/null || umount -l '" + MPoint + "' 2>/dev/null").c_str()) !=
                0)
            std::system(("fusermount -uz '" + MPoint + "' 2>/dev/null").c_str());
    }
    TFuseMount(const TFuseMount&) = delete;
    TFuseMount& operator=(const TFuseMount&) = delete;

    // Empty once mounted.
    const std::string& Reason() const { return MReason; }
    const std::string& Point() const { return MPoint; }

private:
    static constexpr const char* SftpServer = "/usr/lib/openssh/sftp-server";
    static constexpr long FuseMagic = 0x65735546;
    std::string MPoint;
    std::string MReason;
    bool MMounted = false;
};

} // namespace Testing
