#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/base/Director.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "support/EngineHarness.h"

using engine::Color3B;
using engine::RichText;
using engine::Size;
using engine::Vec2;

namespace {

class RichTextTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The handler is global and captures this fixture, so TearDown has to reset it before the
        // fixture is destroyed.
        engine::UrlOpener::setHandler([this](const std::string& url) { opened.push_back(url); });
        // A popup that swallows every touch, with the rich text inside it.
        popup = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++swallowed;
            return true;
        };
        // The listener is tied to the popup, and the text is its child, so the text is offered a
        // touch first and the popup gets what the text declines.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, popup);
        text = RichText::create();
        text->setFixedSize(Size(500, 300));
        text->setVerticalSpace(10);
        const Color3B brown(154, 94, 0);
        text->pushText("请您充分阅读并理解", brown, 34);
        text->pushLink("《用户协议》", "http://127.0.0.1:8093/zqfz_agreement.html", brown, 34);
        text->pushText("、", brown, 34);
        text->pushLink("《隐私政策》", "http://127.0.0.1:8093/zqfz_secret.html", brown, 34);
        text->setPosition(384, 800);
        popup->addChild(text);
        auto* scene = engine::Scene::create();
        scene->addChild(popup);
        testsupport::show(scene);
    }
    void TearDown() override {
        engine::UrlOpener::resetHandler();
        EngineTest::TearDown();
    }

    // Finds a touchable point without knowing the layout, by testing the box on a grid of 4 points
    // and returning the first hit in world coordinates. If the link isn't found it returns (-1,
    // -1), so callers check that x is not negative before they tap.
    Vec2 worldOfLink(const std::string& url) {
        // Scan the box for a point that hits the link.
        const Size s = text->getContentSize();
        for (float y = 0; y < s.height; y += 4)
            for (float x = 0; x < s.width; x += 4) {
                const Vec2 w = text->convertToWorldSpace(Vec2(x, y));
                if (text->getLinkAt(w) == url) return w;
            }
        return Vec2(-1, -1);
    }

    engine::LayerColor* popup = nullptr;
    RichText* text = nullptr;
    std::vector<std::string> opened;
    int swallowed = 0;
};

TEST_F(RichTextTest, RunsWrapInsideTheFixedBox) {
    EXPECT_EQ(text->getContentSize(), Size(500, 300));
    // About 14 full-width characters of 34 points fit in 500, so the 22 characters need a second
    // line.
    EXPECT_EQ(text->getLineCount(), 2);  // 9 + 6 + 1 + 6 characters of 34 points in 500
}

// Punctuation at the start of a run does not begin a line either: the end of
// the run before it comes down with it, still a link.
TEST_F(RichTextTest, PunctuationCarriesTheEndOfTheRunBeforeItDown) {
    const Color3B brown(154, 94, 0);
    const std::string url = "http://127.0.0.1:8093/zqfz_agreement.html";
    auto* carried = RichText::create();
    carried->setFixedSize(Size(12 * 34 + 10, 0));  // twelve characters of 34 points a line
    carried->pushText("一二三四五六", brown, 34);
    carried->pushLink("《用户协议》", url, brown, 34);
    carried->pushText("，请阅读", brown, 34);
    popup->addChild(carried);
    ASSERT_EQ(carried->getLineCount(), 2);
    std::map<float, std::vector<std::pair<float, std::string>>> rows;  // by height: x and text
    for (engine::Node* child : carried->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            rows[-label->getPositionY()].emplace_back(label->getPositionX(), label->getString());
    ASSERT_EQ(rows.size(), 2u);
    auto second = rows.rbegin()->second;
    std::sort(second.begin(), second.end());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], std::make_pair(0.0f, std::string("议》")));
    EXPECT_EQ(second[1].second, "，请阅读");
    EXPECT_EQ(carried->getLinkAt(carried->convertToWorldSpace(engine::Vec2(10, 10))), url);
}

TEST_F(RichTextTest, TappingALinkOpensItsAddressBeforeThePopupSwallows) {
    const Vec2 p = worldOfLink("http://127.0.0.1:8093/zqfz_secret.html");
    ASSERT_GE(p.x, 0);
    testsupport::tap(p.x, p.y);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1:8093/zqfz_secret.html"}));
    EXPECT_EQ(swallowed, 0);

    // Plain text is no link: the popup gets the touch.
    testsupport::tap(text->convertToWorldSpace(Vec2(10, 290)).x, text->convertToWorldSpace(Vec2(10, 290)).y);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(swallowed, 1);
}

TEST_F(RichTextTest, ALinkOpensOnlyWhenTheTouchEndsOnIt) {
    const Vec2 p = worldOfLink("http://127.0.0.1:8093/zqfz_agreement.html");
    ASSERT_GE(p.x, 0);
    testsupport::touchDown(p.x, p.y);
    // The touch starts on the link but ends 200 points below it, so nothing may open.
    testsupport::touchUp(p.x, p.y - 200);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
