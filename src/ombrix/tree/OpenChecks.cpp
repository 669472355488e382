#include "ombrix/tree/OpenChecks.h"

#include <cerrno>

#include "core/Tracker.h"
#include "fileutils/File.h"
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
    // Only a name the system finds nothing at is missing: one behind a folder the user may not
    // search, or too many links, reaches the second check, which says the system's reason.
    if (FileUtils::FileExistsError(FileName) == ENOENT)
        return &CK::STUDY_NOT_FOUND;
    if (const int error = TStudy::StudyOpenError(FileName, true); error != 0) {
        if (error != EWOULDBLOCK && Reason != nullptr)
            *Reason = FileUtils::SystemErrorText(error) + ".";
        return &CK::STUDY_ALREADY_OPEN;
    }
    // Each of the other checks opens the file once more: one the system refuses now (a lock call
    // failing, the file taken meanwhile) fails as the second check does, with the file's words.
    try {
        if (!TStudy::IsStudy(FileName))
            return &CK::NOT_A_PALVORO_STUDY;
        if (!TStudy::ValidateStudyFileSize(FileName))
            return &CK::STUDY_TRUNCATED;
        if (TStudy::GetStudyStatus(FileName) == 2)
            return &CK::STUDY_CORRUPTED;
        if (!TStudy::CompatibleStudyVersion(FileName))
            return &CK::INCOMPATIBLE_STUDY_VERSION;
    } catch (const FileUtils::EFileError& error) {
        // Asked again, the second check tells another program's hold from the system's refusal.
        const int again = TStudy::StudyOpenError(FileName, true);
        if (Reason != nullptr && again != EWOULDBLOCK)
            *Reason = again != 0 ? FileUtils::SystemErrorText(again) + "." : std::string(error.what());
        return &CK::STUDY_ALREADY_OPEN;
    }
    return nullptr;
}

} // namespace Ombrix
