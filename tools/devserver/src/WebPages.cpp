#include "WebPages.h"

namespace devserver {

namespace {

// title and body go in unescaped, so both must already be valid HTML; title is used twice, in the
// head and as the h1.
std::string document(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           title +
           "</title>\n<style>body{font-family:sans-serif;margin:1.5em;line-height:1.6;color:#333}"
           ".dev{background:#fff3cd;border:1px solid #e0c36a;padding:.6em 1em;border-radius:6px}</style>\n"
           "</head>\n<body>\n<h1>" +
           title +
           "</h1>\n<p class=\"dev\">本页面为开发环境占位页面，仅用于本地开发与测试，不具有法律效力。"
           "正式版本将以正式发布的文本为准。</p>\n" +
           body + "</body>\n</html>\n";
}

}  // namespace

bool WebPages::page(const std::string& path, std::string& html) {
    if (path == "/zqfz_agreement.html") {
        html =
            document("智趣方舟用户协议",
                     "<h2>一、协议的范围</"
                     "h2>\n<p>本协议是您与智趣方舟之间关于使用本游戏服务所订立的协议（开发占位文本）。</p>\n"
                     "<h2>二、账号与金币</"
                     "h2>\n<p>游戏内金币仅用于游戏内活动，禁止任何形式的作弊行为（开发占位文本）。</p>\n"
                     "<h2>三、提现说明</"
                     "h2>\n<p>提现需绑定已实名认证的微信账号，审核通过后到账（开发占位文本）。</p>\n");
        return true;
    }
    if (path == "/zqfz_secret.html") {
        html = document(
            "智趣方舟隐私政策",
            "<h2>一、我们收集的信息</"
            "h2>\n<p>设备标识、游戏进度与微信授权信息，仅用于提供游戏服务（开发占位文本）。</p>\n"
            "<h2>二、信息的使用与保护</h2>\n<p>我们不会向第三方出售您的个人信息（开发占位文本）。</p>\n"
            "<h2>三、注销账号</h2>\n<p>您可以在设置中注销账号，注销后游戏数据将被清除（开发占位文本）。</"
            "p>\n");
        return true;
    }
    if (path == "/zqfz_invite.html") {
        html = document(
            "邀请你一起玩智趣方舟",
            "<p>你的好友邀请你一起玩智趣方舟：成语接龙、看图猜成语、趣味问答，还能赚金币（开发占位文本）。</"
            "p>\n"
            "<h2>如何加入</h2>\n<ol>\n<li>安装智趣方舟并用微信登录。</li>\n"
            "<li>在钱包页面点击“填邀请码”，填入好友的邀请码，即可获得2000金币。</li>\n"
            "<li>完成一笔提现后，邀请奖励生效（开发占位文本）。</li>\n</ol>\n");
        return true;
    }
    if (path == "/zqfz_store.html") {
        // What the rate-us popup opens on the desktop: the phone opens its app store there.
        html = document("智趣方舟 · 应用商店",
                        "<p>感谢你为智趣方舟评分！在手机上，这里是应用商店的评价页（开发占位文本）。</p>\n");
        return true;
    }
    return false;
}

}  // namespace devserver
