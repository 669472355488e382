/*
 * Checks the two-sided link between event handlers and the events attached to them: a handler
 * lists its events, an event lists its handlers, and each side must let go when the other is
 * destroyed. A TNamedHandler turns a call of Named into one callback per enabled event, and a
 * TLogEvent writes its name and the sender to a log shared within the test. The order and content
 * of that log, along with EventCount and HandlerCount, show what happened.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Events.h"

namespace {

class ANamedEvent : public Events::AEvent {
public:
    virtual void Named(int Sender) = 0;
};

class TNamedHandler : public Events::TEventMultiHandler<ANamedEvent> {
public:
    void Named(int Sender)
    {
        Notify([&](ANamedEvent& Event) { Event.Named(Sender); });
    }
};

// Records its name in a shared log; may run an action inside its callback.
class TLogEvent : public ANamedEvent {
public:
    TLogEvent(std::string Name, std::vector<std::string>& Log) : MName(std::move(Name)), MLog(Log) {}
    void Named(int Sender) override
    {
        // The entry is written before OnCall runs, because OnCall may destroy this very object.
        MLog.push_back(MName + ":" + std::to_string(Sender));
        if (OnCall)
            OnCall();
    }
    std::function<void()> OnCall;

private:
    std::string MName;
    // Held by reference, so the log must outlive the event; the tests declare it first.
    std::vector<std::string>& MLog;
};

using Log = std::vector<std::string>;

} // namespace

TEST(Events, EmptyHandlerNotifiesNobody)
{
    TNamedHandler handler;
    EXPECT_TRUE(handler.IsEnabled());
    EXPECT_FALSE(handler.HasEvents());
    handler.Named(1);
}

TEST(Events, NotifiesEnabledEventsInListOrder)
{
    Log log;
    TLogEvent a("a", log), b("b", log), c("c", log);
    TNamedHandler handler;
    handler.Attach(&a);
    handler.Attach(&b);
    handler.Attach(&c);
    handler.Attach(&a); // already attached: stays first, listed once
    EXPECT_EQ(handler.EventCount(), 3u);
    EXPECT_EQ(a.HandlerCount(), 1u);

    // A disabled event keeps its place in the list and is only skipped, whereas a disabled handler
    // calls nobody.
    b.SetEnabled(false);
    handler.Named(7);
    EXPECT_EQ(log, (Log{"a:7", "c:7"}));

    log.clear();
    handler.SetEnabled(false);
    handler.Named(8);
    EXPECT_TRUE(log.empty());
}

TEST(Events, DetachTwiceRaisesUnrecognizedEvent)
{
    Log log;
    TLogEvent a("a", log), b("b", log);
    TNamedHandler handler;
    handler.Attach(&a);
    handler.Attach(&b);
    handler.Detach(&a);
    EXPECT_FALSE(a.IsAttachedTo(&handler));
    EXPECT_EQ(handler.EventCount(), 1u);
    try {
        handler.Detach(&a);
        FAIL() << "no exception";
    } catch (const Events::EUnrecognizedEvent& error) {
        EXPECT_STREQ(error.what(), "Unrecognized event");
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "Events::EUnrecognizedEvent");
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "ThrowUnrecognizedEvent");
    }
    // The failed Detach must leave the other event listed.
    EXPECT_EQ(handler.EventCount(), 1u);
}

TEST(Events, RemovingAnUnlistedHandlerRaises)
{
    Log log;
    TLogEvent a("a", log);
    TNamedHandler handler;
    handler.Attach(&a);
    // This cuts only the event's side of the link. The second call then finds no such handler and
    // raises.
    a.RemoveHandler(&handler);
    try {
        a.RemoveHandler(&handler);
        FAIL() << "no exception";
    } catch (const Events::EUnrecognizedEventHandler& error) {
        EXPECT_STREQ(error.what(), "Unrecognized event handler");
    }
    // The handler still lists the event, whose side is gone: DetachAll raises and keeps its list.
    EXPECT_THROW(handler.DetachAll(), Events::EUnrecognizedEventHandler);
    EXPECT_TRUE(handler.HasEvents());
    // Detach takes the event out of the handler's list before it raises.
    EXPECT_THROW(handler.Detach(&a), Events::EUnrecognizedEventHandler);
    EXPECT_FALSE(handler.HasEvents());
}

TEST(Events, DestroyingAHandlerEmptiesItsEventsLists)
{
    Log log;
    TLogEvent a("a", log), b("b", log);
    {
        TNamedHandler first, second;
        first.Attach(&a);
        first.Attach(&b);
        second.Attach(&a);
        EXPECT_EQ(a.HandlerCount(), 2u);
        {
            TNamedHandler gone;
            gone.Attach(&a);
        }
        // Destroying gone removes its own entry alone; the links to first and second remain.
        EXPECT_EQ(a.HandlerCount(), 2u);
    }
    EXPECT_EQ(a.HandlerCount(), 0u);
    EXPECT_EQ(b.HandlerCount(), 0u);
}

TEST(Events, DestroyingAnEventTakesItOutOfEveryHandler)
{
    Log log;
    TNamedHandler first, second;
    TLogEvent kept("kept", log);
    {
        TLogEvent gone("gone", log);
        first.Attach(&gone);
        first.Attach(&kept);
        second.Attach(&gone);
    }
    EXPECT_EQ(first.EventCount(), 1u);
    EXPECT_FALSE(second.HasEvents());
    first.Named(1);
    second.Named(2);
    EXPECT_EQ(log, (Log{"kept:1"}));
}

TEST(Events, HandlerDestroyedAfterEventsUnlinkedByHandMakesNoFuss)
{
    Log log;
    auto event = std::make_unique<TLogEvent>("a", log);
    {
        TNamedHandler handler;
        handler.Attach(event.get());
        // The link is now one-sided. Destructors let no exception out by default, so one raised
        // there would end the program.
        event->RemoveHandler(&handler);
    } // the destructor must not raise for the one-sided entry
    EXPECT_EQ(event->HandlerCount(), 0u);
}

TEST(Events, CallbacksMayDetachOrDestroyEvents)
{
    Log log;
    TNamedHandler handler;
    TLogEvent a("a", log), c("c", log), d("d", log);
    // Owned by pointer so that its callback can destroy it while the handler is still going
    // through its list.
    auto b = std::make_unique<TLogEvent>("b", log);
    handler.Attach(&a);
    handler.Attach(b.get());
    handler.Attach(&c);
    handler.Attach(&d);
    // a detaches itself, b destroys itself: neither c nor d is skipped, nobody is called twice.
    a.OnCall = [&] { handler.Detach(&a); };
    b->OnCall = [&] { b.reset(); };
    handler.Named(1);
    EXPECT_EQ(log, (Log{"a:1", "b:1", "c:1", "d:1"}));
    EXPECT_EQ(handler.EventCount(), 2u);

    // Detaching a later event inside a callback keeps it from being called.
    log.clear();
    c.OnCall = [&] { handler.Detach(&d); };
    handler.Named(2);
    // a and b left during the first round, so c is the first to be called, and d is detached
    // before its turn.
    EXPECT_EQ(log, (Log{"c:2"}));
}
