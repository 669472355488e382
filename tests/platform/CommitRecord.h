#pragma once
// Records of a commit as the program writes them, for tests that plant them: hostile names, files
// that changed since, content that is no record.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/platform/ChildProcess.h"

namespace Testing {

struct TRecordedFile {
    std::string Kind; // "P" a new file, "D" an older file dropped
    std::string Target;
    std::string Temp;
    bool Older = true;
    // The file whose identity, size and times the entry holds (lstat).
    std::string StatOf;
};

inline std::string CommitRecordText(const std::vector<TRecordedFile>& Files)
{
    std::string text = std::string("palvoro-commit 1") + '\0';
    auto add = [&](const std::string& Field) { text += Field + '\0'; };
    for (const TRecordedFile& file : Files) {
        struct stat info {};
        ::lstat(file.StatOf.c_str(), &info);
        add(file.Kind);
        add(file.Target);
        add(file.Temp);
        add(file.Older ? "1" : "0");
        for (const unsigned long long number :
             {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
              static_cast<unsigned long long>(info.st_size), static_cast<unsigned long long>(info.st_mtim.tv_sec),
              static_cast<unsigned long long>(info.st_mtim.tv_nsec),
              static_cast<unsigned long long>(info.st_ctim.tv_sec),
              static_cast<unsigned long long>(info.st_ctim.tv_nsec)})
            add(std::to_string(number));
    }
    return text;
}

} // namespace Testing
