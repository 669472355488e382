#include "ombrix/tree/OpenChecks.h"

#include <cerrno>

#include "core/Tracker.h"
#include "fileutils/FileUtils.h"
#include "palvoro/container/Study.h"
#include "translation/CommonKeys.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

const Translation::Keys::TKey* FailedOpenCheck(const FileUtils::TFileName& FileName, std::string* Reason)
{
    PALVORO_TRACE("CanOpenStudy");
    using Palvoro::TStudy;
    if (Reason != nullptr)
        Reason->clear();
    if (!FileUtils::FileExists(FileName))
        return &CK::STUDY_NOT_FOUND;
    if (const int error = TStudy::StudyOpenError(FileName, true); error != 0) {
        if (error != EWOULDBLOCK && Reason != nullptr)
            *Reason = FileUtils::SystemErrorText(error) + ".";
        return &CK::STUDY_ALREADY_OPEN;
    }
    if (!TStudy::IsStudy(FileName))
        return &CK::NOT_A_PALVORO_STUDY;
    if (!TStudy::ValidateStudyFileSize(FileName))
        return &CK::STUDY_TRUNCATED;
    if (TStudy::GetStudyStatus(FileName) == 2)
        return &CK::STUDY_CORRUPTED;
    if (!TStudy::CompatibleStudyVersion(FileName))
        return &CK::INCOMPATIBLE_STUDY_VERSION;
    return nullptr;
}

} // namespace Ombrix
