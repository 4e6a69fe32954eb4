#pragma once

#include <string>
#include <vector>

namespace wallettest {

// The texts of every QR code zbar finds in the picture file (PNG or JPEG).
std::vector<std::string> scanQrCodes(const std::string& picturePath);

}  // namespace wallettest
