#pragma once

#include <string>

namespace devserver {

// The user agreement and the privacy policy that the game opens in the browser,
// and the invitation page that the income screen's QR code leads to.
// Development placeholders, and they say so.
class WebPages {
public:
    // The page for a path such as "/zqfz_agreement.html"; false for any other.
    static bool page(const std::string& path, std::string& html);
};

}  // namespace devserver
