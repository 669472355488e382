#include "core/Events.h"

#include <algorithm>

namespace Events {

void ThrowUnrecognizedEvent()
{
    throw EUnrecognizedEvent(PALVORO_EXCEPTION_INFO("Unrecognized event", "ThrowUnrecognizedEvent"));
}

void ThrowUnrecognizedEventHandler()
{
    throw EUnrecognizedEventHandler(
        PALVORO_EXCEPTION_INFO("Unrecognized event handler", "ThrowUnrecognizedEventHandler"));
}

void AEventHandler::RemoveFrom(AEvent* Event)
{
    Event->RemoveHandler(this);
}

void AEventHandler::ForgetIn(AEvent* Event) noexcept
{
    auto& handlers = Event->MHandlers;
    const auto it = std::find(handlers.begin(), handlers.end(), this);
    if (it != handlers.end())
        handlers.erase(it);
}

void AEventHandler::AddTo(AEvent* Event)
{
    Event->MHandlers.push_back(this);
}

AEvent::~AEvent()
{
    // Each handler's Detach calls back into RemoveHandler, which the flag makes a no-operation,
    // so the list is not changed while it is walked.
    MDetaching = true;
    for (AEventHandler* handler : MHandlers) {
        try {
            handler->Detach(this);
        } catch (...) {
            // A handler that no longer lists this event holds nothing to take out.
        }
    }
    MHandlers.clear();
}

void AEvent::RemoveHandler(AEventHandler* Handler)
{
    if (MDetaching)
        return;
    const auto it = std::find(MHandlers.begin(), MHandlers.end(), Handler);
    if (it == MHandlers.end())
        ThrowUnrecognizedEventHandler();
    MHandlers.erase(it);
}

bool AEvent::IsAttachedTo(const AEventHandler* Handler) const
{
    return std::find(MHandlers.begin(), MHandlers.end(), Handler) != MHandlers.end();
}

} // namespace Events
