/*
 * Checks two small helpers for objects that come and go. ListenerSlot puts its owner into a
 * service's single listener pointer and later clears the pointer only if it still names that
 * owner. InFlightGuard lets one operation run at a time and refuses all further ones once it is
 * closing.
 */
#include <gtest/gtest.h>

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"

namespace {

struct Listener {
    int id = 0;
};

struct Service {
    Listener* listener = nullptr;
};

// The slot's two functions hold the service by reference, so the service must outlive the slot.
// The tests declare it first, and it is therefore destroyed last.
ListenerSlot<Listener> slotOf(Service& service, Listener* owner) {
    return {[&service] { return service.listener; }, [&service](Listener* l) { service.listener = l; },
            owner};
}

}  // namespace

TEST(ListenerSlot, ReleaseClearsOnlyWhileTheOwnerStillHoldsTheSlot) {
    Service service;
    Listener below{1}, above{2};
    auto lower = slotOf(service, &below);
    auto upper = slotOf(service, &above);

    lower.claim();
    EXPECT_EQ(service.listener, &below);
    // A screen pushed over it registers; the lower one leaving must not unhook it.
    upper.claim();
    lower.release();
    EXPECT_EQ(service.listener, &above);
    EXPECT_FALSE(lower.isHeld());

    upper.release();
    EXPECT_EQ(service.listener, nullptr);
}

TEST(ListenerSlot, GoingAwayWithdrawsTheOwner) {
    Service service;
    Listener owner;
    {
        auto slot = slotOf(service, &owner);
        slot.claim();
        EXPECT_TRUE(slot.isHeld());
    }
    // Nothing called release: the slot's destructor withdrew the owner at the end of the block.
    EXPECT_EQ(service.listener, nullptr);
}

TEST(InFlightGuard, RefusesWhileBusyAndForGoodOnceClosing) {
    InFlightGuard guard;
    EXPECT_TRUE(guard.begin());
    EXPECT_FALSE(guard.begin());
    guard.finish();
    EXPECT_TRUE(guard.begin());
    guard.finish();
    guard.closing();
    EXPECT_FALSE(guard.begin());
    // Finishing ends the busy state but does not undo closing.
    guard.finish();
    EXPECT_FALSE(guard.begin());
}
