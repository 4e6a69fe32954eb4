#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"

namespace engine {
class ActionInterval;
}

// Text, number, clock and date helpers shared by every screen and service.
// setCircleImg (the round head picture) joins these once the engine has
// sprites and render textures.
class AppCommentUtil {
public:
    static std::vector<std::string> splitStr(std::string str, std::string pattern);

    // Value of the first "key=value" piece of "&"-joined text; "" when none.
    static std::string getConfigParamWithKey(std::string key, std::string params);

    static std::string UrlEncode(const std::string& str);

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
