/*
 * Fixes the exact text for amounts of money. Coins are divided by 10000 and fen by 100, and
 * trailing zeros are dropped. Coin amounts keep six significant digits, so 1234567 coins, or
 * 123.4567, are written as "123.457".
 */
#include <gtest/gtest.h>

#include "core/MoneyText.h"

TEST(MoneyText, WritesCoinsAsAStreamWritesAFloat) {
    struct Case {
        int coins;
        const char* text;
    } cases[] = {{25, "0.0025"},
                 {0, "0"},
                 {5000, "0.5"},
                 {12345, "1.2345"},
                 {100000, "10"},
                 {1234567, "123.457"},
                 {-300, "-0.03"},
                 // Single precision, as the game always wrote it: a double would say 100.001.
                 {1000015, "100.002"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        EXPECT_EQ(moneyTextOfCoins(c.coins), c.text);
    }
}

TEST(MoneyText, FenPricesTwoDecimalsAndTheBracketedValue) {
    EXPECT_EQ(moneyTextOfFen(30), "0.3");
    EXPECT_EQ(moneyTextOfFen(1000), "10");
    // This form also takes coins but always writes two decimals, so 25 coins show as "0.00", while
    // the bracketed text below keeps the full 0.0025.
    EXPECT_EQ(moneyTextTwoDecimals(25), "0.00");
    EXPECT_EQ(moneyTextTwoDecimals(12345), "1.23");
    EXPECT_EQ(cashValueText(25), "（0.0025元红包券）");
}
