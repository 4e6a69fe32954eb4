#pragma once

#include <string>

// Money as the player reads it. Coins are worth 1/10000 yuan, written the
// way a text stream writes a float: at most six significant digits, no
// trailing zeros (25 coins "0.0025", 5000 "0.5", 100000 "10").
std::string moneyTextOfCoins(int coins);
// Cash-out prices are kept in fen: 30 fen "0.3", 1000 fen "10".
std::string moneyTextOfFen(int fen);
// The income screens show coins as yuan with two decimals: 25 coins "0.00".
std::string moneyTextTwoDecimals(int coins);
// The red-paper value beside a balance: "（0.0025元红包券）".
std::string cashValueText(int coins);
