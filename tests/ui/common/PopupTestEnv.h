/*
 * Supplies the common ground for popup tests. SetUp points the engine's shared services at the
 * built resources and a temporary folder and starts recording opened addresses; a test then calls
 * showScreen, adds buttons or popups to the screen, and reads the records back. TearDown drops the
 * shared services so that no state reaches the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace popuptest {

// The built resources, a fresh writable folder and key-value store, the
// audio record and the opened addresses; a running screen to put popups on.
class PopupTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setSearchPaths({});
        files->setWritablePath(dir.path());
        // The handler holds this fixture's address, so TearDown has to reset it before the fixture
        // is destroyed.
        engine::UrlOpener::setHandler([this](const std::string& url) { openedUrls.push_back(url); });
        engine::AudioEngine::getInstance()->clearRecord();
    }
    void TearDown() override {
        // The base fixture goes first, while the services set up above still exist.
        testsupport::EngineTest::TearDown();
        engine::UrlOpener::resetHandler();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::ImageCache::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    static engine::Size visible() { return engine::Director::getInstance()->getVisibleSize(); }
    static engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

    // A running scene holding one plain screen layer.
    engine::Layer* showScreen() {
        engine::Scene* scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        testsupport::show(scene);
        return screen;
    }

    // A button of the screen beneath the popups, centred at (x, y); counts its taps.
    engine::MenuItemImage* addScreenButton(float x, float y, int& taps, engine::Node* parent = nullptr) {
        // The callback keeps a reference to taps, so the counter must outlive the button.
        auto* item = engine::MenuItemImage::create("popwin_ok_btn.png", "popwin_ok_on_btn.png",
                                                   [&taps](engine::Ref*) { ++taps; });
        item->setPosition(x, y);
        // Without a parent the menu goes onto screen, so showScreen must have run before.
        auto* menu = engine::Menu::create(item);
        (parent ? parent : screen)->addChild(menu);
        return item;
    }

    static std::vector<std::string> playedEffects() {
        return engine::AudioEngine::getInstance()->playedEffects();
    }
    // A missing sprite or texture gives an empty path, so a comparison fails instead of crashing
    // the test.
    static std::string pathOf(const engine::Sprite* sprite) {
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
    }
    static std::string resource(const std::string& name) { return std::string(ZQFZ_RES_DIR) + "/" + name; }

    testsupport::TempDir dir;
    // Null until showScreen runs; the fixture never deletes it.
    engine::Layer* screen = nullptr;
    std::vector<std::string> openedUrls;
};

}  // namespace popuptest
