#include "ScreenFaults.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include <SDL.h>

#include "PanelArea.h"
#include "engine/base/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"

namespace screencheck {
namespace {

using engine::Rect;
using engine::Vec2;

// A label's picture has one clear pixel round its ink, and hinting may put
// ink half a pixel further: points allowed past an edge at this density.
float slackPoints = 0.75f;

struct Clip {
    Rect rect;
    bool freeX = false;  // a scroll view may hold text beyond it along its scrolling axis
    bool freeY = false;
    std::string what;
};

struct Panel {
    PanelBody inner;  // points in the sprite's node space, y up
};

// What is drawn, in drawing order.
struct Item {
    enum Kind { kText, kPicture } kind;
    const engine::Node* node;
    Rect drawn;    // world points
    Rect visible;  // the part inside its clips
    std::string text;
    const Panel* panel = nullptr;  // a panel picture, for pictures
    engine::AffineTransform world;
    engine::Color4B colour;  // texts: as drawn, alpha the displayed opacity
    float points = 0;        // texts: the font size on the screen
};

// The panel pictures of the manifest: the area inside the border, in pixels, and the picture's size.
struct PanelPicture {
    PanelBody inner;
    float width = 0, height = 0;
};

std::string manifestPath = ZQFZ_PANEL_MANIFEST;
std::string resourcePrefix;
std::vector<std::string> setupFaults;

const std::map<std::string, PanelPicture>& panelsByName() {
    static const std::map<std::string, PanelPicture> panels = [] {
        std::map<std::string, PanelPicture> out;
        std::vector<ImageSpec> rows;
        std::string error;
        if (!Manifest::load(manifestPath, &rows, &error)) {
            setupFaults.push_back(manifestPath + ": " + error);
            return out;
        }
        for (const ImageSpec& row : rows) {
            PanelBody body;
            if (panelBody(row, &body))
                out[row.name] = PanelPicture{panelInner(body), float(row.width), float(row.height)};
        }
        return out;
    }();
    return panels;
}

std::string resourceName(const std::string& path) {
    if (!resourcePrefix.empty() && path.compare(0, resourcePrefix.size(), resourcePrefix) == 0)
        return path.substr(resourcePrefix.size());
    return path;
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool empty(const Rect& r) {
    return r.size.width <= 0 || r.size.height <= 0;
}

bool covers(const Rect& outer, const Rect& inner, float slack) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

std::string describe(const Rect& r) {
    std::ostringstream out;
    out.precision(4);
    out << "(" << r.getMinX() << "," << r.getMinY() << ")-(" << r.getMaxX() << "," << r.getMaxY() << ")";
    return out.str();
}

std::string quoted(const std::string& text) {
    std::string one = text;
    std::replace(one.begin(), one.end(), '\n', ' ');
    if (one.size() > 60) {
        size_t cut = 60;
        while (cut > 0 && (static_cast<unsigned char>(one[cut]) & 0xC0) == 0x80) --cut;
        one = one.substr(0, cut) + "…";
    }
    return "\"" + one + "\"";
}

class Walker {
public:
    explicit Walker(const Rect& screen) { clips_.push_back(Clip{screen, false, false, "the screen"}); }

    void walk(const engine::Node* node, uint8_t parentOpacity, bool parentCascades) {
        if (!node->isVisible()) return;
        const uint8_t opacity =
            parentCascades ? static_cast<uint8_t>(node->getOpacity() * parentOpacity / 255) : node->getOpacity();
        size_t pushed = 0;
        if (auto* view = dynamic_cast<const engine::ScrollView*>(node)) {
            const auto dir = view->getDirection();
            const Rect area = node->getNodeToWorldTransform().apply(
                Rect(0, 0, view->getViewSize().width, view->getViewSize().height));
            clips_.push_back(Clip{intersect(area, clips_.back().rect),
                                  dir != engine::ScrollView::Direction::VERTICAL,
                                  dir != engine::ScrollView::Direction::HORIZONTAL, "its scroll view"});
            ++pushed;
        } else if (auto* clipping = dynamic_cast<const engine::ClippingNode*>(node)) {
            if (!clipping->isInverted()) {
                Rect area;
                bool first = true;
                for (const Rect& r : clipping->getStencilWorldRects()) {
                    if (first) {
                        area = r;
                        first = false;
                        continue;
                    }
                    const float x0 = std::min(area.getMinX(), r.getMinX()), y0 = std::min(area.getMinY(), r.getMinY());
                    area = Rect(x0, y0, std::max(area.getMaxX(), r.getMaxX()) - x0,
                                std::max(area.getMaxY(), r.getMaxY()) - y0);
                }
                clips_.push_back(Clip{intersect(area, clips_.back().rect), false, false, "its clipping node"});
                ++pushed;
            }
        }
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            walk(children[i], opacity, node->isCascadeOpacityEnabled());
        if (opacity > 0) take(node, opacity);
        for (; i < children.size(); ++i) walk(children[i], opacity, node->isCascadeOpacityEnabled());
        for (; pushed > 0; --pushed) clips_.pop_back();
    }

    std::vector<Item> items;
    std::vector<std::string> faults;
    std::vector<engine::Label*> labels;  // every drawn label, to draw the screen without them

private:
    void take(const engine::Node* node, uint8_t opacity) {
        const engine::AffineTransform world = node->getNodeToWorldTransform();
        const Clip& clip = clips_.back();
        if (auto* label = dynamic_cast<const engine::Label*>(node)) {
            if (label->getTextColor().a == 0) return;
            const Rect box = label->getDrawnRect();
            if (empty(box)) return;
            const Rect drawn = world.apply(box);
            Item item{Item::kText, node, drawn, intersect(drawn, clip.rect), label->getString(), nullptr, world, {}, 0};
            const engine::Color4B& t = label->getTextColor();
            const engine::Color3B n = label->getDisplayedColor();
            item.colour = engine::Color4B(uint8_t(t.r * n.r / 255), uint8_t(t.g * n.g / 255),
                                          uint8_t(t.b * n.b / 255), uint8_t(t.a * opacity / 255));
            item.points = label->getFontSize() * std::hypot(world.c, world.d);
            labels.push_back(const_cast<engine::Label*>(label));
            checkCut(item, clip);
            if (!empty(item.visible)) items.push_back(item);
            return;
        }
        std::string path;
        const engine::Size& size = node->getContentSize();
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
            if (sprite->getTexture()) path = sprite->getTexture()->getPath();
            else return;
        } else if (auto* nine = dynamic_cast<const engine::Scale9Sprite*>(node)) {
            if (nine->getTexture()) path = nine->getTexture()->getPath();
            else return;
        } else if (auto* layer = dynamic_cast<const engine::LayerColor*>(node)) {
            if (layer->getColor4B().a == 0) return;
        } else {
            return;
        }
        if (opacity < 128 || size.width <= 0 || size.height <= 0) return;
        const Rect drawn = world.apply(Rect(0, 0, size.width, size.height));
        Item item{Item::kPicture, node, drawn, intersect(drawn, clip.rect), resourceName(path), nullptr, world, {}, 0};
        item.panel = panelOf(item.text, size);
        if (!empty(item.visible)) items.push_back(item);
    }

    const Panel* panelOf(const std::string& name, const engine::Size& size) {
        const auto& panels = panelsByName();
        auto it = panels.find(name);
        if (it == panels.end()) return nullptr;
        auto& made = made_[name];
        if (!made) {
            const PanelPicture& picture = it->second;
            made.reset(new Panel);
            const float sx = size.width / picture.width, sy = size.height / picture.height;
            // Pixels from the top-left to points from the bottom-left.
            made->inner.x0 = picture.inner.x0 * sx;
            made->inner.x1 = picture.inner.x1 * sx;
            made->inner.y0 = (picture.height - picture.inner.y1) * sy;
            made->inner.y1 = (picture.height - picture.inner.y0) * sy;
            made->inner.radius = picture.inner.radius * std::min(sx, sy);
        }
        return made.get();
    }

    void checkCut(const Item& item, const Clip& clip) {
        const Rect& d = item.drawn;
        const Rect& c = clip.rect;
        const bool cutX = d.getMinX() < c.getMinX() - slackPoints || d.getMaxX() > c.getMaxX() + slackPoints;
        const bool cutY = d.getMinY() < c.getMinY() - slackPoints || d.getMaxY() > c.getMaxY() + slackPoints;
        if ((cutX && !clip.freeX) || (cutY && !clip.freeY))
            faults.push_back(quoted(item.text) + " " + describe(d) + " is cut by " + clip.what + " " +
                             describe(c));
    }

    std::vector<Clip> clips_;
    std::map<std::string, std::unique_ptr<Panel>> made_;
};

// A point inside a rounded rectangle (node space, y up).
bool insideRounded(const PanelBody& r, const Vec2& p, float slack) {
    const float x0 = r.x0 - slack, x1 = r.x1 + slack, y0 = r.y0 - slack, y1 = r.y1 + slack;
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
    const float rad = r.radius;
    const float cx = std::clamp(p.x, x0 + rad, x1 - rad), cy = std::clamp(p.y, y0 + rad, y1 - rad);
    return std::hypot(p.x - cx, p.y - cy) <= rad;
}

void checkPairs(const std::vector<Item>& items, std::vector<std::string>& faults) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != Item::kText) continue;
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (items[j].kind != Item::kText) continue;
            const Rect both = intersect(items[i].visible, items[j].visible);
            if (both.size.width <= slackPoints || both.size.height <= slackPoints) continue;
            bool hidden = false;
            for (size_t k = i + 1; k < j && !hidden; ++k)
                hidden = items[k].kind == Item::kPicture && covers(items[k].visible, both, 0);
            if (!hidden)
                faults.push_back(quoted(items[i].text) + " " + describe(items[i].visible) + " and " +
                                 quoted(items[j].text) + " " + describe(items[j].visible) + " overlap");
        }
    }
}

