#pragma once

#include "Manifest.h"

// Where a panel picture's body lies, in pixels from the picture's top-left:
// the rounded body that resgen draws and the width of its border. Texts that
// screens place on a panel must stand inside the border (`inner`).
struct PanelBody {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float radius = 0;
    float border = 0;
};

// False for a style that is no panel.
bool panelBody(const ImageSpec& entry, PanelBody* out);

// The body less its border and the rim inside it.
PanelBody panelInner(const PanelBody& body);
