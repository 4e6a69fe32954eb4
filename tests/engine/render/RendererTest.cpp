/*
 * Draws small scenes offscreen and checks the resulting pixels, from single layers, text and
 * clipping up to captured image files. The fixture shows an empty scene, each test adds nodes to
 * it, and the frame is then sampled either in points or in pixels. Later tests keep one renderer
 * over many frames and compare it with a newly created one, which has nothing to reuse and so
 * serves as the reference. They also cover which images stay cached when the scene changes and
 * what shows while a frame is held back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <SDL.h>

#include "engine/base/Director.h"
#include "engine/render/Capture.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleExplosion.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "support/EngineHarness.h"
#include "support/Pixels.h"
#include "support/ScratchResources.h"
#include "support/Snapshot.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;
using testsupport::PixelImage;

namespace {

// What a frame shows where no node has drawn.
const Color4B kBlack(0, 0, 0, 255);

class RendererTest : public testsupport::EngineTest {
protected:
    // The base fixture is set up first, and the scene is then made and shown, so a test body
    // starts with an empty running scene.
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine::Scene::create();
        testsupport::show(scene);
    }
    testsupport::ScratchResources res;
    // A plain pointer to the running scene. Showing another scene releases this one, so it must
    // not be used after that.
    engine::Scene* scene = nullptr;
};

TEST_F(RendererTest, ColourLayersAndSpritesLandWhereTheirPointsAre) {
    auto* layer = engine::LayerColor::create(Color4B(204, 222, 202, 255));
    scene->addChild(layer);
    res.image("red.png", 100, 100, Color4B(255, 0, 0, 255));
    auto* sprite = engine::Sprite::create("red.png");
    sprite->setPosition(200, 300);
    scene->addChild(sprite);
    PixelImage img = PixelImage::renderRunningScene();
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.width(), 768);
    EXPECT_EQ(img.atPoint(600, 1500), Color4B(204, 222, 202, 255));
    EXPECT_EQ(img.atPoint(200, 300), Color4B(255, 0, 0, 255));
    // Half the width in points, taken from the sprite because the image's 100 pixels need not be
    // 100 points. The sample two points past that edge must show the layer again.
    const float half = sprite->getContentSize().width / 2;
    EXPECT_EQ(img.atPoint(200 + half + 2, 300), Color4B(204, 222, 202, 255));
}

TEST_F(RendererTest, DesignPointsStretchOverTheFramePerAxis) {
    engine::Director::getInstance()->setFrameSize(1080, 2340);
    auto* layer = engine::LayerColor::create(Color4B(255, 0, 0, 255), 384, 832);  // the lower-left quarter
    scene->addChild(layer);
    PixelImage img = PixelImage::renderRunningScene();
    EXPECT_EQ(img.width(), 1080);
    EXPECT_EQ(img.height(), 2340);
    // Here pixels count from the top, while points count from the bottom. 384 points become 384 *
    // 1080 / 768 = 540 pixels and 832 become 1170, so the layer fills columns 0 to 539 and rows
    // 1170 to 2339. The three samples lie just inside the corner, right of it and above it.
    EXPECT_EQ(img.at(539, 1171), Color4B(255, 0, 0, 255));
    EXPECT_EQ(img.at(541, 1171), kBlack);
    EXPECT_EQ(img.at(539, 1168), kBlack);
}

TEST_F(RendererTest, MissingImagesDrawNothing) {
    res.image("pic.png", 50, 50, Color4B(0, 255, 0, 255));
    auto* sprite = engine::Sprite::create("pic.png");
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    // A failed change of picture also takes away the old one: the green that was set before must
    // not show in the frame.
    EXPECT_FALSE(sprite->setTexture("gone.png"));
    EXPECT_EQ(PixelImage::renderRunningScene().atPoint(100, 100), kBlack);
}

TEST_F(RendererTest, ChineseTextLeavesInkInItsColour) {
    auto* label = engine::Label::createWithTTF("智趣方舟", "fonts/SourceHanSansCN-Normal.ttf", 80);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setPosition(384, 800);
    scene->addChild(label);
    PixelImage img = PixelImage::renderRunningScene();
    int ink = 0;
    const engine::Rect box = label->getBoundingBox();
    // Samples once per point over the label's box and counts only exact matches, so the softened
    // edges of the strokes add nothing to the count.
    for (float y = box.getMinY(); y < box.getMaxY(); y += 1)
        for (float x = box.getMinX(); x < box.getMaxX(); x += 1)
            if (img.atPoint(x, y) == Color4B(255, 255, 0, 255)) ++ink;
    EXPECT_GT(ink, 300);  // solid glyph strokes, not tofu boxes or nothing
    EXPECT_EQ(img.atPoint(box.getMinX() - 5, box.getMidY()), kBlack);
}

TEST_F(RendererTest, InvertedClippingDimsEverythingButTheHole) {
    auto* clipper = engine::ClippingNode::create();
    clipper->setInverted(true);
    // The stencil below is drawn with alpha 0, yet its shape must still cut the hole, so this
    // threshold must not discard its transparent pixels.
    clipper->setAlphaThreshold(1.0f);
    clipper->addChild(engine::LayerColor::create(Color4B(255, 255, 255, 255)));
    auto* stencil = engine::DrawNode::create(2);
    const Vec2 hole[4] = {Vec2(100, 200), Vec2(100, 300), Vec2(400, 300), Vec2(400, 200)};
    stencil->drawPolygon(hole, 4, engine::Color4F(1, 0, 0, 0), 1, engine::Color4F(1, 0, 0, 0));
    clipper->setStencil(stencil);
    scene->addChild(clipper, 1);
    PixelImage img = PixelImage::renderRunningScene();
    EXPECT_EQ(img.atPoint(250, 250), kBlack);  // the hole
    // One point outside the left edge at x = 100, and next one point above the top edge at y =
    // 300: the white must begin right there.
    EXPECT_EQ(img.atPoint(99, 250), Color4B(255, 255, 255, 255));
    EXPECT_EQ(img.atPoint(250, 301), Color4B(255, 255, 255, 255));
    EXPECT_EQ(img.atPoint(600, 1600), Color4B(255, 255, 255, 255));
}

TEST_F(RendererTest, ScrollViewClipsItsChildrenToTheView) {
    auto* view = engine::ScrollView::create(Size(200, 200));
    view->setPosition(100, 100);
    view->setContentSize(Size(200, 600));
    view->addChild(engine::LayerColor::create(Color4B(0, 0, 255, 255), 200, 600));
    scene->addChild(view);
    PixelImage img = PixelImage::renderRunningScene();
    EXPECT_EQ(img.atPoint(150, 150), Color4B(0, 0, 255, 255));
    // The view ends at y = 100 + 200 = 300, so this point is outside it although the content is
    // 600 tall.
    EXPECT_EQ(img.atPoint(150, 350), kBlack);
}

TEST_F(RendererTest, CaptureWritesADecodableRgbJpegOfTheNodesSize) {
    auto* card = engine::LayerColor::create(Color4B(255, 0, 0, 255), 300, 200);
    card->setPosition(50, 60);
    card->setScale(0.5f);  // captured at scale 1 all the same
    // Blue covers the left 100 of the card's 300 points. The samples below at 5/6 and 1/7 of the
    // width fall at 250 and about 43, one on each side of the border.
    card->addChild(engine::LayerColor::create(Color4B(0, 0, 255, 255), 100, 200));
    scene->addChild(card);
    const std::string path = res.root() + "share_image.jpg";
    // A file already at the path has to be replaced by the capture.
    std::ofstream(path) << "old";
    ASSERT_TRUE(engine::captureNodeToJPEG(card, path));
    PixelImage img = PixelImage::load(path);
    ASSERT_FALSE(img.empty());
    // Points times the content scale, like any image of the game.
    EXPECT_EQ(img.width(), std::lround(300 * testsupport::kContentScale));
    EXPECT_EQ(img.height(), std::lround(200 * testsupport::kContentScale));
    // JPEG is lossy, so colours are compared with a tolerance and well away from the border
    // between red and blue.
    EXPECT_TRUE(
        testsupport::near(img.at(img.width() * 5 / 6, img.height() / 2), Color4B(255, 0, 0, 255), 12));
    EXPECT_TRUE(testsupport::near(img.at(img.width() / 7, img.height() / 2), Color4B(0, 0, 255, 255), 12));
}

// The share picture must not depend on the window it was made in.
TEST_F(RendererTest, CaptureSizeFollowsTheScaleWhateverTheFrame) {
    auto* card = engine::LayerColor::create(Color4B(255, 0, 0, 255), 301, 199);
    scene->addChild(card);
    // The frame size changes from case to case but does not enter the expected size; only the
    // capture scale and the content scale do.
    struct Case {
        Size frame;
        float scale;
    };
    const Case cases[] = {
        {Size(768, 1664), 1.0f},  {Size(1080, 2340), 1.0f}, {Size(384, 832), 1.0f},
        {Size(1080, 2340), 0.5f}, {Size(768, 1664), 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + " scale " + std::to_string(c.scale));
        engine::Director::getInstance()->setFrameSize(c.frame.width, c.frame.height);
        const std::string jpeg = res.root() + "capture.jpg", png = res.root() + "capture.png";
        ASSERT_TRUE(engine::captureNodeToJPEG(card, jpeg, 90, c.scale));
        ASSERT_TRUE(engine::captureNodeToPNG(card, png, c.scale));
        for (const std::string& path : {jpeg, png}) {
            PixelImage img = PixelImage::load(path);
            EXPECT_EQ(img.width(), std::lround(301 * c.scale * testsupport::kContentScale)) << path;
            EXPECT_EQ(img.height(), std::lround(199 * c.scale * testsupport::kContentScale)) << path;
        }
    }
}

TEST_F(RendererTest, SnapshotWritesAPngOfTheFrame) {
    scene->addChild(engine::LayerColor::create(Color4B(10, 20, 30, 255)));
    // An empty path means that no file was written, so it is checked before the image is loaded.
    const std::string path = testsupport::snapshot("renderer_snapshot");
    ASSERT_FALSE(path.empty());
    PixelImage img = PixelImage::load(path);
    EXPECT_EQ(img.width(), 768);
    EXPECT_EQ(img.height(), 1664);
    EXPECT_EQ(img.at(5, 5), Color4B(10, 20, 30, 255));
}

TEST_F(RendererTest, ExplosionDrawsAndRemovesItselfWhenItsParticlesDie) {
    res.image("public_stars.png", 20, 20, Color4B(255, 255, 255, 255));
    auto* burst = engine::ParticleExplosion::createWithTotalParticles(20);
    burst->setTexture(engine::ImageCache::getInstance()->addImage("public_stars.png"));
    burst->setStartSize(20);
    burst->setStartSizeVar(0);
    burst->setEndSize(20);
    // With a variation of 0.2 a particle lives 1.2 seconds at most. Advancing by 1.3 below
    // outlasts them all, and the node must then have left the scene.
    burst->setLife(1.0f);
    burst->setLifeVar(0.2f);
    burst->setBlendAdditive(true);
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(384, 800);
    scene->addChild(burst, 3);
    // A single frame is enough for the burst to hold all 20 particles.
    testsupport::frame();
    EXPECT_EQ(burst->getParticleCount(), 20);
    testsupport::advance(1.3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace

namespace {

TEST_F(RendererTest, DrawingAnotherSceneDropsTheImagesOfTheScenesThatWent) {
    res.image("gone.png", 64, 64, Color4B(255, 0, 0, 255));
    res.image("kept.png", 64, 64, Color4B(0, 0, 255, 255));
    auto* images = engine::ImageCache::getInstance();
    // Starts from an empty cache, so that the counts below cover only the two images of this test.
    images->removeAllImages();
    scene->addChild(engine::Sprite::create("gone.png"));
    scene->addChild(engine::Sprite::create("kept.png"));
    auto renderer = engine::Renderer::createOffscreen(768, 1664);
    ASSERT_TRUE(renderer);
    renderer->render(scene);
    EXPECT_EQ(images->getImageCount(), 2u);

    engine::Scene* next = engine::Scene::create();
    auto* sprite = engine::Sprite::create("kept.png");
    sprite->setPosition(100, 100);
    next->addChild(sprite);
    testsupport::show(next);  // the first scene is released
    renderer->render(next);
    // The image used by both scenes stays, while the one used only by the released scene is
    // dropped during the render call.
    EXPECT_EQ(images->getImageCount(), 1u);
    // Drawing the same scene again keeps what it shows, and a dropped image loads again.
    renderer->render(next);
    EXPECT_EQ(images->getImageCount(), 1u);
    EXPECT_NE(engine::Sprite::create("gone.png"), nullptr);
    EXPECT_EQ(images->getImageCount(), 2u);
}

}  // namespace

namespace {

// What an offscreen renderer shows now, rows top-down.
std::vector<uint32_t> pixelsOf(engine::Renderer& renderer) {
    SDL_Surface* s = renderer.readPixels();
    std::vector<uint32_t> px;
    if (!s) return px;
    // Takes only the visible width of each row and leaves out any padding the pitch adds.
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        px.insert(px.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return px;
}

// A renderer that draws frame after frame reuses what repeats; every frame
// must still equal what a new renderer draws of the same scene.
TEST_F(RendererTest, FramesThatRepeatMostOfTheLastOneShowEveryChange) {
    res.image("back.png", 160, 300, Color4B(30, 120, 200, 255));
    res.image("back2.png", 160, 300, Color4B(200, 60, 20, 255));
    res.image("panel.png", 80, 60, Color4B(250, 250, 240, 255));
    auto* back = engine::Sprite::create("back.png");
    // Stretches the picture over the whole design area of 768 x 1664 points, so that no black
    // shows behind the other nodes.
    back->setScaleX(768 / back->getContentSize().width);
    back->setScaleY(1664 / back->getContentSize().height);
    back->setPosition(384, 832);
    scene->addChild(back);
    auto* under = engine::Sprite::create("panel.png");  // something small under the dimming
    under->setPosition(100, 1500);
    scene->addChild(under);
    scene->addChild(engine::LayerColor::create(Color4B(0, 0, 0, 140)));
    auto* panel = engine::Sprite::create("panel.png");
    panel->setPosition(384, 832);
    scene->addChild(panel);
    auto* shapes = engine::DrawNode::create();
    scene->addChild(shapes);

    auto renderer = engine::Renderer::createOffscreen(384, 832);
    ASSERT_TRUE(renderer);
    // Renders the scene with the long-lived renderer and with a new one, then demands identical
    // pixels. A stale region that the first one reused by mistake shows up as a difference.
    auto expectFresh = [&](const char* step) {
        renderer->render(scene);
        auto fresh = engine::Renderer::createOffscreen(384, 832);
        fresh->render(scene);
        EXPECT_TRUE(pixelsOf(*renderer) == pixelsOf(*fresh)) << step;
    };
    // The steps build on each other, as each changes the scene the previous one left. The
    // unchanged frames in between give the renderer something to reuse, so that the next change
    // has to undo that reuse.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first frame", [] {}},
        {"the same again", [] {}},
        {"and again", [] {}},
        {"the popup moves", [&] { panel->setPosition(300, 700); }},
        {"it moves again", [&] { panel->setPosition(310, 690); }},
        {"something under the dimming moves", [&] { under->setPosition(200, 1400); }},
        {"the same again", [] {}},
        {"the background changes its picture", [&] { back->setTexture("back2.png"); }},
        {"the background fades", [&] { back->setOpacity(100); }},
        {"a shape drawn over everything",
         [&] {
             const Vec2 corners[] = {Vec2(10, 10), Vec2(300, 40), Vec2(120, 400)};
             shapes->drawSolidPoly(corners, 3, engine::Color4F(0, 1, 0, 1));
         }},
        {"the shape goes", [&] { shapes->clear(); }},
        {"the popup goes", [&] { panel->setVisible(false); }},
        {"the same again", [] {}},
    };
    for (const auto& step : steps) {
        // The change comes before the drawing, so both renderers see the same state of the scene.
        step.second();
        expectFresh(step.first);
    }
    // Whoever draws into the target directly gets it redrawn on the next frame.
    SDL_Surface* target = renderer->getTargetSurface();
    // Overwrites the whole target behind the renderer's back. The scene itself has not changed, so
    // a renderer that looked only at the scene would leave this colour standing.
    SDL_FillRect(target, nullptr, 0xffff00ffu);
    expectFresh("after drawing into the target");
}

}  // namespace

namespace {

// Columns of alpha 0, 96, 200 and 255 over a grey layer: each lands as
// straight-alpha blending gives it, skipped, mixed or copied whole.
TEST_F(RendererTest, PicturesBlendByTheirOwnAlphaOverWhatIsUnder) {
    scene->addChild(engine::LayerColor::create(Color4B(100, 100, 100, 255)));
    const int alphas[] = {0, 96, 200, 255};
    const std::string path = res.root() + "ramp.png";
    ASSERT_TRUE(testsupport::writeImage(path, 40, 10, [&](int x, int) {
        // Every ten pixels of x move on to the next alpha: 0 to 9 are transparent, 10 to 19 have
        // alpha 96, and so on.
        return Color4B(250, 20, 120, static_cast<uint8_t>(alphas[x / 10]));
    }));
    auto* sprite = engine::Sprite::create("ramp.png");
    ASSERT_NE(sprite, nullptr);
    // Puts the sprite's lower-left corner at its position, so column i begins at 100 + i * column.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(8);  // drawn through a stretched copy
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    const PixelImage img = PixelImage::renderRunningScene();
    // Width of one of the four columns in points, after scaling by 8.
    const float column = sprite->getContentSize().width * 8 / 4;
    for (int i = 0; i < 4; ++i) {
        const int a = alphas[i];
        // Weighs source and background by alpha, with 127 added so that the division rounds to
        // nearest. For alpha 96 the red is (250 * 96 + 100 * 159 + 127) / 255 = 156.
        auto mix = [a](int s, int d) { return static_cast<uint8_t>((s * a + d * (255 - a) + 127) / 255); };
        const Color4B expected(mix(250, 100), mix(20, 100), mix(120, 100), 255);
        // Samples the middle of each column, away from the borders where stretching may mix
        // neighbouring alphas. A difference of 1 is allowed for rounding.
        EXPECT_TRUE(testsupport::near(img.atPoint(100 + column * (i + 0.5f), 110), expected, 1))
            << "alpha " << a;
    }
}

// A renderer that holds frames shows either the last whole frame or the new
// whole one, never a part, and gets to the new one within a few frames.
TEST_F(RendererTest, AHeldFrameLeavesTheLastOneShowing) {
    auto* layer = engine::LayerColor::create(Color4B(20, 40, 60, 255));
    scene->addChild(layer);
    auto renderer = engine::Renderer::createOffscreen(1080, 2340);
    renderer->setHoldsFramesWhileDecoding(true);
    // Only a plain layer is in the scene so far, so this frame has nothing to wait for and must be
    // drawn at once. Its pixels are the reference for the held frames.
    renderer->render(scene);
    ASSERT_TRUE(renderer->drewLastFrame());
    const std::vector<uint32_t> before = pixelsOf(*renderer);
    // Much to make at once: large stretched pictures and many lines of text.
    for (int i = 0; i < 12; ++i) {
        // Each picture gets its own name and file, so that none can be served from one decoded
        // earlier.
        const std::string name = "big" + std::to_string(i) + ".png";
        res.image(name, 900, 700, Color4B(uint8_t(20 * i), 200, 90, 255));
        auto* sprite = engine::Sprite::create(name);
        sprite->setScale(0.7f + 0.05f * i);
        sprite->setPosition(384, 100 + 120 * i);
        scene->addChild(sprite);
    }
    for (int i = 0; i < 40; ++i) {
        auto* label = engine::Label::createWithTTF("第" + std::to_string(i) + "行：签到领取金币，邀请好友一起玩",
                                                   "fonts/SourceHanSansCN-Normal.ttf", 30 + i % 7);
        label->setPosition(384, 40 + 40 * i);
        scene->addChild(label);
    }
    // And one long text of many lines, made over several frames.
    // Each character new to the font, so every glyph is drawn afresh.
    std::string notice;
    // Builds the UTF-8 text by hand for 1500 consecutive characters. They all lie between U+0800
    // and U+FFFF, so each takes three bytes: 0x4e00 becomes e4 b8 80.
    for (char32_t c = 0x4e00; c < 0x4e00 + 1500; ++c) {
        notice += static_cast<char>(0xe0 | (c >> 12));
        notice += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        notice += static_cast<char>(0x80 | (c & 0x3f));
    }
    // The width of 740 makes the text wrap, and the height of 0 leaves the number of lines open.
    auto* longText = engine::Label::createWithTTF(notice, "fonts/SourceHanSansCN-Normal.ttf", 20,
                                                  Size(740, 0));
    longText->setPosition(384, 832);
    scene->addChild(longText);
    // Frames as a display gives them: pictures decode meanwhile.
    for (int frames = 0; frames < 2000; ++frames) {
        renderer->render(scene);
        if (renderer->drewLastFrame()) break;
        EXPECT_TRUE(pixelsOf(*renderer) == before) << "held frame " << frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Tells a drawn frame from a loop that simply ran out.
    EXPECT_TRUE(renderer->drewLastFrame());
    // Drawn afterwards, so that it finds nothing made for it.
    auto fresh = engine::Renderer::createOffscreen(1080, 2340);
    // This renderer was not told to hold frames, so one call has to give the complete picture to
    // compare with.
    fresh->render(scene);
    EXPECT_TRUE(pixelsOf(*renderer) == pixelsOf(*fresh));
}

}  // namespace
