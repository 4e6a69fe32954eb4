#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"

namespace engine {
class ActionInterval;
class Sprite;
}  // namespace engine

// Text, number, clock, date and drawing helpers shared by every screen and service.
class AppCommentUtil {
public:
    static std::vector<std::string> splitStr(std::string str, std::string pattern);

    // Value of the first "key=value" piece of "&"-joined text; "" when none.
    static std::string getConfigParamWithKey(std::string key, std::string params);

    static std::string UrlEncode(const std::string& str);

    // The leading decimal integer, as atoi reads it (blanks, a sign, digits),
    // held to the int range; 0 when there are no digits.
    static int leadingInt(const std::string& text);

    // The whole text reads as one floating-point number, blanks around allowed.
    static bool isNumber(const std::string& str);

    // Uniform on [lo, hi); 0 when hi is 0, lo when hi <= lo.
    static uint64_t getRandNum(uint64_t lo, uint64_t hi);

    // Wall clock, milliseconds since the epoch.
    static int64_t getCurrentTime();
    // Local dates as "YYYYMMDD".
    static std::string getCurrentDate();
    static std::string getYesterdayDate();

    // The flying-coin move: an eased cubic Bezier from the node's position to
    // end, its control points lifted by height (and by the angle's cosine).
    static engine::ActionInterval* createParabola(float duration, engine::Vec2 start, engine::Vec2 end,
                                                  float height, float angle);

    // The round head picture: the image scaled to the mask's width and shown
    // only where the mask is opaque, as a new sprite of the mask's size that
    // is not yet on any node. Null when either picture is missing.
    static engine::Sprite* setCircleImg(const char* imagePath, const char* maskPath);

    // One phone layout: every caller takes its phone branch.
    static bool isIPad() { return false; }
    static bool isIPhoneX() { return false; }
    static bool isIPhone4() { return false; }
    // Device family code sent as the request parameter "type".
    static int getMobileModel() { return 2; }

    static std::string getOpenUUIDValue();
    static std::string getAndroidIDValue();
    static void copyToClipboard(std::string text);
};
