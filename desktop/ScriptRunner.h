#pragma once

#include <string>
#include <vector>

#include "InputScript.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}
class AdStandIn;

// What the script's verbs drive: the headless host's frames, screenshots and
// its advertising stand-in.
class ScriptHost {
public:
    // One frame of 1/60 s, the advertising stand-in's turn before it.
    virtual void step() = 0;
    virtual void runFrames(double seconds) = 0;
    // Frames at the wall clock's pace until no request is in flight, at most `seconds`.
    virtual void settle(double seconds) = 0;
    // A PNG of the screen as it is now; false (said on stderr) when it cannot be written.
    virtual bool shoot(const std::string& path) = 0;
    // The screen check after a `shot` (--layout-check); false when its report cannot be written.
    virtual bool checkShot(const std::string& /*path*/) { return true; }
    virtual AdStandIn& ads() = 0;

protected:
    ~ScriptHost() = default;
};

// Runs a parsed input script, one verb after another (desktop/README.md
// lists them).
class ScriptRunner {
public:
    explicit ScriptRunner(ScriptHost& host) : host_(host) {}
    // False when a check failed and stopped the script there (said on stderr).
    bool run(const std::vector<ScriptCommand>& commands);
    // Whether every `shot` was written; a failed one does not stop the script.
    bool shotsWritten() const { return shotsWritten_; }

private:
    // False stops the run.
    using Verb = bool (ScriptRunner::*)(const ScriptCommand&);
    struct Entry {
        const char* name;
        Verb run;
    };
    static const Entry kVerbs[];

    bool wait(const ScriptCommand& c);
    bool sleep(const ScriptCommand& c);
    bool settle(const ScriptCommand& c);
    bool tap(const ScriptCommand& c);
    bool drag(const ScriptCommand& c);
    bool ad(const ScriptCommand& c);
    bool type(const ScriptCommand& c);
    bool key(const ScriptCommand& c);
    bool shot(const ScriptCommand& c);
    bool seeImage(const ScriptCommand& c);
    bool hearMusic(const ScriptCommand& c);
    bool tapText(const ScriptCommand& c);
    bool tapImage(const ScriptCommand& c);

    // Down at `from`, a frame, `moves` steps towards `to` of a frame each,
    // up at `to`, a frame. A press that lands on a video playing over the
    // game goes to the video; the game hears nothing of it.
    void press(engine::Vec2 from, engine::Vec2 to, int moves);
    // A tap at the centre of `target`; false (said on stderr) when there is none.
    bool tapCentre(engine::Node* target, const ScriptCommand& c);

    ScriptHost& host_;
    bool shotsWritten_ = true;
};
