#pragma once

// Hears the choice made in the grade and all-levels-passed popup, after the
// popup has removed itself.
class CYJLGradeLayerDelegate {
public:
    virtual void cyjlgradeLayerPlayagain() = 0;
    virtual void cyjlgradeLayerContine() = 0;
};
