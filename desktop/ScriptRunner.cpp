#include "ScriptRunner.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "AdStandIn.h"
#include "ScriptTargets.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/ui/TextInput.h"

using engine::Director;

// Every verb the script reader accepts (InputScript.cpp), its arguments already checked.
const ScriptRunner::Entry ScriptRunner::kVerbs[] = {
    {"wait", &ScriptRunner::wait},          {"sleep", &ScriptRunner::sleep},
    {"settle", &ScriptRunner::settle},      {"tap", &ScriptRunner::tap},
    {"drag", &ScriptRunner::drag},          {"ad", &ScriptRunner::ad},
    {"type", &ScriptRunner::type},          {"key", &ScriptRunner::key},
    {"shot", &ScriptRunner::shot},          {"seeimage", &ScriptRunner::seeImage},
    {"hearmusic", &ScriptRunner::hearMusic}, {"taptext", &ScriptRunner::tapText},
    {"tapimage", &ScriptRunner::tapImage},
};

bool ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        const Entry* entry = nullptr;
        for (const Entry& e : kVerbs)
            if (c.verb == e.name) entry = &e;
        // The reader refuses unknown verbs; one it knows but nobody runs is a slip of ours.
        if (!entry) {
            std::fprintf(stderr, "line %d: the host cannot run \"%s\"\n", c.line, c.verb.c_str());
            return false;
        }
        if (!(this->*entry->run)(c)) return false;
    }
    return true;
}

void ScriptRunner::press(engine::Vec2 from, engine::Vec2 to, int moves) {
    auto* touches = Director::getInstance()->getEventDispatcher();
    const bool onAd = host_.ads().touchDown(from);
    if (!onAd) touches->touchesBegan(0, from);
    host_.step();
    for (int i = 1; i <= moves; ++i) {
        if (!onAd) touches->touchesMoved(0, from.lerp(to, static_cast<float>(i) / moves));
        host_.step();
    }
    if (!onAd) touches->touchesEnded(0, to);
    host_.step();
}

bool ScriptRunner::wait(const ScriptCommand& c) {
    host_.runFrames(c.numbers[0]);
    return true;
}

bool ScriptRunner::sleep(const ScriptCommand& c) {
    // The game stands still: no frame, no timer, no answer taken.
    std::this_thread::sleep_for(std::chrono::duration<double>(c.numbers[0]));
    return true;
}

bool ScriptRunner::settle(const ScriptCommand& c) {
    host_.settle(c.numbers[0]);
    return true;
}

bool ScriptRunner::tap(const ScriptCommand& c) {
    const engine::Vec2 at(c.numbers[0], c.numbers[1]);
    press(at, at, 0);
    return true;
}

bool ScriptRunner::drag(const ScriptCommand& c) {
    press(engine::Vec2(c.numbers[0], c.numbers[1]), engine::Vec2(c.numbers[2], c.numbers[3]), 10);
    return true;
}

bool ScriptRunner::ad(const ScriptCommand& c) {
    AdStandIn::Plan plan;
    AdStandIn::parseOutcome(c.text, plan.outcome);
    if (!c.numbers.empty()) plan.seconds = c.numbers[0];
    host_.ads().queue(plan);
    return true;
}

bool ScriptRunner::type(const ScriptCommand& c) {
    engine::TextInput::insertText(c.text);
    host_.step();
    return true;
}

bool ScriptRunner::key(const ScriptCommand& c) {
    if (c.text == "backspace") engine::TextInput::deleteBackward();
    host_.step();
    return true;
}

// `shot FILE`: the screen as it is now. A file that cannot be written fails
// the run's exit status but not the script.
bool ScriptRunner::shot(const ScriptCommand& c) {
    shotsWritten_ = host_.shoot(c.text) && shotsWritten_;
    shotsWritten_ = host_.checkShot(c.text) && shotsWritten_;
    return true;
}

bool ScriptRunner::seeImage(const ScriptCommand& c) {
    if (findVisibleImage(Director::getInstance()->getRunningScene(), c.text)) return true;
    std::fprintf(stderr, "line %d: no visible picture shows \"%s\"\n", c.line, c.text.c_str());
    return false;
}

bool ScriptRunner::hearMusic(const ScriptCommand& c) {
    auto* audio = engine::AudioEngine::getInstance();
    const std::vector<std::string> played = audio->playedMusic();
    // Without an audio device nothing plays; the request is what the game did.
    const bool playing = !audio->isDeviceOpen() || audio->isBackgroundMusicPlaying();
    if (!played.empty() && pathNames(played.back(), c.text) && playing) return true;
    std::fprintf(stderr, "line %d: the music is not \"%s\" (last started: \"%s\")\n", c.line, c.text.c_str(),
                 played.empty() ? "" : played.back().c_str());
    return false;
}

bool ScriptRunner::tapText(const ScriptCommand& c) {
    return tapCentre(findButtonWithText(Director::getInstance()->getRunningScene(), c.text), c);
}

bool ScriptRunner::tapImage(const ScriptCommand& c) {
    return tapCentre(findButtonWithImage(Director::getInstance()->getRunningScene(), c.text), c);
}

bool ScriptRunner::tapCentre(engine::Node* target, const ScriptCommand& c) {
    if (!target) {
        std::fprintf(stderr, "line %d: nothing to tap shows \"%s\"\n", c.line, c.text.c_str());
        return false;
    }
    const engine::Size size = target->getContentSize();
    const engine::Vec2 at = target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    press(at, at, 0);
    return true;
}