void checkPanels(const std::vector<Item>& items, std::vector<std::string>& faults) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != Item::kText) continue;
        const Rect& t = items[i].visible;
        const Vec2 centre(t.getMidX(), t.getMidY());
        // The picture the text stands on: the last one drawn under its middle.
        const Item* under = nullptr;
        for (size_t k = i; k-- > 0;) {
            if (items[k].kind == Item::kPicture && items[k].visible.containsPoint(centre)) {
                under = &items[k];
                break;
            }
        }
        if (!under || !under->panel) continue;
        const engine::AffineTransform toPanel = under->node->getWorldToNodeTransform();
        const Vec2 corners[] = {{t.getMinX(), t.getMinY()},
                                {t.getMaxX(), t.getMinY()},
                                {t.getMinX(), t.getMaxY()},
                                {t.getMaxX(), t.getMaxY()}};
        for (const Vec2& corner : corners) {
            if (!insideRounded(under->panel->inner, toPanel.apply(corner), slackPoints)) {
                faults.push_back(quoted(items[i].text) + " " + describe(t) + " crosses the border of " +
                                 under->text);
                break;
            }
        }
    }
}


// WCAG relative luminance of an sRGB colour.
double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// Readable text: 4.5:1 against what lies under it, 3:1 from 36 points up.
// The background is the screen drawn without its labels, averaged over the
// label's box; a text drawn half transparent is blended into it first.
void checkContrast(const std::vector<Item>& items, SDL_Surface* plain, const engine::Renderer& renderer,
                   std::vector<std::string>& faults) {
    if (!plain) return;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.kind != Item::kText || item.colour.a < 128) continue;
        // A text that a popup's shade or picture covers is not read.
        bool covered = false;
        for (size_t k = i + 1; k < items.size() && !covered; ++k)
            covered = items[k].kind == Item::kPicture && covers(items[k].visible, item.visible, 0);
        if (covered) continue;
        const Vec2 a = renderer.worldToPixel(Vec2(item.visible.getMinX(), item.visible.getMaxY()));
        const Vec2 b = renderer.worldToPixel(Vec2(item.visible.getMaxX(), item.visible.getMinY()));
        const int x0 = std::max(0, int(std::lround(a.x))), y0 = std::max(0, int(std::lround(a.y)));
        const int x1 = std::min(plain->w, int(std::lround(b.x))), y1 = std::min(plain->h, int(std::lround(b.y)));
        if (x1 <= x0 || y1 <= y0) continue;
        double r = 0, g = 0, bl = 0;
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(plain->pixels) +
                                                                 y * plain->pitch);
            for (int x = x0; x < x1; ++x) {
                uint8_t pr, pg, pb;
                SDL_GetRGB(row[x], plain->format, &pr, &pg, &pb);
                r += pr;
                g += pg;
                bl += pb;
            }
        }
        const double n = double(x1 - x0) * (y1 - y0), alpha = item.colour.a / 255.0;
        r /= n;
        g /= n;
        bl /= n;
        const double text = luminance(alpha * item.colour.r + (1 - alpha) * r,
                                      alpha * item.colour.g + (1 - alpha) * g,
                                      alpha * item.colour.b + (1 - alpha) * bl);
        const double under = luminance(r, g, bl);
        const double ratio = (std::max(text, under) + 0.05) / (std::min(text, under) + 0.05);
        const double needed = item.points >= 36 ? 3.0 : 4.5;
        if (ratio < needed) {
            std::ostringstream line;
            line.precision(3);
            line << quoted(item.text) << " " << describe(item.visible) << " has contrast " << ratio << ":1 (needs "
                 << needed << ") in (" << int(item.colour.r) << "," << int(item.colour.g) << ","
                 << int(item.colour.b) << ") on (" << int(r) << "," << int(g) << "," << int(bl) << ")";
            faults.push_back(line.str());
        }
    }
}

