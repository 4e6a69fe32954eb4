/*
 * Compares MD5 results with known digests through both ways of using the code. The md5 function
 * takes the whole text at once, and a PubMd5Util built from a text can be read straight away. A
 * PubMd5Util built empty is fed with update, closed with finalize and only then read with
 * hexdigest.
 */
#include <gtest/gtest.h>

#include "core/PubMd5Util.h"

TEST(PubMd5Util, MatchesTheRfc1321TestSuite) {
    struct Case {
        std::string text;
        std::string digest;
    };
    // The lengths matter too. MD5 works in 64-byte blocks and adds at least 9 bytes of padding, so
    // the 62-character text spills into a second block (62 + 9 = 71), and the 80-character one
    // already fills more than one block by itself.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(md5(c.text), c.digest);
        EXPECT_EQ(PubMd5Util(c.text).hexdigest(), c.digest);
    }
}

TEST(PubMd5Util, DigestsUtf8BytesAndLongInputsAcrossBlockBoundaries) {
    EXPECT_EQ(md5("智趣方舟"), "6f0ac18d3fcc2214b6a0c4ac164fcb64");
    EXPECT_EQ(md5(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");

    // Feeding in uneven pieces gives the same digest as one call.
    std::string text(1000000, 'a');
    PubMd5Util pieces;
    // Piece sizes run from 1 to 97 and start again at 1 (97 % 97 + 1), so pieces begin and end at
    // many places within a block. The offset moves by the old step before the step changes, and
    // min trims the last piece to the end of the text.
    for (size_t at = 0, step = 1; at < text.size(); at += step, step = step % 97 + 1)
        pieces.update(text.data() + at, std::min(step, text.size() - at));
    pieces.finalize();
    EXPECT_EQ(pieces.hexdigest(), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(PubMd5Util, UnfinalizedContextHasNoDigest) {
    PubMd5Util context;
    context.update("abc");
    // Reading too early gives empty text and leaves the context usable: finalizing afterwards
    // still gives the digest of "abc".
    EXPECT_EQ(context.hexdigest(), "");
    context.finalize();
    EXPECT_EQ(context.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
}
