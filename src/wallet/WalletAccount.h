#pragma once

#include <functional>
#include <string>

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

// What the wallet screens show of the player's account, read from the store
// at every call: nothing is cached between entries.
namespace WalletAccount {

// Bound to WeChat: the login flag is set and a nickname is stored.
bool isBound();
// The nickname when bound, else "用户" and the invitation code.
std::string nameText();
// The round WeChat head on the mask when bound and its file decodes, else
// the default head (also for a head file that cannot be read).
engine::Sprite* headSprite(const char* mask, const char* defaultHead);
// Puts the head into the frame tagged frameTag (made at `at` from the mask
// when missing), replacing the frame's child tagged imageTag.
void placeHead(engine::Node* screen, const char* mask, const char* defaultHead, float x, float y,
               int frameTag, int imageTag);

// The tail of a balance line after the coin count: "（红包券", the money text
// (tagged moneyTag) and "元)". openX gets the open bracket's width and gives
// its centre x.
struct TailStyle {
    float bracketSize;
    float moneySize;
};
void addMoneyTail(engine::Node* screen, const std::function<float(float openWidth)>& openX, float y,
                  TailStyle style, int moneyTag);
// The coin count and money labels tagged coinTag and moneyTag get the stored balance.
void updateBalance(engine::Node* screen, int coinTag, int moneyTag);

}  // namespace WalletAccount
