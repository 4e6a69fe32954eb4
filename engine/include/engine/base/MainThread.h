#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// The thread that runs frames: the last to call markMainThread() (the
// director does it when it starts or resumes, the host's start, tests at
// set-up). Until then no thread is main, and everything handed over waits
// in the queue for the first frame.
void markMainThread();
bool isMainThread();

// On the main thread fn runs at once; from any other thread (and from every
// thread before one is marked) it is queued and runs at the start of the
// next frame.
void runOnMainThread(std::function<void()> fn);

// Runs what was queued before the call (functions queued while draining wait
// for the next frame). Returns how many ran. Called by the frame.
size_t drainMainThreadQueue();

}  // namespace engine
