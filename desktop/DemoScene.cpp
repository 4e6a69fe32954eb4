/*
 * Shows the engine's widgets on one screen: labels, sprites, a masked picture, menus, buttons, a
 * scrolling list, a text field, rich text and a tutorial overlay. init() first paints the pictures
 * into a writable folder, and the build methods then load them by path, so painting has to come
 * first. Most interactions report through say(), which writes into the status label made by
 * buildTop. The overlay is built last because it looks up a button made by buildButtons.
 */
#include "DemoScene.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/ImageCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/LayerColor.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/ParticleExplosion.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TextField.h"

using namespace engine;

namespace {

constexpr const char* kFont = "fonts/SourceHanSansCN-Normal.ttf";
const Color3B kBrown(154, 94, 0);

using Painter = std::function<Color4B(int x, int y)>;

// Asks fn for the colour of each pixel, row by row from y = 0, and saves the result as a PNG.
// Returns false when the texture cannot be made or the file cannot be written.
bool paint(const std::string& path, int w, int h, const Painter& fn) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = fn(x, y);
            // Four bytes per pixel, rows one after another: in a picture 360 wide, pixel (2, 1)
            // starts at byte (360 + 2) * 4 = 1448.
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    Texture* t = Texture::createWithRGBA(w, h, rgba.data());
    return t && t->savePNG(path);
}

// A rounded rectangle with a darker rim.
Painter roundedBox(int w, int h, int radius, Color4B fill, Color4B rim) {
    // Measures the distance from the pixel's centre to the nearest point of the box shrunk by
    // radius on every side. For 360 x 140 with radius 40, pixel (0, 0) is about 56 from (40, 40)
    // and stays transparent; (180, 0) is 39.5 away and gets the rim; (180, 4) is 35.5 away and
    // gets the fill. The radius must not exceed half of either side, or the clamp bounds would
    // cross. Values are captured by copy because the painter outlives this call.
    return [=](int x, int y) {
        const float cx = std::clamp(x + 0.5f, float(radius), float(w - radius));
        const float cy = std::clamp(y + 0.5f, float(radius), float(h - radius));
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        if (d > radius) return Color4B(0, 0, 0, 0);
        return d > radius - 4 ? rim : fill;
    };
}

}  // namespace

