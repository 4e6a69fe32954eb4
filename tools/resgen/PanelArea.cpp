#include "PanelArea.h"

#include <algorithm>

namespace {

// Thin edges: screens put their texts at fixed fractions of a panel's size,
// so a wide transparent margin or a thick border would take them.
float edgeMargin(float s) {
    return std::max(2.f, 0.006f * s);
}

float borderWidth(float s) {
    return std::max(3.f, 0.006f * s);
}

}  // namespace

bool panelBody(const ImageSpec& entry, PanelBody* out) {
    const float W = float(entry.width), H = float(entry.height), S = std::min(W, H);
    const std::string& style = entry.style;
    PanelBody b;
    if (style == "panel" || style == "title-panel" || style == "foot-panel" || style == "band-panel") {
        // The bottom margin leaves room for the drop shadow.
        const float m = edgeMargin(S);
        b = {m, m, W - m, H - 2.5f * m, 0.05f * S, borderWidth(S)};
    } else if (style == "tab-panel") {
        // Tabs stand on its top edge: no margin there for them to float over.
        const float m = edgeMargin(S);
        b = {m, 0, W - m, H - 2.5f * m, 0.05f * S, borderWidth(S)};
    } else if (style == "list-panel") {
        // The table's first row starts at the top edge: a hairline border.
        b = {1, 1, W - 1, H - 1, 0.03f * S, std::max(2.f, 0.0025f * S)};
    } else if (style == "card" || style == "band-card") {
        const float m = edgeMargin(S);
        b = {m, m, W - m, H - 2.5f * m, 0.08f * S, std::max(3.f, 0.015f * S)};
    } else if (style == "rays") {
        const float inset = 0.1f * S;
        b = {inset, inset, W - inset, H - inset, 0.07f * S, borderWidth(S)};
    } else if (style == "rays-bands") {
        // The foot reaches nearly to the picture's edge, so that the card
        // hides what the screen behind has just below the popup's last text.
        const float inset = 0.1f * S;
        b = {inset, inset, W - inset, H - 0.004f * S, 0.07f * S, borderWidth(S)};
    } else if (style == "award") {
        b = {0.15f * W, 0.15f * H, 0.85f * W, 0.85f * H, 0.06f * S, std::max(4.f, 0.016f * S)};
    } else {
        return false;
    }
    *out = b;
    return true;
}

PanelBody panelInner(const PanelBody& body) {
    // The rim is drawn at 1.6 border widths and is as wide as 0.4 of one.
    const float in = body.border * 2.0f;
    PanelBody inner = body;
    inner.x0 += in;
    inner.y0 += in;
    inner.x1 -= in;
    inner.y1 -= in;
    inner.radius = std::max(0.f, body.radius - in);
    inner.border = 0;
    return inner;
}
