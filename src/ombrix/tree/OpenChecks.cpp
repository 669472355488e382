#include "ombrix/tree/OpenChecks.h"

#include "core/Tracker.h"
#include "fileutils/FileUtils.h"
#include "palvoro/container/Study.h"
#include "translation/CommonKeys.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

const Translation::Keys::TKey* FailedOpenCheck(const FileUtils::TFileName& FileName)
{
    PALVORO_TRACE("CanOpenStudy");
    using Palvoro::TStudy;
    if (!FileUtils::FileExists(FileName))
        return &CK::STUDY_NOT_FOUND;
    if (TStudy::IsStudyOpen(FileName, true))
        return &CK::STUDY_ALREADY_OPEN;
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
