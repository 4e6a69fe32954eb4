#pragma once

#include "engine/base/Size.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The start picture that the welcome screen and the hub both stand on.
// Each is left out (null) when its image does not load.

// "qoz_welcome_bg.png" centred, scaled to the visible height.
engine::Sprite* addWelcomeBackground(engine::Node* parent, const engine::Size& visible, int tag);
// "qoz_welcome_logo.png" centred across, its centre drop logo heights below the top.
engine::Sprite* addWelcomeLogo(engine::Node* parent, const engine::Size& visible, float drop, int tag);
