#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Line breaking, independent of how text is measured. Explicit "\n" ends a
// line; with a width, Chinese (and other CJK) text breaks before any
// character and Latin text at spaces, except before closing punctuation and
// after opening punctuation; a word wider than the line breaks where it must.
class TextLayout {
public:
    using Measure = std::function<float(const std::string& text)>;

    struct Line {
        std::string text;
        float width = 0;
    };

    // maxWidth <= 0: no wrapping.
    static std::vector<Line> wrap(const std::string& text, float maxWidth, const Measure& measure);

    // The text's code points, each as its UTF-8 bytes; invalid bytes pass one by one.
    static std::vector<std::string> splitCharacters(const std::string& text);
    // Pieces that a line may break between: single CJK characters, single
    // spaces and runs of other characters.
    static std::vector<std::string> splitBreakable(const std::string& text);
    // Pieces that wrapping keeps whole: as splitBreakable, but closing
    // punctuation stays with the piece before it and opening punctuation
    // with the piece after it, so no line starts with "，" or ends with "（".
    static std::vector<std::string> splitUnbreakable(const std::string& text);
    static bool isClosingPunctuation(unsigned codePoint);
    static bool isOpeningPunctuation(unsigned codePoint);
    static bool isCJK(unsigned codePoint);
    static unsigned decode(const std::string& character);
    // Removes the last code point.
    static void popBack(std::string& text);
};

}  // namespace engine
