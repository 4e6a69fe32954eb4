/*
 * Checks how sprites and the image cache turn picture files into textures and sizes. The tests
 * write small one-colour pictures into a scratch folder, load them by name or path, and tell them
 * apart by pixel width and colour. Sizes are compared in points, which are pixels divided by the
 * content scale factor. Changing the texture by hand resizes the sprite, whereas an animation
 * frame does not.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/base/Director.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "support/EngineHarness.h"
#include "support/Pixels.h"
#include "support/ScratchResources.h"

using engine::Color4B;
using engine::ImageCache;
using engine::Size;
using engine::Sprite;

namespace {

class SpriteTest : public testsupport::EngineTest {
protected:
    // A fixture member, so each test has its own instance and the pictures can share short names.
    testsupport::ScratchResources res;
    float scale() const { return engine::Director::getInstance()->getContentScaleFactor(); }
};

TEST_F(SpriteTest, SizeInPointsIsPixelsOverContentScale) {
    res.image("box.png", 100, 60, Color4B(255, 0, 0, 255));
    Sprite* s = Sprite::create("box.png");
    ASSERT_NE(s, nullptr);
    // At a scale of 2, for instance, the 100 pixels would be 50 points.
    EXPECT_FLOAT_EQ(s->getContentSize().width, 100 / scale());
    EXPECT_FLOAT_EQ(s->getContentSize().height, 60 / scale());
    EXPECT_EQ(s->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE);
}

TEST_F(SpriteTest, MissingOrUndecodableFilesGiveNull) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loop reads it. The file exists but cannot be decoded, unlike the other cases.
    std::ofstream(res.root() + "broken.png") << "not a picture";
    struct Case {
        const char* file;
    };
    for (const Case& c : {Case{"nothere.png"}, Case{"broken.png"}, Case{""}, Case{"/no/such/dir/x.png"}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Sprite::create(c.file), nullptr);
        EXPECT_EQ(ImageCache::getInstance()->addImage(c.file), nullptr);
    }
}

TEST_F(SpriteTest, LoadsByAbsolutePath) {
    const std::string path = res.image("dl/head.png", 40, 40, Color4B(0, 0, 255, 255));
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture()->getPixel(5, 5), Color4B(0, 0, 255, 255));
}

TEST_F(SpriteTest, SetTextureInPlaceTakesTheNewImagesSize) {
    res.image("a.png", 100, 100, Color4B(255, 0, 0, 255));
    res.image("b.png", 50, 20, Color4B(0, 255, 0, 255));
    Sprite* s = Sprite::create("a.png");
    EXPECT_TRUE(s->setTexture("b.png"));
    EXPECT_FLOAT_EQ(s->getContentSize().width, 50 / scale());
    EXPECT_FLOAT_EQ(s->getContentSize().height, 20 / scale());
    // A failed change does not keep the old picture: the sprite is left with no texture at all.
    EXPECT_FALSE(s->setTexture("missing.png"));
    EXPECT_EQ(s->getTexture(), nullptr);
}

TEST_F(SpriteTest, ImageCacheSeesAReplacedFile) {
    res.image("pic.png", 10, 10, Color4B(255, 0, 0, 255));
    engine::Texture* first = ImageCache::getInstance()->addImage("pic.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ImageCache::getInstance()->addImage("pic.png"), first);  // cached while unchanged

    // A download replaces the file with another picture of another size.
    res.image("pic.png", 12, 10, Color4B(0, 255, 0, 255));
    // No eviction is needed here, because the cache has to notice the replaced file by itself.
    engine::Texture* second = ImageCache::getInstance()->addImage("pic.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPixelsWide(), 12);
    EXPECT_EQ(second->getPixel(1, 1), Color4B(0, 255, 0, 255));

    // Same size, new content: eviction makes it load again.
    res.image("pic.png", 12, 10, Color4B(0, 0, 255, 255));
    ImageCache::getInstance()->removeImageForFile("pic.png");
    // Both pictures are 12 by 10, so only the colour can tell the new one from the old.
    EXPECT_EQ(ImageCache::getInstance()->addImage("pic.png")->getPixel(1, 1), Color4B(0, 0, 255, 255));
}

TEST_F(SpriteTest, AnimationFramesShowAtTheSizeOfTheFirst) {
    res.image("hand_1.png", 40, 40, Color4B(255, 0, 0, 255));
    res.image("hand_2.png", 80, 20, Color4B(0, 255, 0, 255));
    auto* scene = engine::Scene::create();
    Sprite* hand = Sprite::create("hand_1.png");
    scene->addChild(hand);
    testsupport::show(scene);
    // Taken before the action runs, so it is the size given by hand_1.png.
    const Size first = hand->getContentSize();
    hand->runAction(engine::Animate::create(engine::Animation::create({"hand_1.png", "hand_2.png"}, 1.0f)));
    // Frames last one second each, so 1.5 falls in the middle of the second. Its picture is 80 by
    // 20 pixels, yet the sprite must keep the size of the 40 by 40 one.
    testsupport::advance(1.5);
    EXPECT_EQ(hand->getTexture()->getPixelsWide(), 80);  // showing frame 2
    EXPECT_EQ(hand->getContentSize(), first);
}

}  // namespace
