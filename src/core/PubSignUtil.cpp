/*
 * Builds a request signature in stages: paraFilter drops the unsigned entries, createLinkString
 * joins the rest in map order, and getSign appends the hashed key and hashes the result.
 */
#include "core/PubSignUtil.h"

#include "core/AppCommentUtil.h"
#include "core/PubMd5Util.h"

namespace {
const char* const kSignatureName = "signature";
const char* const kSignMethodName = "signMethod";
const char* const kPairSeparator = "&";
const char* const kValueSeparator = "=";
}  // namespace

std::string PubSignUtil::getSign(std::map<std::string, std::string> params, std::string key) {
    // Values go in without URL encoding. For b=2 and a=1 the text finally hashed is "a=1&b=2&"
    // followed by the key's digest.
    std::string text = createLinkString(paraFilter(std::move(params)), true, false);
    text += kPairSeparator;
    text += md5Summary(std::move(key));
    return md5Summary(std::move(text));
}

std::map<std::string, std::string> PubSignUtil::paraFilter(std::map<std::string, std::string> params) {
    std::map<std::string, std::string> kept;
    for (auto& [name, value] : params) {
        // Only the name decides: an entry with an empty value stays and is signed as "name=".
        if (name.empty() || name == kSignatureName || name == kSignMethodName) continue;
        // params is this function's own copy, so its values can be moved out.
        kept.emplace(name, std::move(value));
    }
    return kept;
}

std::string PubSignUtil::createLinkString(std::map<std::string, std::string> params, bool /*sort*/,
                                          bool encode) {
    std::string link;
    bool first = true;
    for (const auto& [name, value] : params) {
        if (!first) link += kPairSeparator;
        first = false;
        link += name;
        link += kValueSeparator;
        link += encode ? AppCommentUtil::UrlEncode(value) : value;
    }
    return link;
}

std::string PubSignUtil::md5Summary(std::string text) {
    return text.empty() ? std::string() : md5(text);
}
