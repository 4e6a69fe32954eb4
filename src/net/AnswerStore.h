#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/NetAnswerParser.h"

// Where the backend's answers are kept: the account in the player state,
// the base data in the content database, downloads in the writable folder.
// Nobody is told here; the backend client tells its listeners after.
class AnswerStore {
public:
    // coinsSince: the coin changes made since the request went out; they are
    // not in the backend's figure yet and are counted in.
    static void storeAccount(const NetAnswerParser::Account& a, int64_t coinsSince);
    // Stored whole or not at all.
    static void storeBaseData(NetAnswerParser::BaseData data);

    // Each file is written whole or not at all: a cut transfer never
    // replaces what was stored. A name that would leave the writable folder
    // is refused and logged.
    static void storeUserHeadImage(const std::vector<char>& body);
    // False when the name was refused.
    static bool storeFriendHeadImage(const std::string& name, const std::vector<char>& body);
    // The folder is made first when it does not exist yet.
    static void storeMediaFile(const std::string& folder, const std::string& file,
                               const std::vector<char>& body);
};
