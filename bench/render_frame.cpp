// One frame of a full game screen in the software renderer: 768 x 1664
// points shown at 1080 x 2340 pixels, 300 sprites and 60 labels.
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

// The scene and the textures are raw pointers that each carry one retained reference. Copying them
// out of buildScreen moves that duty to the caller, while the renderer frees itself.
struct Screen {
    Scene* scene = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<Texture*> textures;
};

Screen buildScreen() {
    markMainThread();
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(1080, 2340);
    director->setDesignResolutionSize(768, 1664, ResolutionPolicy::ExactFit);
    // About 2.187 texture pixels a point, so the 1680 x 3640 background covers roughly 768 x 1665
    // points, the whole design size.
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
    // With the background this makes 300 sprites. They stand twelve to a row, and i % 3 switches
    // texture from one sprite to the next, skipping index 0, the background.
    for (int i = 0; i < 299; ++i) {
        Texture* t = s.textures[1 + i % 3];
        Sprite* sprite = Sprite::createWithTexture(t);
        sprite->setPosition(40 + (i % 12) * 62.0f, 60 + (i / 12) * 62.0f);
        s.scene->addChild(sprite);
    }
    const char* texts[] = {"第12关", "成语接龙",   "看图猜成语", "提示",
                           "重置",   "金币 12345", "智趣方舟",   "已通过"};
    for (int i = 0; i < 60; ++i) {
        // Sizes run through 28, 34, 40 and 46. As 8 is a multiple of 4, a given text always gets
        // the same size, so the 60 labels hold only eight different pairs of text and size.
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

void BM_RenderFrame(benchmark::State& state) {
    Screen s = buildScreen();
    s.renderer->render(s.scene);  // first frame rasterises text and stretches images
    for (auto _ : state) {
        s.renderer->render(s.scene);
        benchmark::DoNotOptimize(s.renderer->getTargetSurface());
    }
    // The draw count also includes the untimed first render, so the divisor is one more than the
    // number of iterations.
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(s.renderer->getDrawCallCount()) / static_cast<double>(state.iterations() + 1);
    // The director lets go of the scene first, then the scene's own reference is dropped, and the
    // textures its sprites draw from go last.
    Director::getInstance()->reset();
    s.scene->release();
    for (Texture* t : s.textures) t->release();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace
