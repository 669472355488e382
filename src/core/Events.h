#pragma once
// Multicast notification. A handler (the sending side) lists the events attached to it and calls
// them in list order; every event lists the handlers it is attached to, so whichever side goes
// first takes itself out of the other and no side keeps a pointer to a destroyed object.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Exceptions.h"

namespace Events {

PALVORO_DECLARE_EXCEPTION(EUnrecognizedEvent);
PALVORO_DECLARE_EXCEPTION(EUnrecognizedEventHandler);

[[noreturn]] void ThrowUnrecognizedEvent();
[[noreturn]] void ThrowUnrecognizedEventHandler();

class AEvent;

class AEventHandler : public TCopyProtected {
public:
    AEventHandler() = default;
    ~AEventHandler() override = default;

    bool IsEnabled() const { return MEnabled; }
    void SetEnabled(bool Enabled) { MEnabled = Enabled; }

    virtual bool HasEvents() const = 0;
    // Takes the event out of this handler's list and this handler out of the event's.
    virtual void Detach(AEvent* Event) = 0;

protected:
    // Takes this handler out of the event's handler list.
    void RemoveFrom(AEvent* Event);
    // The same without raising: for destructors, where a missing entry only means nothing to do.
    void ForgetIn(AEvent* Event) noexcept;
    void AddTo(AEvent* Event);

private:
    bool MEnabled = true;
};

// Base of every event interface; a concrete interface adds its one callback.
class AEvent {
public:
    AEvent() = default;
    AEvent(const AEvent&) = delete;
    AEvent& operator=(const AEvent&) = delete;
    // Detaches from every handler that still lists this event.
    virtual ~AEvent();

    bool IsEnabled() const { return MEnabled; }
    void SetEnabled(bool Enabled) { MEnabled = Enabled; }

    void RemoveHandler(AEventHandler* Handler);

    std::size_t HandlerCount() const { return MHandlers.size(); }
    bool IsAttachedTo(const AEventHandler* Handler) const;

private:
    friend class AEventHandler;

    std::vector<AEventHandler*> MHandlers;
    bool MDetaching = false;
    bool MEnabled = true;
};

// The sending side for the event interface T. A concrete handler derives from it and offers the
// notification under the name of T's callback, built on Notify.
template <typename T>
class TEventMultiHandler : public AEventHandler {
    static_assert(std::is_base_of_v<AEvent, T>, "an event interface derives from AEvent");

public:
    TEventMultiHandler() = default;
    ~TEventMultiHandler() override
    {
        // Like DetachAll, but an event that no longer lists this handler is simply passed by:
        // a destructor must not raise.
        for (T* event : MEvents)
            ForgetIn(event);
        MEvents.clear();
    }

    bool HasEvents() const override { return !MEvents.empty(); }
    std::size_t EventCount() const { return MEvents.size(); }

    // Appends the event to this handler's list; an event already attached stays where it is.
    void Attach(T* Event)
    {
        if (Event == nullptr || Find(Event) != MEvents.size())
            return;
        MEvents.push_back(Event);
        AddTo(Event);
    }

    void Detach(AEvent* Event) override
    {
        const std::size_t position = Find(Event);
        if (position == MEvents.size())
            ThrowUnrecognizedEvent();
        Erase(position);
        RemoveFrom(Event);
    }

    void DetachAll()
    {
        for (T* event : MEvents)
            RemoveFrom(event);
        MEvents.clear();
    }

protected:
    // Calls Callback(event) for every enabled event, first to last. The next entry is taken
    // after the callback returns, so a callback may detach or destroy events (itself included)
    // without any event being skipped or called twice; events attached meanwhile are called too.
    template <typename F>
    void Notify(F&& Callback)
    {
        if (!IsEnabled())
            return;
        std::size_t next = 0;
        MCursors.push_back(&next);
        try {
            while (next < MEvents.size()) {
                T* event = MEvents[next++];
                if (event->IsEnabled())
                    Callback(*event);
            }
        } catch (...) {
            MCursors.pop_back();
            throw;
        }
        MCursors.pop_back();
    }

private:
    std::size_t Find(const AEvent* Event) const
    {
        std::size_t position = 0;
        while (position < MEvents.size() && static_cast<const AEvent*>(MEvents[position]) != Event)
            ++position;
        return position;
    }

    void Erase(std::size_t Position)
    {
        MEvents.erase(MEvents.begin() + static_cast<std::ptrdiff_t>(Position));
        // Keep every running notification on its next entry.
        for (std::size_t* cursor : MCursors)
            if (Position < *cursor)
                --*cursor;
    }

    std::vector<T*> MEvents;
    std::vector<std::size_t*> MCursors;
};

} // namespace Events
