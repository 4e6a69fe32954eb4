/*
 * Formats integer coin and fen amounts through a string stream, dividing as floats so fractions
 * survive: 12345 coins give "1.2345", not "1".
 */
#include "core/MoneyText.h"

#include <iomanip>
#include <sstream>

namespace {

std::string streamed(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

std::string moneyTextOfCoins(int coins) {
    return streamed(static_cast<float>(coins) / 10000.0f);
}

std::string moneyTextOfFen(int fen) {
    return streamed(static_cast<float>(fen) / 100.0f);
}

std::string moneyTextTwoDecimals(int coins) {
    std::ostringstream out;
    // With std::fixed the precision counts digits after the point, so 5000 coins give "0.50".
    out << std::fixed << std::setprecision(2) << static_cast<float>(coins) / 10000.0f;
    return out.str();
}

std::string cashValueText(int coins) {
    return "（" + moneyTextOfCoins(coins) + "元红包券）";
}
