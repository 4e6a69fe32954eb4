/*
 * Keeps a fault mode and a delay that can be changed while requests are running. apply() stores
 * new settings from a request's parameters, and answerFault() reads them for a game API request,
 * waits, and fills in a bad answer if the mode asks for one. Both values are atomics, as the two
 * calls may come from different threads.
 */
#include "FaultInjection.h"

#include <chrono>
#include <thread>

#include "JsonWriter.h"

namespace devserver {

// Matches the exact lower-case names and leaves out alone when none fits.
bool FaultInjection::parseMode(const std::string& text, Mode& out) {
    if (text == "none")
        out = Mode::None;
    else if (text == "500")
        out = Mode::Http500;
    else if (text == "malformed")
        out = Mode::Malformed;
    else
        return false;
    return true;
}

const char* FaultInjection::modeName(Mode mode) {
    switch (mode) {
        case Mode::Http500:
            return "500";
        case Mode::Malformed:
            return "malformed";
        case Mode::None:
            break;
    }
    return "none";
}

// Works on local copies and stores them after both parameters have passed, so mode=500&delay_ms=-1
// changes nothing, not even the mode.
bool FaultInjection::apply(const FormParams& params, std::string& answer) {
    Mode mode = mode_;
    int delay = delayMs_;
    if (params.has("mode") && !parseMode(params.value("mode"), mode)) {
        answer = "{\"error\":\"mode must be none, 500 or malformed\"}";
        return false;
    }
    if (params.has("delay_ms")) {
        int32_t ms = 0;
        if (!FormParams::parseInt32(params.value("delay_ms"), ms) || ms < 0 || ms > kMaxDelayMs) {
            answer = "{\"error\":\"delay_ms must be 0 to 600000\"}";
            return false;
        }
        delay = ms;
    }
    set(mode, delay);
    JsonWriter body;
    body.beginObject().field("mode", modeName(mode)).field("delay_ms", delay).endObject();
    answer = body.text();
    return true;
}

bool FaultInjection::answerFault(int& status, std::string& body, std::string& contentType) const {
    const int delay = delayMs_;
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // Read after the wait, so a mode set meanwhile decides this request.
    switch (mode_.load()) {
        case Mode::Http500:
            // What a proxy in front of a crashed backend sends: a page, not the API's JSON.
            status = 500;
            body = "<html><body><h1>500 Internal Server Error</h1></body></html>\n";
            contentType = "text/html";
            return true;
        case Mode::Malformed:
            // Cut off in the middle of an answer.
            status = 200;
            body = "{\"code\":\"success\",\"data\":{\"goldcoin\":12";
            contentType = "application/json; charset=utf-8";
            return true;
        case Mode::None:
            break;
    }
    return false;
}

}  // namespace devserver
