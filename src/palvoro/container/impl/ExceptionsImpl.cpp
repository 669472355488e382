#include "palvoro/container/impl/ExceptionsImpl.h"

#include "palvoro/container/Exceptions.h"

namespace PalvoroImpl {

void InvalidFile(const std::string& Message)
{
    throw Palvoro::EInvalidFile(PALVORO_EXCEPTION_INFO(Message, "InvalidFile"));
}

} // namespace PalvoroImpl
