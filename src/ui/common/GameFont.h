#pragma once

// The one font every label of the game is set in.
constexpr const char* GAME_FONT_FILE = "fonts/SourceHanSansCN-Normal.ttf";
