/*
 * Turns damage and refused writes met by the shared block-file code into the model's own
 * exceptions, through one stateless object handed out by reference.
 */
#include "palvoro/container/impl/ExceptionsImpl.h"

#include "palvoro/container/Exceptions.h"

namespace PalvoroImpl {

void InvalidFile(const std::string& Message)
{
    throw Palvoro::EInvalidFile(PALVORO_EXCEPTION_INFO(Message, "InvalidFile"));
}

namespace {

class TStudyFileErrors : public FileUtils::AFileErrors {
public:
    // The qualified name matters: unqualified, this member would call itself without end.
    [[noreturn]] void InvalidFile(const std::string& Message) const override { PalvoroImpl::InvalidFile(Message); }
    [[noreturn]] void WriteFailed(const std::string& Message, const std::string& Function) const override
    {
        throw Palvoro::EOutOfDiskSpace(PALVORO_EXCEPTION_INFO(Message, Function));
    }
};

} // namespace

const FileUtils::AFileErrors& StudyFileErrors()
{
    static const TStudyFileErrors errors;
    return errors;
}

} // namespace PalvoroImpl
