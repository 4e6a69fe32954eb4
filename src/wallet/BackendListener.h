#pragma once

#include "core/ListenerSlot.h"
#include "net/PubHttpRequestUtil.h"

// The backend client's answer listener slot, held for a screen or popup.
inline ListenerSlot<PubHttpRequestUtilDelegate> backendListenerSlot(PubHttpRequestUtilDelegate* owner) {
    return ListenerSlot<PubHttpRequestUtilDelegate>(
        [] { return PubHttpRequestUtil::getInstance()->getDelegate(); },
        [](PubHttpRequestUtilDelegate* listener) {
            PubHttpRequestUtil::getInstance()->setDelegate(listener);
        },
        owner);
}