// The running screen drawn offscreen at this width (so each label's picture
// is made at its density) and walked; null when there is nothing to check
// (no scene) or nothing to draw with (said in faults).
struct DrawnScreen {
    std::unique_ptr<engine::Renderer> renderer;
    engine::Scene* scene;
    Walker walker;
};

std::unique_ptr<DrawnScreen> drawAndWalk(int widthPixels, std::vector<std::string>& faults) {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) return nullptr;
    const engine::Size design = director->getVisibleSize();
    const int heightPixels = static_cast<int>(std::lround(widthPixels * design.height / design.width));
    auto renderer = engine::Renderer::createOffscreen(widthPixels, heightPixels);
    if (!renderer) {
        faults.push_back("no offscreen renderer");
        return nullptr;
    }
    renderer->render(scene);
    slackPoints = 1.5f / renderer->getTextScale();
    const Vec2 origin = director->getVisibleOrigin();
    auto drawn = std::make_unique<DrawnScreen>(
        DrawnScreen{std::move(renderer), scene, Walker(Rect(origin.x, origin.y, design.width, design.height))});
    drawn->walker.walk(scene, 255, false);
    return drawn;
}

}  // namespace

std::vector<std::string> layoutFaults(int widthPixels) {
    std::vector<std::string> faults;
    auto drawn = drawAndWalk(widthPixels, faults);
    if (!drawn) return faults;
    faults = drawn->walker.faults;
    faults.insert(faults.end(), setupFaults.begin(), setupFaults.end());
    checkPairs(drawn->walker.items, faults);
    checkPanels(drawn->walker.items, faults);
    return faults;
}

std::vector<std::string> contrastFaults(int widthPixels) {
    std::vector<std::string> faults;
    auto drawn = drawAndWalk(widthPixels, faults);
    if (!drawn) return faults;
    const Walker& walker = drawn->walker;
    // The screen without its texts, for what each text stands on.
    for (engine::Label* label : walker.labels) label->setVisible(false);
    drawn->renderer->render(drawn->scene);
    SDL_Surface* plain = drawn->renderer->readPixels();
    for (engine::Label* label : walker.labels) label->setVisible(true);
    checkContrast(walker.items, plain, *drawn->renderer, faults);
    if (plain) SDL_FreeSurface(plain);
    return faults;
}

void setResourceDir(const std::string& dir) {
    resourcePrefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

}  // namespace screencheck
