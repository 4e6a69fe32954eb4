#include "ui/common/PubToastUtil.h"

#include "engine/base/Log.h"

// Until the toast has its widgets, a toast is recorded and written to the log.

namespace {

// Enough to look back over one flow; older entries are dropped.
constexpr size_t kKept = 64;

std::vector<PubToastUtil::Shown>& shown() {
    static std::vector<PubToastUtil::Shown> list;
    return list;
}

}  // namespace

void PubToastUtil::showToast(const std::string& text, bool longer) {
    engine::log("toast%s: %s", longer ? " (long)" : "", text.c_str());
    auto& list = shown();
    if (list.size() >= kKept) list.erase(list.begin());
    list.push_back({text, longer});
}

std::vector<PubToastUtil::Shown> PubToastUtil::recentToasts() {
    return shown();
}

std::vector<std::string> PubToastUtil::recentTexts() {
    std::vector<std::string> texts;
    for (const auto& s : shown()) texts.push_back(s.text);
    return texts;
}

void PubToastUtil::clearRecent() {
    shown().clear();
}
