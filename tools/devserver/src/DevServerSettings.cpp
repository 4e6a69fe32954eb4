#include "DevServerSettings.h"

#include <cstdlib>
#include <filesystem>

#include "FormParams.h"

namespace devserver {

namespace {

bool parsePort(const std::string& text, int& out) {
    int32_t v = 0;
    if (!FormParams::parseInt32(text, v) || v < 0 || v > 65535) return false;
    out = v;
    return true;
}

void fromEnv(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    if (v && *v) out = v;
}

}  // namespace

std::string DevServerSettings::defaultDbPath() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    return (dir / "zqfz-devserver" / "state.db").string();
}

std::string DevServerSettings::usage() {
    return "usage: zqfz-devserver [options]\n"
           "  --api-port N        game API and /dev endpoints (default 6001; 0 = any free port)\n"
           "  --pictures-port N   picture store /pixquill/ (default 8090)\n"
           "  --pages-port N      web pages (default 8093)\n"
           "  --wx-port N         WeChat OAuth over HTTPS (default 8443; needs --cert and --key)\n"
           "  --cert FILE         PEM certificate (chain) for the WeChat listener\n"
           "  --key FILE          PEM private key for the WeChat listener\n"
           "  --db PATH           SQLite state (default " +
           defaultDbPath() +
           "; \":memory:\" keeps nothing)\n"
           "  --media DIR         folder the picture store serves (default: the build's media folder)\n"
           "  --basedata FILE     base-data JSON (default: tools/devserver/basedata.json)\n"
           "  --ready-file FILE   written with name=port lines once every listener is up\n"
           "  --sign-key KEY      request-signing key (or ZQFZ_SIGN_KEY)\n"
           "  --wx-app-id ID      WeChat application id (or ZQFZ_WX_APP_ID)\n"
           "  --wx-app-secret S   WeChat application secret (or ZQFZ_WX_APP_SECRET)\n"
           "  --fixed-time SECS   pin the server clock (tests)\n"
           "Every listener binds 127.0.0.1 only.\n";
}

bool DevServerSettings::parse(int argc, char** argv, DevServerSettings& out, std::string& error) {
    fromEnv("ZQFZ_SIGN_KEY", out.signKey);
    fromEnv("ZQFZ_WX_APP_ID", out.weChatAppId);
    fromEnv("ZQFZ_WX_APP_SECRET", out.weChatAppSecret);
#ifdef ZQFZ_DEVSERVER_BASEDATA
    out.baseDataFile = ZQFZ_DEVSERVER_BASEDATA;
#endif
#ifdef ZQFZ_DEVSERVER_MEDIA
    out.mediaDir = ZQFZ_DEVSERVER_MEDIA;
#endif
    out.dbPath = defaultDbPath();

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + arg;
            return false;
        }
        std::string value = argv[++i];
        bool ok = true;
        if (arg == "--api-port")
            ok = parsePort(value, out.apiPort);
        else if (arg == "--pictures-port")
            ok = parsePort(value, out.picturesPort);
        else if (arg == "--pages-port")
            ok = parsePort(value, out.pagesPort);
        else if (arg == "--wx-port")
            ok = parsePort(value, out.weChatPort);
        else if (arg == "--cert")
            out.certFile = value;
        else if (arg == "--key")
            out.keyFile = value;
        else if (arg == "--db")
            out.dbPath = value;
        else if (arg == "--media")
            out.mediaDir = value;
        else if (arg == "--basedata")
            out.baseDataFile = value;
        else if (arg == "--ready-file")
            out.readyFile = value;
        else if (arg == "--sign-key")
            out.signKey = value;
        else if (arg == "--wx-app-id")
            out.weChatAppId = value;
        else if (arg == "--wx-app-secret")
            out.weChatAppSecret = value;
        else if (arg == "--fixed-time") {
            char* end = nullptr;
            out.fixedTimeSeconds = std::strtoll(value.c_str(), &end, 10);
            ok = end && *end == '\0' && !value.empty();
            out.fixedTime = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
        if (!ok) {
            error = "bad value for " + arg;
            return false;
        }
    }
    if (out.certFile.empty() != out.keyFile.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    return true;
}

}  // namespace devserver
