/*
 * Loads the base-data JSON file, checks its shape, and takes from it the cash tiers and invitation
 * rules the server needs itself. The parsed document is kept and written out again as the body of
 * the base-data answer, so fields the server does not read still reach the game. A successful load
 * has to come before answer, which walks the document as an object and relies on the check for
 * that.
 */
#include "BaseData.h"

#include <rapidjson/error/en.h>

#include <fstream>
#include <sstream>

#include "FormParams.h"
#include "JsonWriter.h"
#include "ServerLog.h"

namespace devserver {

namespace {

// The names must match the file's keys letter for letter. A list may be absent, but one that is
// present must be an array of objects; other top-level members are not checked.
const char* const kTableLists[] = {"appconfiglist",   "cashcofiglist",   "gradeconfiglist",
                                   "honorconfiglist", "tasksconfiglist", "friendconfiglist"};

// Gives 0 for a field that is absent, is not an integer or does not fit 32 bits, so "price":"100"
// in quotes reads as 0.
int32_t intField(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// The length is passed along, so a text with a zero character inside is not cut short.
std::string textField(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The value of name in "a=1&b=2".
std::string pairValue(const std::string& pairs, const std::string& name) {
    std::stringstream in(pairs);
    std::string piece;
    while (std::getline(in, piece, '&')) {
        size_t eq = piece.find('=');
        // Compares the whole part before the '=', so "open_cash" does not match "open_cash_x=1".
        // The first match wins, a piece without '=' is passed over, and the value may itself
        // contain '='.
        if (eq != std::string::npos && piece.compare(0, eq, name) == 0) return piece.substr(eq + 1);
    }
    return "";
}

}  // namespace

bool BaseData::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read base data file " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    // Parse copies the strings into the document, so the text buffer may go away when load
    // returns.
    doc_.Parse(body.c_str(), body.size());
    if (doc_.HasParseError()) {
        error = "base data file " + path +
                " is not JSON: " + rapidjson::GetParseError_En(doc_.GetParseError()) + " at offset " +
                std::to_string(doc_.GetErrorOffset());
        return false;
    }
    if (!check(error)) {
        // check reports only the reason; the path is put in front here.
        error = "base data file " + path + ": " + error;
        return false;
    }
    return true;
}

// The shapes of all lists are checked first, because the later steps call GetArray and FindMember
// on the rows without testing them again.
bool BaseData::check(std::string& error) {
    if (!doc_.IsObject()) {
        error = "the top level is not an object";
        return false;
    }
    for (const char* list : kTableLists) {
        auto it = doc_.FindMember(list);
        if (it == doc_.MemberEnd()) continue;
        if (!it->value.IsArray()) {
            error = std::string(list) + " is not an array";
            return false;
        }
        for (const auto& row : it->value.GetArray()) {
            if (!row.IsObject()) {
                error = std::string(list) + " holds an element that is not an object";
                return false;
            }
        }
    }

    // Emptied first, so loading again does not add to the tiers of an earlier file.
    tiers_.clear();
    auto cash = doc_.FindMember("cashcofiglist");
    if (cash != doc_.MemberEnd()) {
        for (const auto& row : cash->value.GetArray()) {
            CashTier tier;
            tier.id = intField(row, "id");
            tier.price = intField(row, "price");
            tier.price_name = textField(row, "price_name");
            tier.price_descr = textField(row, "price_descr");
            tier.goldcoin = intField(row, "goldcoin");
            tier.is_new = intField(row, "is_new");
            tier.sortby = intField(row, "sortby");
            tier.status = intField(row, "status");
            // As intField turns a missing or mistyped value into 0, this also catches those. One
            // bad tier makes the whole load fail.
            if (tier.id < 1 || tier.price < 1 || tier.goldcoin < 1) {
                error = "every cash tier needs a positive id, price and goldcoin";
                return false;
            }
            tiers_.push_back(tier);
        }
    }

    auto friends = doc_.FindMember("friendconfiglist");
    if (friends != doc_.MemberEnd() && !friends->value.Empty()) {
        // Only the first row counts. Once there is one, an absent active_goldcoin or
        // contribution_percent becomes 0; the defaults of 3000 and 10 hold only when the list is
        // missing or empty.
        const auto& row = friends->value[0];
        rules_.activeGoldcoin = intField(row, "active_goldcoin");
        rules_.contributionPercent = intField(row, "contribution_percent");
        int32_t need = 0;
        // Parsed into a local, so the present value stays when parseInt32 refuses the text.
        if (FormParams::parseInt32(pairValue(textField(row, "config_params"), "active_need_goldcoin"), need))
            rules_.activeNeedGoldcoin = need;
    }

    bool cashMode = false;
    auto config = doc_.FindMember("appconfiglist");
    if (config != doc_.MemberEnd()) {
        for (const auto& row : config->value.GetArray()) {
            // All three conditions must hold in the same row; open_cash=1 under another name or
            // type does not count.
            if (textField(row, "name") == "params_config" && intField(row, "type") == 3 &&
                pairValue(textField(row, "config_params"), "open_cash") == "1")
                cashMode = true;
        }
    }
    // Only a hint in the log: the load still succeeds, and the flag is not kept.
    if (!cashMode)
        ServerLog::line("base data has no params_config row with open_cash=1: cash mode stays off");
    return true;
}

// Copies the first tier with this id. When none matches, out is left as it was. The tier's status
// is not looked at, so the caller has to judge it.
bool BaseData::findTier(int32_t id, CashTier& out) const {
    for (const auto& tier : tiers_) {
        if (tier.id == id) {
            out = tier;
            return true;
        }
    }
    return false;
}

std::string BaseData::answer(const std::vector<int32_t>& usedPrices,
                             const std::vector<std::pair<std::string, int32_t>>& levels) const {
    JsonWriter json;
    json.beginObject().field("code", "success").field("errMsg", "");
    for (auto it = doc_.MemberBegin(); it != doc_.MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        // These belong to the player or to the answer, not to the file.
        if (name == "code" || name == "errMsg" || name == "cashpricelist" || name == "userlevellist")
            continue;
        // The key is written first, then the value streams itself into the same writer, nested
        // rows and unknown fields included.
        json.key(name.c_str());
        it->value.Accept(json.raw());
    }
    // Filled from the caller's arguments: used prices of {100} give [{"price":100}], and an empty
    // vector still gives an empty array rather than no key.
    json.key("cashpricelist").beginArray();
    for (int32_t price : usedPrices) json.beginObject().field("price", price).endObject();
    json.endArray();
    json.key("userlevellist").beginArray();
    for (const auto& [category, level] : levels)
        json.beginObject().field("levelid", level).field("level_category", category).endObject();
    json.endArray();
    json.endObject();
    return json.text();
}

}  // namespace devserver
