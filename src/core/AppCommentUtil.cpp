/*
 * A set of stateless helpers for text, dates, random numbers, device values and two visual
 * effects. Device values and the clipboard go through the platform adapter, string splitting
 * through the shared string helper, and time and randomness through the engine. Failures come back
 * as plain values, such as an empty string, zero or a null sprite.
 */
#include "core/AppCommentUtil.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <random>
#include <sstream>

#include "core/PubCommentUtilAdapter.h"
#include "core/PubCustomStringUtil.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/EaseInOut.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Sprite.h"

namespace {

// Month and day are padded to two digits, so 5 March 2024 becomes 20240305 and dates with
// four-digit years sort correctly as text.
std::string formatDate(const engine::Clock::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d%02d", t.year, t.month, t.day);
    return text;
}

}  // namespace

std::vector<std::string> AppCommentUtil::splitStr(std::string str, std::string pattern) {
    return PubCustomStringUtil::splitStr(std::move(str), std::move(pattern));
}

// Looks through pairs such as "a=1&b=2", where key "b" gives "2". The first match wins, pieces
// that do not split into exactly two parts are passed over, and no match gives an empty string.
std::string AppCommentUtil::getConfigParamWithKey(std::string key, std::string params) {
    for (const std::string& piece : splitStr(std::move(params), "&")) {
        std::vector<std::string> parts = splitStr(piece, "=");
        if (parts.size() == 2 && parts[0] == key) return parts[1];
    }
    return "";
}

// Encodes byte by byte in the style of form data: a space becomes a plus sign, and each byte of a
// UTF-8 character gets its own escape, so 0xE6 turns into %E6.
std::string AppCommentUtil::UrlEncode(const std::string& str) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(str.size() * 3);
    // The bytes must be unsigned; a negative char would make the shift below index outside the
    // digit table.
    for (unsigned char c : str) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The whole text has to be one number, with white space allowed around it: " 12 " and "1e3" pass,
// while "12a" and an empty string do not.
bool AppCommentUtil::isNumber(const std::string& str) {
    std::istringstream in(str);
    double value = 0;
    in >> value;
    if (in.fail()) return false;
    in >> std::ws;
    return in.eof();
}

// The upper bound is excluded: 5 and 8 give 5, 6 or 7. An upper bound of 0 gives 0 whatever the
// lower one is, and any other empty range gives the lower bound. These checks also keep hi - 1
// from wrapping around.
uint64_t AppCommentUtil::getRandNum(uint64_t lo, uint64_t hi) {
    if (hi == 0) return 0;
    if (hi <= lo) return lo;
    // The engine's one generator, never reseeded here: reseeding from the
    // clock repeated numbers within a second and restarted every other user.
    return std::uniform_int_distribution<uint64_t>(lo, hi - 1)(engine::Random::generator());
}

int64_t AppCommentUtil::getCurrentTime() {
    return engine::Clock::nowMillis();
}

std::string AppCommentUtil::getCurrentDate() {
    return formatDate(engine::Clock::localTime());
}

std::string AppCommentUtil::getYesterdayDate() {
    // The calendar day before today: stepping back 86400 s lands on today or
    // two days back on a day that daylight saving makes 25 or 23 hours long.
    engine::Clock::LocalTime today = engine::Clock::localTime();
    // On the first of a month the day passed here is 0, which stands for the last day of the month
    // before. Noon stays clear of clock changes, which happen around the night hours.
    int64_t noonBefore = engine::Clock::millisForLocal(today.year, today.month, today.day - 1, 12);
    return formatDate(engine::Clock::localTimeAt(noonBefore));
}

// The angle is in degrees. The control points sit at a quarter and half of the horizontal way,
// raised by the height plus the cosine times their x. From (0,0) to (400,0) with height 100 and
// angle 60 they are (100,150) and (200,200).
engine::ActionInterval* AppCommentUtil::createParabola(float duration, engine::Vec2 start, engine::Vec2 end,
                                                       float height, float angle) {
    const float c = std::cos(static_cast<float>(angle * 3.141592653589793 / 180));
    engine::BezierConfig config;
    const float x1 = start.x + (end.x - start.x) * 0.25f;
    const float x2 = start.x + (end.x - start.x) * 0.5f;
    config.controlPoint_1 = engine::Vec2(x1, start.y + height + c * x1);
    config.controlPoint_2 = engine::Vec2(x2, start.y + height + c * x2);
    config.endPosition = end;
    return engine::EaseInOut::create(engine::BezierTo::create(duration, config), 0.7f);
}

std::string AppCommentUtil::getOpenUUIDValue() {
    return PubCommentUtilAdapter::getOpenUUIDValue();
}

std::string AppCommentUtil::getAndroidIDValue() {
    return PubCommentUtilAdapter::getIDFAValue();
}

void AppCommentUtil::copyToClipboard(std::string text) {
    PubCommentUtilAdapter::copyToClipboard(std::move(text));
}

// Draws the picture through the mask into a texture of the mask's size and returns a new sprite of
// it, or null when either image or the canvas cannot be made.
engine::Sprite* AppCommentUtil::setCircleImg(const char* imagePath, const char* maskPath) {
    engine::Sprite* image = engine::Sprite::create(imagePath ? imagePath : "");
    engine::Sprite* mask = engine::Sprite::create(maskPath ? maskPath : "");
    // The width check guards the division that sets the scale below.
    if (!image || !mask || image->getContentSize().width <= 0) {
        engine::logWarn("round head picture: missing picture or mask");
        return nullptr;
    }
    const engine::Size m = mask->getContentSize();
    // Fits by width alone: a 300 wide picture under a 120 wide mask is scaled by 0.4, and its
    // height follows.
    image->setScale(m.width / image->getContentSize().width);
    auto* canvas = engine::RenderTexture::create(m.width, m.height);
    if (!canvas) return nullptr;
    mask->setPosition(m.width / 2, m.height / 2);
    image->setPosition(m.width / 2, m.height / 2);
    // The mask writes its alpha; the image then keeps only what that alpha lets through.
    mask->setBlendFunc({engine::BlendFactor::One, engine::BlendFactor::Zero});
    image->setBlendFunc({engine::BlendFactor::DstAlpha, engine::BlendFactor::Zero});
    // Starts fully transparent, so the area outside the mask has zero alpha. The mask has to be
    // drawn first, because the picture is blended by the alpha already on the canvas.
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->drawNode(mask);
    canvas->drawNode(image);
    canvas->end();

    engine::Sprite* round = engine::Sprite::createWithTexture(canvas->getTexture());
    // OpenGL stores rendered rows from the bottom up, so the result is turned upright.
    if (round) round->setFlippedY(true);
    return round;
}

// Reads like atoi but stops at the int limits instead of overflowing: "12abc" gives 12, "abc"
// gives 0 and "-99999999999" gives -2147483648.
int AppCommentUtil::leadingInt(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The limit is a magnitude, one larger for negative numbers: 2147483648 against 2147483647. It
    // needs 64 bits because the larger one does not fit an int.
    const int64_t limit =
        negative ? -static_cast<int64_t>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    int64_t value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after every digit, so the value stays below the limit before each multiplication
        // and cannot overflow 64 bits however long the text is.
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}
