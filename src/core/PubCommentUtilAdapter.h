#pragma once

#include <string>

// Device identifiers, device information, the clipboard and the browser, from the host.
class PubCommentUtilAdapter {
public:
    static std::string getOpenUUIDValue();
    // The Android id.
    static std::string getIDFAValue();
    // "&"-joined name=value pairs, passed on unchanged.
    static std::string getDeviceInfo();
    static void copyToClipboard(std::string text);
    // An address for the phone's browser or store, through the host's
    // openURL; the engine's open-URL call comes here under a Java host. The
    // host gets it as data (the store page may well be a market:// one).
    static void openURL(const std::string& url);
};
