#pragma once
// The program's identity as an error report shows it: who made it, what it is, where to send
// the report. Filled by the program, read by the report.
#include <memory>

#include "core/Unicode.h"

namespace Vorlix {

class TProgramInfoImpl;

class TProgramInfo {
public:
    TProgramInfo();
    TProgramInfo(const TProgramInfo& Other);
    TProgramInfo& operator=(const TProgramInfo& Other);
    ~TProgramInfo();

    void SetCompanyName(const Unicode::TUnicode& Value);
    void SetProgramName(const Unicode::TUnicode& Value);
    void SetProgramTitle(const Unicode::TUnicode& Value);
    void SetBuildDate(const Unicode::TUnicode& Value);
    void SetEmail(const Unicode::TUnicode& Value);
    void SetReportURL(const Unicode::TUnicode& Value);

    // The bare program name is kept but never read: reports name the program with its version
    // (the title). Language has no setter, so reports always carry an empty one and the
    // reporter uses its own default texts.
    Unicode::TUnicode GetCompanyName() const;
    Unicode::TUnicode GetProgramTitle() const;
    Unicode::TUnicode GetBuildDate() const;
    Unicode::TUnicode GetEmail() const;
    Unicode::TUnicode GetLanguage() const;
    Unicode::TUnicode GetReportURL() const;

private:
    std::unique_ptr<TProgramInfoImpl> MImpl;
};

} // namespace Vorlix
