#pragma once

#include <functional>
#include <string>

namespace engine {

// Opens a web address in the system's browser. The desktop host and the
// tests may put their own handler in place of the default one, which hands
// http and https addresses to xdg-open when it is installed and logs
// otherwise; the library for Java hosts puts one that asks the host.
class UrlOpener {
public:
    using Handler = std::function<void(const std::string& url)>;

    static void setHandler(Handler handler);
    // Back to the default handler.
    static void resetHandler();
    static void openURL(const std::string& url);

    // The default handler; false when the address was not handed on.
    static bool openWithSystemBrowser(const std::string& url);
    // Only web addresses go to the browser; a file, a script or an option
    // must not reach xdg-open.
    static bool isWebAddress(const std::string& url);
};

}  // namespace engine
