#include "jovstat/impl/ExceptionUtils.h"

#include "core/Tracker.h"
#include "jovstat/Exceptions.h"

namespace JovstatImpl {

void InvalidFile(const std::string& Message)
{
    throw Jovstat::EInvalidFile(PALVORO_EXCEPTION_INFO(Message, "InvalidFile"));
}

void OutOfDiskSpace()
{
    throw Jovstat::EOutOfDiskSpace(PALVORO_EXCEPTION_INFO("Out of disk space.", "OutOfDiskSpace"));
}

namespace {

class TDatasetFileErrors : public FileUtils::AFileErrors {
public:
    [[noreturn]] void InvalidFile(const std::string& Message) const override { JovstatImpl::InvalidFile(Message); }
    [[noreturn]] void WriteFailed(const std::string&, const std::string&) const override { OutOfDiskSpace(); }
};

} // namespace

const FileUtils::AFileErrors& DatasetFileErrors()
{
    static const TDatasetFileErrors errors;
    return errors;
}

} // namespace JovstatImpl
