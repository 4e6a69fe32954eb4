#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ConfigRecords.h"
#include "net/NetRecords.h"
#include "net/PubHttpRequestUtilDelegate.h"
#include "net/WxLoginChain.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine

// The one client of the game's backend. It builds and signs every request
// (BackendRequests), routes each answer by its tag, stores what the answers
// carry (AnswerStore: player state, configuration tables, files) and then
// tells the listener that is set when the answer arrives. Main thread only.
class PubHttpRequestUtil {
public:
    static PubHttpRequestUtil* getInstance();
    virtual ~PubHttpRequestUtil() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual PubHttpRequestUtilDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(PubHttpRequestUtilDelegate* listener) { delegate = listener; }
    virtual PubHttpRequestUtilDelegate* getFileLoadDelegate() const { return fileLoadDelegate; }
    virtual void setFileLoadDelegate(PubHttpRequestUtilDelegate* listener) { fileLoadDelegate = listener; }

    // Shows the toasts the answers raise (a refused coin event, how a WeChat
    // binding ended); the app sets it at launch. Without one they are only dropped.
    using ToastListener = std::function<void(const std::string& text, bool longer)>;
    void setToastListener(ToastListener listener) { toastListener = std::move(listener); }

    // The start-up base data, sent at once.
    void initData();
    // Told the verdict of one write as it arrives (a lost transfer with an
    // empty code), before the listener and whoever that is: what a verdict
    // settles must not hang on the screen that happens to be shown.
    using Settle = std::function<void(const std::string& code, const std::string& errMsg)>;

    // The signed GET of a read operation named by its tag; queued unless immediate.
    void requestData(std::string tag);
    void requestData(std::string tag, bool immediate);
    // The same, with the verdict's settlement ("cancelAccount").
    void requestData(std::string tag, bool immediate, Settle settle);

    // Progress reports.
    void saveUserLevel();
    void saveUserCataLevel(std::string category, int categoryId);
    void saveUserCataAllPass(std::string category, int levelId);
    void saveUserAllPass(int allpassType, int allpassLevelId);

    // Coin events and check-in.
    void saveGoldCoin(GoldcoinEventInfo info);
    void saveSignin(std::string date, int day);

    // Writes whose verdict reaches dataRequestCompleted(tag, code, errMsg).
    void applyCash(CashInfo tier, Settle settle = {});
    void saveInvitation(std::string code);
    void saveUserFeedBack(std::string title, std::string context);

    // The WeChat login (WxLoginChain): access token, profile, then the binding
    // to the game account, each started by the answer before; the adapter
    // hears how it ended. A login started while one runs takes its place.
    void getWeiXinAccessToken(std::string code);
    void getWeiXinUserInfo(std::string accessToken, std::string openid);
    void bindWxUser(WxUserInfo info);
    // The player's head image, stored as "user_head_image.jpg" in the writable folder.
    void createWeiXinUserHeadImage(std::string url);

    // A friend's head image, stored as userId + ".jpg" in the writable folder.
    void loadNetImage(std::string url, int userId, long index);
    // A quiz picture or song, stored as folder + file under the writable folder.
    void loadNetFile(std::string baseUrl, std::string folder, std::string file);

    // The completion of every request.
    void onHttpRequestCompleted(engine::HttpClient* client, std::shared_ptr<engine::HttpResponse> response);
    // Routes one received answer by its tag.
    void jsonDataParse(std::string tag, const std::vector<char>& body);

    // Answer parsers: each stores what its answer carries, then tells the listener.
    void userInfoDataParse(std::string body);
    void baseDataParse(std::string body);
    void goldcoinRecordDataParse(std::string body);
    void ExchangeRecordDataParse(std::string body);
    void cashNoticeRecordDataParse(std::string body);
    void friendIncomeDataParse(std::string body);
    // tag names the request answered; the list carries it to the listener.
    void friendRecordDataParse(std::string body, std::string tag = "getFriendRecord");
    void friendGoldCoinRecordDataParse(std::string body);
    void wxAccessTokenDataParse(std::string body);
    void wxUserInfoDataParse(std::string body);
    void wxUserBindDataParse(std::string body);

private:
    PubHttpRequestUtil();
    PubHttpRequestUtil(const PubHttpRequestUtil&) = delete;
    PubHttpRequestUtil& operator=(const PubHttpRequestUtil&) = delete;

    // The operations, one row each (tag, address, sending, answer).
    enum class Op : int;
    struct Operation;
    static const std::vector<Operation>& operations();
    static const Operation& operation(Op op);
    // The row that routes an answer with this tag; null for none.
    static const Operation* operationOf(const std::string& tag);

    // Where a download is stored and whom it is reported to, carried by its
    // request rather than read back out of the tag.
    struct Download {
        std::string folder;
        std::string file;
        int index = 0;  // the friends list's row
    };
    // wanted, when given, is asked as the answer arrives: false drops it unseen.
    // coinMark, when given, is the coin changes made as the request went out;
    // the account answer to it counts the changes made since.
    struct Carried {
        std::function<bool()> wanted;
        Settle settle;
        std::optional<int64_t> coinMark;
        std::optional<Download> download;
        std::string tag;  // when the tag is more than the operation's name
    };
    struct Answer;

    // immediate counts only for the operations whose callers choose.
    void sendGet(Op op, const std::string& url, Carried carried = {}, bool immediate = false);
    void sendPost(Op op, const std::string& body, Carried carried = {});
    void send(const Operation& op, const std::shared_ptr<engine::HttpRequest>& request, Carried carried,
              bool immediate);
    void completed(const std::shared_ptr<engine::HttpResponse>& response, const Download* download);
    void route(const std::string& tag, const std::vector<char>& body, const Download* download);
    void transferFailed(const std::string& tag, const Download* download);

    void toast(const std::string& text, bool longer = false) const;
    void coinEventAnswered(std::string text);
    void verdictAnswered(const std::string& tag, std::string text);
    void headImageAnswered(const std::vector<char>& body);
    void friendImageAnswered(const std::vector<char>& body, const Download* download);
    void fileAnswered(const std::vector<char>& body, const Download* download);
    void tellFileLoaded(const std::string& folder, const std::string& file);

    PubHttpRequestUtilDelegate* delegate = nullptr;
    PubHttpRequestUtilDelegate* fileLoadDelegate = nullptr;
    ToastListener toastListener;
    WxLoginChain wxLogin;
    // The coin mark of the account request whose answer is being routed.
    std::optional<int64_t> answeredCoinMark;
};
