/*
 * Grows a request's text in call order while the values to sign gather in a map sorted by name,
 * from which the signature is computed at the end.
 */
#include "net/RequestPairs.h"

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/PubSignUtil.h"

RequestPairs& RequestPairs::add(const std::string& name, const std::string& value, bool sign) {
    text_ += '&';
    text_ += name;
    text_ += '=';
    text_ += AppCommentUtil::UrlEncode(value);
    // A repeated name keeps only its last value here, though the text carries both.
    if (sign) signed_[name] = value;
    return *this;
}

RequestPairs& RequestPairs::add(const std::string& name, int64_t value, bool sign) {
    return add(name, std::to_string(value), sign);
}

RequestPairs& RequestPairs::addRaw(const std::string& text) {
    text_ += text;
    return *this;
}

RequestPairs& RequestPairs::signOnly(const std::string& name, const std::string& value) {
    signed_[name] = value;
    return *this;
}

// Call it last: values signed afterwards are sent but not covered.
RequestPairs& RequestPairs::addSignature() {
    text_ += '&';
    text_ += SIGN_PARAM_NAME;
    text_ += '=';
    text_ += PubSignUtil::getSign(signed_, SIGN_KEY);
    return *this;
}