// Returns an autoreleased scene, so the caller must run or retain it. A scene whose init() fails
// is deleted here and null comes back.
DemoScene* DemoScene::create() {
    auto* scene = new (std::nothrow) DemoScene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool DemoScene::init() {
    if (!Scene::init()) return false;
    dir_ = FileUtils::getInstance()->getWritablePath() + "demo/";
    FileUtils::getInstance()->createDirectory(dir_);
    makePictures();
    addChild(LayerColor::create(Color4B(204, 222, 202, 255)), -1);
    buildTop();
    buildButtons();
    buildList();
    buildInput();
    buildGuide();
    return true;
}

// Writes the pictures anew whenever a scene is initialised. The file names are the contract with
// the build methods, which put the same paths together again.
void DemoScene::makePictures() {
    paint(dir_ + "button.png", 360, 140,
          roundedBox(360, 140, 40, Color4B(255, 180, 40, 255), Color4B(200, 110, 0, 255)));
    paint(dir_ + "button_on.png", 360, 140,
          roundedBox(360, 140, 40, Color4B(230, 140, 20, 255), Color4B(160, 80, 0, 255)));
    paint(dir_ + "panel.png", 120, 120,
          roundedBox(120, 120, 30, Color4B(255, 255, 255, 255), Color4B(154, 94, 0, 255)));
    paint(dir_ + "panel_grey.png", 120, 120,
          roundedBox(120, 120, 30, Color4B(200, 200, 200, 255), Color4B(130, 130, 130, 255)));
    // At the demo's content scale 1180 pixels are about 540 points, so in a 600-point row the line
    // runs from about 30 to 570, in step with the row's two labels.
    paint(dir_ + "line.png", 1180, 4, [](int, int) { return Color4B(196, 176, 145, 255); });
    paint(dir_ + "star.png", 32, 32, [](int x, int y) {
        const float d = std::hypot(x - 15.5f, y - 15.5f);
        // Fades from the middle outwards: near the centre d is about 0.7 and alpha 243, while at a
        // corner d is about 21.9 and 1 - d / 16 is negative. The max holds that at 0, since a
        // negative value must not be converted to an unsigned byte.
        const uint8_t a = static_cast<uint8_t>(std::max(0.0f, 1 - d / 16) * 255);
        return Color4B(255, 230, 120, a);
    });
    const Color4B tiles[] = {Color4B(228, 38, 0, 255), Color4B(60, 160, 80, 255), Color4B(40, 110, 220, 255),
                             Color4B(240, 190, 30, 255)};
    for (int i = 0; i < 4; ++i)
        paint(dir_ + "tile_" + std::to_string(i + 1) + ".png", 150, 150,
              roundedBox(150, 150, 24, tiles[i], Color4B(255, 255, 255, 255)));
    // Red follows x and green follows y; a side of 256 keeps both within 0 to 255.
    paint(dir_ + "head.png", 256, 256,
          [](int x, int y) { return Color4B(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200, 255); });
    // A disc of opaque white with fully transparent corners; its alpha is what buildTop cuts the
    // head picture with.
    paint(dir_ + "mask.png", 256, 256, [](int x, int y) {
        return std::hypot(x - 127.5f, y - 127.5f) <= 128 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
}

void DemoScene::buildTop() {
    const Size vs = Director::getInstance()->getVisibleSize();
    auto* title = Label::createWithTTF("智趣方舟", kFont, 64);
    title->setBold(true);
    title->setTextColor(Color4B(kBrown, 255));
    title->setPosition(vs.width / 2, vs.height - 90);
    addChild(title);

    auto* text =
        Label::createWithTTF("成语接龙、看图猜成语和脑力问答。长句在宽度内自动换行，汉字可在任意字处断开。",
                             kFont, 30, Size(660, 0), TextHAlignment::CENTER);
    text->setTextColor(Color4B(kBrown, 255));
    text->setPosition(vs.width / 2, vs.height - 200);
    addChild(text);

    // Tiles, one of them animated between two pictures.
    for (int i = 0; i < 4; ++i) {
        Sprite* tile = Sprite::create(dir_ + "tile_" + std::to_string(i + 1) + ".png");
        if (!tile) continue;
        tile->setPosition(100 + i * 90, vs.height - 330);
        addChild(tile);
        // Each of these characters takes three bytes in UTF-8, so tile i gets the bytes from i *
        // 3: i = 2 takes bytes 6 to 8, the third character. Text with characters of another length
        // would be cut in the middle.
        auto* ch =
            Label::createWithTTF(std::string("成语接龙").substr(static_cast<size_t>(i) * 3, 3), kFont, 40);
        ch->setPosition(tile->getContentSize().width / 2, tile->getContentSize().height / 2);
        tile->addChild(ch);
        if (i == 3) {
            auto* animation = Animation::create({dir_ + "tile_4.png", dir_ + "tile_1.png"}, 0.5f);
            tile->runAction(RepeatForever::create(Animate::create(animation)));
        }
    }

    // The round head picture: a square picture through a disc mask.
    Sprite* image = Sprite::create(dir_ + "head.png");
    Sprite* mask = Sprite::create(dir_ + "mask.png");
    if (image && mask) {
        const Size m = mask->getContentSize();
        image->setScale(m.width / image->getContentSize().width);
        // Both sprites are centred in a target as large as the mask, so they cover it exactly.
        image->setPosition(m.width / 2, m.height / 2);
        mask->setPosition(m.width / 2, m.height / 2);
        // The mask is drawn first and replaces what the target holds, alpha included. The picture
        // is then multiplied by that stored alpha: by 1 inside the disc, which keeps it, and by 0
        // outside, which clears it. In the other order there would be no mask to multiply by.
        mask->setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::Zero});
        image->setBlendFunc(BlendFunc{BlendFactor::DstAlpha, BlendFactor::Zero});
        if (auto* rt = RenderTexture::create(m.width, m.height)) {
            rt->begin();
            rt->drawNode(mask);
            rt->drawNode(image);
            rt->end();
            Sprite* head = Sprite::createWithTexture(rt->getTexture());
            // A texture rendered this way comes out upside down, so the sprite turns it back.
            head->setFlippedY(true);
            head->setPosition(vs.width - 130, vs.height - 330);
            addChild(head);
        }
    }

    status_ = Label::createWithTTF("点一下按钮试试", kFont, 28);
    status_->setTextColor(Color4B(kBrown, 255));
    status_->setPosition(vs.width / 2, vs.height - 440);
    addChild(status_);
}

// Does nothing until buildTop has made the status label.
void DemoScene::say(const std::string& text) {
    if (status_) status_->setString(text);
}

void DemoScene::buildButtons() {
    const Size vs = Director::getInstance()->getVisibleSize();
    auto* start = MenuItemImage::create(dir_ + "button.png", dir_ + "button_on.png",
                                        [this](Ref*) { say("开始游戏：菜单项在松开时响应"); });
    start->setPosition(220, vs.height - 540);
    auto* startText = Label::createWithTTF("开始游戏", kFont, 34);
    startText->setBold(true);
    startText->setPosition(start->getContentSize().width / 2, start->getContentSize().height / 2);
    start->addChild(startText, 1);
    auto* settingsLabel = Label::createWithTTF("", kFont, 34);
    settingsLabel->setTextColor(Color4B(kBrown, 255));
    auto* settings = MenuItemLabel::create(settingsLabel, [this](Ref*) { say("设置：文字菜单项"); });
    settings->setString("设置 ›");
    settings->setPosition(560, vs.height - 540);
    auto* menu = Menu::create(start, settings);
    addChild(menu, 1);

    const char* titles[] = {"提示", "重置", "禁用"};
    for (int i = 0; i < 3; ++i) {
        auto* title = Label::createWithTTF(titles[i], kFont, 32);
        title->setTextColor(Color4B(kBrown, 255));
        auto* button = ControlButton::create(title, Scale9Sprite::create(dir_ + "panel.png"));
        button->setBackgroundSpriteForState(Scale9Sprite::create(dir_ + "panel_grey.png"),
                                            ControlState::DISABLED);
        button->setPreferredSize(Size(200, 90));
        // Centres at 170, 384 and 598: the row is symmetrical about 384, the middle of the
        // 768-point design width, with 14 points between buttons 200 wide.
        button->setPosition(170 + i * 214, vs.height - 670);
        // Tags 20 to 22; buildGuide finds the first button by tag 20.
        button->setTag(20 + i);
        button->addTargetWithActionForControlEvents(
            [this, i](Ref* sender, ControlEvent) {
                auto* b = static_cast<ControlButton*>(sender);
                // One counter serves the buttons together, so the number shown is the total of
                // presses and not that of one button.
                ++presses_;
                say(std::string(i == 0 ? "提示" : "重置") + "：按下即响应（第" + std::to_string(presses_) +
                    "次）");
                auto* burst = ParticleExplosion::createWithTotalParticles(20);
                burst->setTexture(ImageCache::getInstance()->addImage(dir_ + "star.png"));
                burst->setStartSize(30);
                burst->setStartSizeVar(0);
                burst->setEndSize(30);
                burst->setLife(1.0f);
                burst->setLifeVar(0.2f);
                burst->setBlendAdditive(true);
                // Particles live 1.0 s give or take 0.2, after which the burst removes itself;
                // otherwise every press would leave another node in the scene.
                burst->setAutoRemoveOnFinish(true);
                // The button and the burst are both children of the scene, so the position can be
                // passed on unconverted.
                burst->setPosition(b->getPosition());
                addChild(burst, 3);
            },
            ControlEvent::TOUCH_DOWN);
        // The third button shows the grey background and takes no presses, which is why the
        // callback's text needs to tell just the first two apart.
        if (i == 2) button->setEnabled(false);
        addChild(button, 1);
    }
}

// The scene serves as both data source and delegate of the table.
void DemoScene::buildList() {
    auto* panel = Scale9Sprite::create(dir_ + "panel.png");
    panel->setPreferredSize(Size(620, 460));
    panel->setPosition(384, 640);
    addChild(panel);
    auto* table = TableView::create(this, Size(600, 440));
    table->setDelegate(this);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    // The panel is placed by its centre and spans 74 to 694 across and 410 to 870 up; the table is
    // placed by its lower left corner and spans 84 to 684 and 420 to 860, which leaves 10 points
    // of panel around it.
    table->setPosition(84, 420);
    addChild(table, 1);
    table->reloadData();
}

Size DemoScene::tableCellSizeForIndex(TableView*, int) {
    // Thirty rows of 62 make 1860 points in a view of 440, so about seven rows show at once and
    // the rest scroll.
    return Size(600, 62);
}

int DemoScene::numberOfCellsInTableView(TableView*) {
    return 30;
}

TableViewCell* DemoScene::tableCellAtIndex(TableView* table, int idx) {
    const std::string level = "第" + std::to_string(idx + 1) + "关";
    // Rows 0, 3, 6 and so on count as passed, which are levels 1, 4 and 7.
    const std::string state = idx % 3 == 0 ? "已通过" : "进行中";
    // A cell that scrolled out may come back for another row. Its labels are found by tags 100 and
    // 101 and given new text; colours, positions and the line are the same in all rows and stay.
    // Anything new that depends on idx has to be set on this path too, or a reused cell would show
    // the old row's value.
    TableViewCell* cell = table->dequeueCell();
    if (cell) {
        static_cast<Label*>(cell->getChildByTag(100))->setString(level);
        static_cast<Label*>(cell->getChildByTag(101))->setString(state);
        return cell;
    }
    cell = TableViewCell::create();
    if (Sprite* line = Sprite::create(dir_ + "line.png")) {
        line->setPosition(300, line->getContentSize().height / 2);
        cell->addChild(line);
    }
    auto* left = Label::createWithTTF(level, kFont, 32);
    left->setTextColor(Color4B(154, 95, 0, 255));
    left->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    left->setPosition(30, 12);
    cell->addChild(left, 0, 100);
    auto* right = Label::createWithTTF(state, kFont, 30);
    right->setTextColor(Color4B(228, 38, 0, 255));
    // Anchored at its right edge, so the text ends at 570 whatever its length.
    right->setAnchorPoint(Vec2(1, 0));
    right->setPosition(570, 14);
    cell->addChild(right, 0, 101);
    return cell;
}

void DemoScene::tableCellTouched(TableView*, TableViewCell* cell) {
    // Indexes start at 0, so the row with index 0 is reported as row 1.
    say("点了第" + std::to_string(cell->getIdx() + 1) + "行");
}

void DemoScene::buildInput() {
    auto* background = Scale9Sprite::create(dir_ + "panel.png");
    background->setPreferredSize(Size(640, 86));
    background->setPosition(384, 330);
    addChild(background, 1);
    // Kept for the touch listener below, which tests against its box.
    fieldBackground_ = background;
    field_ = TextField::create("输入邀请码（向您的邀请人索要）", kFont, 32);
    field_->setTextColor(Color4B(kBrown, 255));
    field_->setPlaceHolderColor(Color4B(180, 160, 130, 255));
    field_->setCursorEnabled(true);
    field_->setPosition(384, 330);
    addChild(field_, 2);

    auto* rich = RichText::create();
    rich->setFixedSize(Size(660, 100));
    rich->setVerticalSpace(10);
    rich->pushText("请您充分阅读并理解", kBrown, 30);
    rich->pushLink("《用户协议》", "https://example.com/zqfz_agreement.html", Color3B(40, 110, 220), 30);
    rich->pushText("、", kBrown, 30);
    rich->pushLink("《隐私政策》", "https://example.com/zqfz_secret.html", Color3B(40, 110, 220), 30);
    rich->pushText("及上述权限内容。", kBrown, 30);
    rich->setPosition(384, 190);
    addChild(rich, 1);

    // Taps on the field's background open the keyboard; anywhere else closes it.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // The background is a direct child of the scene, so its box can be compared with the touch
        // location as it is: 64 to 704 across and 287 to 373 up. Testing it instead of the field
        // makes the whole panel tappable, not just the text.
        if (fieldBackground_->getBoundingBox().containsPoint(touch->getLocation()))
            field_->attachWithIME();
        else
            field_->detachWithIME();
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void DemoScene::buildGuide() {
    // The tutorial overlay: everything dimmed but the first button; a tap there goes through.
    Node* target = getChildByTag(20);
    if (!target) return;
    // A copy taken once: the hole would not follow the button if it moved later.
    const Rect hole = target->getBoundingBox();
    auto* guide = Layer::create();
    auto* clipper = ClippingNode::create();
    // Inverted, the clipper draws its content outside the stencil, so the dark layer covers
    // everything but the hole.
    clipper->setInverted(true);
    clipper->setAlphaThreshold(1.0f);
    clipper->addChild(LayerColor::create(Color4B(0, 0, 0, 110)));
    auto* stencil = DrawNode::create(2);
    // Corners in order round the box, from lower left by upper left and upper right to lower
    // right; in a crossed order the polygon's edges would intersect.
    const Vec2 pts[4] = {hole.origin, Vec2(hole.getMinX(), hole.getMaxY()),
                         Vec2(hole.getMaxX(), hole.getMaxY()), Vec2(hole.getMaxX(), hole.getMinY())};
    // The colour has alpha 0 because the polygon supplies a shape to the clipper and is not meant
    // to be seen.
    stencil->drawPolygon(pts, 4, Color4F(1, 0, 0, 0), 1, Color4F(1, 0, 0, 0));
    clipper->setStencil(stencil);
    guide->addChild(clipper, 1);
    auto* hint = Label::createWithTTF("点亮处的“提示”继续", kFont, 34);
    hint->setPosition(hole.getMidX() + 200, hole.getMinY() - 40);
    guide->addChild(hint, 2);
    auto* listener = EventListenerTouchOneByOne::create();
    // Decides for each touch whether it stops here. Inside the hole swallowing is switched off
    // before the guide is removed, so the same touch goes on to the button, which acts on touch
    // down: one tap both closes the guide and presses it. Outside the hole the touch is swallowed
    // and the guide stays.
    listener->onTouchBegan = [this, hole, listener](Touch* touch, Event*) {
        if (hole.containsPoint(touch->getLocation())) {
            listener->setSwallowTouches(false);
            guide_->removeFromParent();
            guide_ = nullptr;
        } else {
            listener->setSwallowTouches(true);
        }
        return true;
    };
    // Tied to the guide, which sits at order 3 above the buttons at 1, so it sees a touch before
    // they do.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, guide);
    guide_ = guide;
    addChild(guide, 3);
}
