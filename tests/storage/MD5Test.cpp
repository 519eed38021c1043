// The digest must match RFC 1321 exactly: the snapshot files and the click server both depend on
// it, so every appendix vector is checked, plus the padding boundaries and split feeding.
#include "storage/MD5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Vector
{
    std::string text;
    std::string digest;
};

// RFC 1321, appendix A.5.
const std::vector<Vector> kRfcVectors = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Lengths around the 56-byte padding limit and the 64-byte block, where padding goes wrong.
const std::vector<std::pair<size_t, std::string>> kBoundaryVectors = {
    {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
    {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
    {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
    {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
    {128, "e510683b3f5ffe4093d021808bc6ff70"},
};

} // namespace

TEST(MD5, MatchesEveryRfc1321AppendixVector)
{
    for (const Vector& vector : kRfcVectors) {
        EXPECT_EQ(md5(vector.text), vector.digest) << '"' << vector.text << '"';
        EXPECT_EQ(MD5(vector.text).hexdigest(), vector.digest) << '"' << vector.text << '"';
    }
}

TEST(MD5, PadsCorrectlyAroundBlockBoundaries)
{
    for (const auto& [length, digest] : kBoundaryVectors) {
        EXPECT_EQ(md5(std::string(length, 'a')), digest) << length << " bytes";
    }
}

TEST(MD5, FeedingInPiecesGivesTheSameDigestAsOneUpdate)
{
    const std::string text =
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    for (const size_t piece : {1u, 3u, 7u, 55u, 63u, 64u, 65u}) {
        MD5 digest;
        for (size_t offset = 0; offset < text.size(); offset += piece) {
            const std::string part = text.substr(offset, piece);
            digest.update(part.data(), part.size());
        }
        EXPECT_EQ(digest.finalize().hexdigest(), "57edf4a22be3c955ac49da2e2107b67a") << "pieces of " << piece;
    }

    // A million 'a's, fed in uneven pieces, exercises the 64-bit bit count across many blocks.
    MD5 million;
    const std::string chunk(999, 'a');
    size_t fed = 0;
    while (fed + chunk.size() <= 1000000) {
        million.update(chunk.data(), chunk.size());
        fed += chunk.size();
    }
    const std::string rest(1000000 - fed, 'a');
    million.update(rest.data(), rest.size());
    EXPECT_EQ(million.finalize().hexdigest(), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5, BytesAboveSevenBitsAndEmbeddedNulsAreDigestedAsBytes)
{
    // The snapshot digests are over raw file bytes, which may hold UTF-8 and NULs.
    EXPECT_EQ(md5(std::string("\xff\x00\x80", 3)), "60cdccd4000580a3c394b8ad6ea9b899");
}

TEST(MD5, UpdatesAfterFinalizeAreIgnoredUntilInit)
{
    MD5 digest;
    EXPECT_EQ(digest.hexdigest(), "") << "no digest before finalize";
    digest.update("abc", 3);
    digest.finalize();
    digest.update("more", 4);
    EXPECT_EQ(digest.finalize().hexdigest(), "900150983cd24fb0d6963f7d28e17f72");

    digest.init();
    digest.update("a", 1);
    EXPECT_EQ(digest.finalize().hexdigest(), "0cc175b9c0f1b6a831c399e269772661");
}
