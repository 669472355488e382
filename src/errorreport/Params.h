#pragma once
// The error-report parameters: everything the program hands to the error reporter, shared by
// the program that writes the parameter file and the reporter that reads it.
#include <memory>

#include "core/Unicode.h"

namespace Vorlix {

class TParamsImpl;

class TParams {
public:
    TParams();
    TParams(const TParams& Other);
    TParams& operator=(const TParams& Other);
    ~TParams();

    void SetTrace(const Unicode::TUnicode& Value);
    void SetMessage(const Unicode::TUnicode& Value);
    void SetCompanyName(const Unicode::TUnicode& Value);
    void SetProgramName(const Unicode::TUnicode& Value);
    void SetBuildDate(const Unicode::TUnicode& Value);
    void SetEmail(const Unicode::TUnicode& Value);
    void SetLanguage(const Unicode::TUnicode& Value);
    void SetReportURL(const Unicode::TUnicode& Value);
    void SetOS(const Unicode::TUnicode& Value);
    void SetOSVer(const Unicode::TUnicode& Value);
    void SetOSLanguage(const Unicode::TUnicode& Value);
    void SetMemStatusBefore(const Unicode::TUnicode& Value);
    // Filled by the reporter when it runs; the program leaves it empty.
    void SetMemStatusAfter(const Unicode::TUnicode& Value);

    Unicode::TUnicode GetTrace() const;
    Unicode::TUnicode GetMessage() const;
    Unicode::TUnicode GetCompanyName() const;
    Unicode::TUnicode GetProgramName() const;
    Unicode::TUnicode GetBuildDate() const;
    Unicode::TUnicode GetEmail() const;
    Unicode::TUnicode GetLanguage() const;
    Unicode::TUnicode GetReportURL() const;
    Unicode::TUnicode GetOS() const;
    Unicode::TUnicode GetOSVer() const;
    Unicode::TUnicode GetOSLanguage() const;
    Unicode::TUnicode GetMemStatusBefore() const;
    Unicode::TUnicode GetMemStatusAfter() const;

private:
    std::unique_ptr<TParamsImpl> MImpl;
};

} // namespace Vorlix
