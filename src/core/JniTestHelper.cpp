#include "core/JniTestHelper.h"

#include <string>

#include "core/PubWXLoginAdapter.h"
#include "engine/base/MainThread.h"

void winXinLoginOnResp(const char* code) {
    std::string text = code ? code : "";
    engine::runOnMainThread([text] { PubWXLoginAdapter::getInstance()->managerDidRecvAuthResponse(text); });
}
