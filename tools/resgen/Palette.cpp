#include "Palette.h"

#include <map>

namespace {

// Colour channels run from 0 to 255 but alpha from 0 to 1, so the result is opaque.
Rgba rgb(float r, float g, float b) {
    return {r, g, b, 1.f};
}

const std::map<std::string, Palette>& palettes() {
    const Rgba white = rgb(255, 255, 255), brownInk = rgb(154, 94, 0);
    static const std::map<std::string, Palette> all = {
        // Light enough at its deepest for the brown ink at 4.5:1.
        {"cream", {rgb(255, 251, 240), rgb(252, 242, 218), rgb(226, 196, 140), rgb(214, 158, 84), brownInk}},
        // Near white, for the red (228,38,0) amounts of the wallet lists at 4.5:1.
        {"paper", {rgb(255, 255, 255), rgb(255, 253, 250), rgb(226, 196, 140), rgb(214, 158, 84), brownInk}},
        {"orange", {rgb(255, 196, 84), rgb(247, 132, 28), rgb(196, 88, 10), rgb(176, 78, 12), white}},
        {"green", {rgb(150, 222, 96), rgb(62, 168, 52), rgb(36, 120, 34), rgb(30, 104, 30), white}},
        // A deep red whose lightest part still carries white text.
        {"ruby", {rgb(214, 52, 40), rgb(190, 30, 20), rgb(140, 16, 8), rgb(255, 206, 96), white}},
        {"red", {rgb(255, 118, 86), rgb(222, 42, 24), rgb(160, 22, 10), rgb(255, 206, 96), white}},
        // A deep gold whose lightest part still carries white digits at 3:1.
        {"amber", {rgb(190, 120, 20), rgb(160, 96, 10), rgb(120, 70, 8), rgb(255, 206, 96), white}},
        {"gold",
         {rgb(255, 232, 120), rgb(246, 178, 30), rgb(196, 120, 10), rgb(186, 112, 8), rgb(140, 80, 0)}},
        {"blue", {rgb(132, 200, 255), rgb(44, 136, 232), rgb(24, 90, 176), rgb(22, 84, 160), white}},
        {"grey", {rgb(226, 226, 226), rgb(170, 170, 170), rgb(120, 120, 120), rgb(124, 124, 124), white}},
        {"brown", {rgb(214, 160, 96), rgb(160, 100, 30), rgb(110, 66, 16), rgb(120, 72, 18), white}},
        {"white", {rgb(255, 255, 255), rgb(246, 242, 234), rgb(216, 204, 184), rgb(200, 180, 150), brownInk}},
        {"white-red",
         {rgb(255, 255, 255), rgb(255, 246, 240), rgb(230, 200, 190), rgb(228, 38, 0), brownInk}},
        {"yellow", {rgb(255, 240, 170), rgb(255, 220, 110), rgb(226, 176, 50), rgb(214, 150, 30), brownInk}},
        {"pink",
         {rgb(255, 232, 228), rgb(255, 206, 198), rgb(236, 150, 140), rgb(228, 38, 0), rgb(228, 38, 0)}},
        {"purple", {rgb(196, 168, 246), rgb(126, 88, 210), rgb(74, 46, 150), rgb(240, 226, 255), white}},
        // The wallet screens' pale ground: brown ink reads at 4.5:1 even where the hills overlap.
        {"mint", {rgb(244, 250, 242), rgb(234, 245, 232), rgb(226, 240, 226), rgb(130, 172, 140), brownInk}},
        {"sky", {rgb(228, 242, 222), rgb(192, 222, 198), rgb(150, 192, 160), rgb(130, 172, 140), brownInk}},
        // The income screen's tabs carry brown captions at 4.5:1: the current
        // one a pale butter face with an orange rim, the other a plain linen.
        {"butter", {rgb(255, 250, 228), rgb(255, 240, 184), rgb(236, 170, 60), rgb(232, 140, 30), brownInk}},
        {"linen", {rgb(250, 248, 244), rgb(246, 244, 238), rgb(236, 232, 222), rgb(206, 192, 168), brownInk}},
        {"wechat", {rgb(96, 222, 96), rgb(18, 176, 26), rgb(10, 124, 18), rgb(8, 110, 16), white}},
    };
    return all;
}

}  // namespace

bool Palette::byName(const std::string& name, Palette* out) {
    auto it = palettes().find(name);
    // *out is filled on both paths. "cream" has to stay in the table, because at() throws for a
    // missing key.
    if (it == palettes().end()) {
        *out = palettes().at("cream");
        return false;
    }
    *out = it->second;
    return true;
}
