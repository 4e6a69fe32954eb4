/*
 * Fills the settings from several sources in rising order of strength. parse() reads the file
 * named by --settings first, then the environment, then sets the default paths and walks the
 * arguments, so that a later step overwrites an earlier one. The file and the environment reach
 * only the signing key and the two WeChat values; the rest comes from the arguments or a default.
 * When parse() fails, out may be partly filled.
 */
#include "DevServerSettings.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FaultInjection.h"
#include "FormParams.h"

namespace devserver {

namespace {

// Accepts 0, which asks for any free port, up to 65535, the highest TCP port. out stays as it was
// when the text is refused.
bool parsePort(const std::string& text, int& out) {
    int32_t v = 0;
    if (!FormParams::parseInt32(text, v) || v < 0 || v > 65535) return false;
    out = v;
    return true;
}

// A variable that is set but empty counts as unset, so it does not wipe a value from the settings
// file.
void fromEnv(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    if (v && *v) out = v;
}

// Strips blanks, tabs and carriage returns from both ends, so lines of a file with Windows line
// ends read the same. Text made of these alone gives an empty string.
std::string trimmed(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = text.find_last_not_of(" \t\r");
    return text.substr(b, e - b + 1);
}

// A name not listed is ignored, so a settings file may hold other entries. A name given twice
// keeps the later value.
void applySetting(const std::string& name, const std::string& value, DevServerSettings& out) {
    if (name == "sign_key")
        out.signKey = value;
    else if (name == "wx_app_id")
        out.weChatAppId = value;
    else if (name == "wx_app_secret")
        out.weChatAppSecret = value;
}

// Lists the options followed by a value. A new option needs an entry here as well as a branch in
// parse(), which refuses an unlisted name before it reaches the branches.
bool takesValue(const std::string& arg) {
    static const char* const kOptions[] = {"--api-port",  "--pictures-port", "--pages-port", "--wx-port",
                                           "--cert",      "--key",           "--db",         "--media",
                                           "--basedata",  "--ready-file",    "--settings",   "--sign-key",
                                           "--wx-app-id", "--wx-app-secret", "--fixed-time", "--media-delay",
                                           "--start-coins"};
    for (const char* o : kOptions)
        if (arg == o) return true;
    if (arg == "--api-delay" || arg == "--api-fault") return true;
    return false;
}

}  // namespace

// Puts the state under the system's temporary folder, or /tmp when that lookup fails. The
// error_code overload reports the failure without throwing.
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
           "  --media-delay MS    the picture store answers MS milliseconds late (default 0)\n"
           "  --start-coins N     coins a new account starts with (default 0)\n"
           "  --basedata FILE     base-data JSON (default: tools/devserver/basedata.json)\n"
           "  --ready-file FILE   written with name=port lines once every listener is up\n"
           "  --settings FILE     settings file with sign_key, wx_app_id, wx_app_secret\n"
           "  --sign-key KEY      request-signing key (or ZQFZ_SIGN_KEY)\n"
           "  --wx-app-id ID      WeChat application id (or ZQFZ_WX_APP_ID)\n"
           "  --wx-app-secret S   WeChat application secret (or ZQFZ_WX_APP_SECRET)\n"
           "  --fixed-time SECS   pin the server clock (tests)\n"
           "  --api-delay MS      every API answer waits MS milliseconds (also /dev/fault?delay_ms=MS)\n"
           "  --api-fault KIND    API answers fail: none, 500 or malformed (also /dev/fault?mode=KIND)\n"
           "Every listener binds 127.0.0.1 only.\n";
}

bool DevServerSettings::readSettingsFile(const std::string& path, DevServerSettings& out,
                                         std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the settings file " + path;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // The first character decides the format: an opening brace means JSON, anything else
    // name=value lines.
    if (trimmed(text).rfind('{', 0) == 0) {
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        if (doc.HasParseError() || !doc.IsObject()) {
            error = "the settings file " + path + " is not a JSON object";
            return false;
        }
        // Members that are not strings are passed over without an error.
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
            if (it->value.IsString()) applySetting(it->name.GetString(), it->value.GetString(), out);
        return true;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        // The first equals sign splits the line, so a value may contain more of them: a = b=c
        // gives name a and value b=c. A line without one is skipped.
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            applySetting(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)), out);
    }
    return true;
}

bool DevServerSettings::parse(int argc, char** argv, DevServerSettings& out, std::string& error) {
    // A pass of its own for --settings, because the file must be applied before the environment
    // and the other arguments. The bound leaves a trailing --settings without a value to the main
    // loop, which reports it.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--settings" && !readSettingsFile(argv[i + 1], out, error)) return false;
    }
    fromEnv("ZQFZ_SIGN_KEY", out.signKey);
    fromEnv("ZQFZ_WX_APP_ID", out.weChatAppId);
    fromEnv("ZQFZ_WX_APP_SECRET", out.weChatAppSecret);
#ifdef ZQFZ_DEVSERVER_BASEDATA
    out.baseDataFile = ZQFZ_DEVSERVER_BASEDATA;
#endif
#ifdef ZQFZ_DEVSERVER_MEDIA
    out.mediaDir = ZQFZ_DEVSERVER_MEDIA;
#endif
    // Set before the arguments are read, so that --db replaces it.
    out.dbPath = defaultDbPath();

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        if (!takesValue(arg)) {
            error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + arg;
            return false;
        }
        // The next argument is taken as the value whatever it looks like, and the increment keeps
        // the loop from reading it as an option.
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
        else if (arg == "--media-delay") {
            char* end = nullptr;
            const long ms = std::strtol(value.c_str(), &end, 10);
            // end must have reached the terminator, so 12x is refused, as is an empty value. A
            // number too large for long comes back as the limit of long and fails the range check.
            ok = !value.empty() && end && *end == '\0' && ms >= 0 && ms <= 600000;
            out.mediaDelayMs = static_cast<int>(ms);
        } else if (arg == "--start-coins") {
            int32_t coins = 0;
            ok = FormParams::parseInt32(value, coins) && coins >= 0;
            out.startCoins = coins;
        } else if (arg == "--basedata")
            out.baseDataFile = value;
        else if (arg == "--ready-file")
            out.readyFile = value;
        else if (arg == "--settings")
            continue;  // read before the environment
        else if (arg == "--sign-key")
            out.signKey = value;
        else if (arg == "--wx-app-id")
            out.weChatAppId = value;
        else if (arg == "--wx-app-secret")
            out.weChatAppSecret = value;
        else if (arg == "--api-delay") {
            int32_t ms = 0;
            ok = FormParams::parseInt32(value, ms) && ms >= 0 && ms <= FaultInjection::kMaxDelayMs;
            out.apiDelayMs = ms;
        } else if (arg == "--api-fault") {
            FaultInjection::Mode mode;
            ok = FaultInjection::parseMode(value, mode);
            out.apiFault = value;
        } else if (arg == "--fixed-time") {
            char* end = nullptr;
            out.fixedTimeSeconds = std::strtoll(value.c_str(), &end, 10);
            ok = end && *end == '\0' && !value.empty();
            // A flag apart from the seconds, so that --fixed-time 0 pins the clock to 0 and is not
            // taken for no setting.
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
    // Unequal emptiness means just one of the two was given. Giving neither is accepted and leaves
    // the WeChat listener off.
    if (out.certFile.empty() != out.keyFile.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    return true;
}

}  // namespace devserver
