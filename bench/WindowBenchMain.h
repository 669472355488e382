#pragma once
// The main of a benchmark of the browser's windows: offscreen, with throw-away settings folders
// in Folder, and the language databases of the build.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "translation/LanguageLoader.h"

namespace BenchSupport {

// Folder is removed at the end.
inline int RunWindowBenchmarks(int argc, char** argv, const std::string& Folder)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const std::string folder = Folder + "/" + name;
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        setenv(name, folder.c_str(), 1);
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        if (!Translation::LoadLanguageDBs()) {
            status = 1;
        } else {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
    return status;
}

} // namespace BenchSupport
