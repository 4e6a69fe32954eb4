// One frame of a full game screen in the software renderer: 768 x 1664
// points shown at 1080 x 2340 pixels, 300 sprites and 60 labels. The screen
// as it stands (which the renderer's frame reuse makes nearly free), with
// its bottom picture moving (the whole frame drawn anew), and under a dimmed
// popup whose content changes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

// The texture comes back with a reference taken for the caller, who must release it.
Texture* makeTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool roundCorners) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // dx and dy measure how far a pixel lies inside the 12-pixel corner zone, and are zero
            // elsewhere. For w = h = 64, pixel (0, 0) gives 12 and 12, a distance of about 17, so
            // it turns transparent. Pixel (0, 32) gives 12 and 0, which is not above 12, so it
            // stays opaque.
            const float dx = std::max(0.0f, std::abs(x - w / 2.0f) - w / 2.0f + 12);
            const float dy = std::max(0.0f, std::abs(y - h / 2.0f) - h / 2.0f + 12);
            const bool outside = roundCorners && std::hypot(dx, dy) > 12;
            p[0] = r;
            p[1] = static_cast<uint8_t>(g + (y * 40) / h);
            p[2] = b;
            p[3] = outside ? 0 : 255;
        }
    Texture* t = Texture::createWithRGBA(w, h, px.data());
    t->retain();
    return t;
}

struct Screen {
    Scene* scene = nullptr;
    Sprite* background = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<Texture*> textures;
};

Screen buildScreen() {
    markMainThread();
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(1080, 2340);
    director->setDesignResolutionSize(768, 1664, ResolutionPolicy::ExactFit);
    director->setContentScaleFactor(2048.0f / 768.0f * 0.82f);

    Screen s;
    s.textures.push_back(makeTexture(1680, 3640, 200, 210, 190, false));  // background
    s.textures.push_back(makeTexture(130, 130, 250, 250, 240, true));     // grid cell
    s.textures.push_back(makeTexture(180, 180, 230, 60, 30, true));       // button
    s.textures.push_back(makeTexture(64, 64, 250, 200, 40, true));        // coin
    s.scene = Scene::create();
    s.scene->retain();
    s.scene->addChild(LayerColor::create(Color4B(204, 222, 202, 255)));
    Sprite* bg = Sprite::createWithTexture(s.textures[0]);
    bg->setPosition(384, 832);
    s.scene->addChild(bg);
    s.background = bg;
    for (int i = 0; i < 299; ++i) {
        Texture* t = s.textures[1 + i % 3];
        Sprite* sprite = Sprite::createWithTexture(t);
        sprite->setPosition(40 + (i % 12) * 62.0f, 60 + (i / 12) * 62.0f);
        s.scene->addChild(sprite);
    }
    const char* texts[] = {"第12关", "成语接龙",   "看图猜成语", "提示",
                           "重置",   "金币 12345", "智趣方舟",   "已通过"};
    for (int i = 0; i < 60; ++i) {
        Label* label =
            Label::createWithTTF(texts[i % 8], "fonts/SourceHanSansCN-Normal.ttf", 28 + (i % 4) * 6);
        label->setTextColor(Color4B(154, 94, 0, 255));
        label->setPosition(100 + (i % 5) * 140.0f, 120 + (i / 5) * 120.0f);
        s.scene->addChild(label, 1);
    }
    director->runWithScene(s.scene);
    director->frame(0);
    s.renderer = Renderer::createOffscreen(1080, 2340);
    return s;
}

void finish(benchmark::State& state, Screen& s) {
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(s.renderer->getDrawCallCount()) / static_cast<double>(state.iterations() + 1);
    Director::getInstance()->reset();
    s.scene->release();
    for (Texture* t : s.textures) t->release();
}

void BM_RenderFrame(benchmark::State& state) {
    Screen s = buildScreen();
    s.renderer->render(s.scene);  // first frame rasterises text and stretches images
    for (auto _ : state) {
        s.renderer->render(s.scene);
        benchmark::DoNotOptimize(s.renderer->getTargetSurface());
    }
    finish(state, s);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// The bottom picture moves every frame, so nothing of the last frame can be
// kept: everything is drawn again. It moves by whole pixels (32 points are
// 45 pixels here), so its stretched copy stays the same.
void BM_RenderFrameMoving(benchmark::State& state) {
    Screen s = buildScreen();
    s.renderer->render(s.scene);
    bool shifted = false;
    for (auto _ : state) {
        shifted = !shifted;
        s.background->setPosition(shifted ? 352 : 384, 832);
        s.renderer->render(s.scene);
        benchmark::DoNotOptimize(s.renderer->getTargetSurface());
    }
    finish(state, s);
}
BENCHMARK(BM_RenderFrameMoving)->Unit(benchmark::kMillisecond);

// A popup over the dimmed screen whose coin moves and whose count shows
// every other frame: the screen, the dimming and the panel repeat.
void BM_RenderFramePopup(benchmark::State& state) {
    Screen s = buildScreen();
    s.textures.push_back(makeTexture(1300, 1500, 250, 240, 220, true));  // popup panel
    s.scene->addChild(LayerColor::create(Color4B(0, 0, 0, 150)), 2);
    Sprite* panel = Sprite::createWithTexture(s.textures.back());
    panel->setPosition(384, 832);
    s.scene->addChild(panel, 3);
    Label* title = Label::createWithTTF("恭喜获得", "fonts/SourceHanSansCN-Normal.ttf", 44);
    title->setTextColor(Color4B(154, 94, 0, 255));
    title->setPosition(384, 1100);
    s.scene->addChild(title, 4);
    Sprite* coin = Sprite::createWithTexture(s.textures[3]);
    s.scene->addChild(coin, 4);
    Label* count = Label::createWithTTF("+120", "fonts/SourceHanSansCN-Normal.ttf", 40);
    count->setTextColor(Color4B(230, 60, 30, 255));
    count->setPosition(384, 700);
    s.scene->addChild(count, 4);
    s.renderer->render(s.scene);
    bool shifted = false;
    for (auto _ : state) {
        shifted = !shifted;
        coin->setPosition(shifted ? 320 : 448, 860);
        count->setVisible(shifted);
        s.renderer->render(s.scene);
        benchmark::DoNotOptimize(s.renderer->getTargetSurface());
    }
    finish(state, s);
}
BENCHMARK(BM_RenderFramePopup)->Unit(benchmark::kMillisecond);

}  // namespace
