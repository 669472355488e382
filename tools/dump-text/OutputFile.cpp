#include "dump-text/OutputFile.h"

#include <cstdio>
#include <fstream>

namespace DumpText {

void WriteFileBeside(const std::string& FileName, std::string_view Bytes)
{
    const std::string temporary = FileName + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw EWriteError(FileName + ": cannot be written");
        }
    }
    if (std::rename(temporary.c_str(), FileName.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw EWriteError(FileName + ": cannot be written");
    }
}

} // namespace DumpText
