#pragma once

#include <atomic>
#include <string>

#include "FormParams.h"

namespace devserver {

// Backend faults on demand, so the game can be played against a slow or
// broken backend: the API answers late, with HTTP 500, or with a body that is
// no JSON. Set at start (--api-delay, --api-fault) and changed while running
// through /dev/fault. A faulted request is not handled: nothing is stored.
class FaultInjection {
public:
    enum class Mode { None, Http500, Malformed };

    static bool parseMode(const std::string& text, Mode& out);
    static const char* modeName(Mode mode);

    void set(Mode mode, int delayMs) {
        mode_ = mode;
        delayMs_ = delayMs;
    }
    Mode mode() const { return mode_; }
    int delayMs() const { return delayMs_; }

    // /dev/fault?mode=none|500|malformed&delay_ms=N: each parameter given
    // replaces its setting; false with a message on a bad value. The answer
    // names the settings now in force.
    bool apply(const FormParams& params, std::string& answer);
    // Waits out the delay; true when the request is to be answered with a fault,
    // whose status and body it sets.
    bool answerFault(int& status, std::string& body, std::string& contentType) const;

    static constexpr int kMaxDelayMs = 600000;

private:
    std::atomic<Mode> mode_{Mode::None};
    std::atomic<int> delayMs_{0};
};

}  // namespace devserver
