#pragma once

// Where one character box sits: its centre and size in design points.
struct JieLongWordBoxPos {
    int posX = 0;
    int posY = 0;
    int width = 0;
    int height = 0;
};
