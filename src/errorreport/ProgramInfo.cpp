/*
 * Stores the identity texts behind a pointer, so that users of the header do not depend on the
 * fields. Each object owns one TProgramInfoImpl for its whole life, and the setters and getters
 * pass straight through to it.
 */
#include "errorreport/ProgramInfo.h"

namespace Vorlix {

class TProgramInfoImpl {
public:
    // A new text needs a member here and its accessors below; both copy operations pick it up by
    // themselves, as they copy the whole object.
    Unicode::TUnicode CompanyName;
    Unicode::TUnicode ProgramName;
    Unicode::TUnicode ProgramTitle;
    Unicode::TUnicode BuildDate;
    Unicode::TUnicode Email;
    Unicode::TUnicode Language;
    Unicode::TUnicode ReportURL;
};

TProgramInfo::TProgramInfo() : MImpl(std::make_unique<TProgramInfoImpl>()) {}
// Copies the fields, not the pointer, so changing one object never shows in another. With copying
// declared there is no implicit move, and MImpl stays non-null.
TProgramInfo::TProgramInfo(const TProgramInfo& Other) : MImpl(std::make_unique<TProgramInfoImpl>(*Other.MImpl)) {}

TProgramInfo& TProgramInfo::operator=(const TProgramInfo& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

// Must stand after TProgramInfoImpl, whose complete type unique_ptr needs for the deletion.
TProgramInfo::~TProgramInfo() = default;

void TProgramInfo::SetCompanyName(const Unicode::TUnicode& Value) { MImpl->CompanyName = Value; }
void TProgramInfo::SetProgramName(const Unicode::TUnicode& Value) { MImpl->ProgramName = Value; }
void TProgramInfo::SetProgramTitle(const Unicode::TUnicode& Value) { MImpl->ProgramTitle = Value; }
void TProgramInfo::SetBuildDate(const Unicode::TUnicode& Value) { MImpl->BuildDate = Value; }
void TProgramInfo::SetEmail(const Unicode::TUnicode& Value) { MImpl->Email = Value; }
void TProgramInfo::SetReportURL(const Unicode::TUnicode& Value) { MImpl->ReportURL = Value; }

Unicode::TUnicode TProgramInfo::GetCompanyName() const { return MImpl->CompanyName; }
Unicode::TUnicode TProgramInfo::GetProgramTitle() const { return MImpl->ProgramTitle; }
Unicode::TUnicode TProgramInfo::GetBuildDate() const { return MImpl->BuildDate; }
Unicode::TUnicode TProgramInfo::GetEmail() const { return MImpl->Email; }
Unicode::TUnicode TProgramInfo::GetLanguage() const { return MImpl->Language; }
Unicode::TUnicode TProgramInfo::GetReportURL() const { return MImpl->ReportURL; }

} // namespace Vorlix
