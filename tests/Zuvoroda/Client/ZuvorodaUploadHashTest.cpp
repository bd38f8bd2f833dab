/*
 * Checks how a design upload is signed, from the secret to the posted form. Hashing the secret
 * gives a hashed secret, which goes with the list name and the file's bytes into the upload hash,
 * and the form builder puts that hash among the posted fields. The tests form a chain: the digest
 * expected for "open sesame" is the input of the next test, whose two results are the hashes
 * expected in the posted fields.
 */
#include "Zuvoroda/Client/ZuvorodaUploadHash.h"

#include <gtest/gtest.h>

namespace {

// Digests worked out with Python's hashlib.
const QByteArray file("\x00\x01zip\xff", 6);

ZuvorodaFormFields fields(std::initializer_list<QPair<QString, QString>> list)
{
    return ZuvorodaFormFields(list);
}

}  // namespace

TEST(ZuvorodaUploadHashTest, TheSecretHashesItsUTF8Bytes)
{
    EXPECT_EQ(ZuvorodaHashSecret(QStringLiteral("open sesame")),
              QStringLiteral("5bcaff7f22ff533ca099b3408ead876c0ebba9a7"));
    // Four characters but six bytes in UTF-8, as â and é take two each. Hashing Latin-1 bytes
    // would give another digest.
    EXPECT_EQ(ZuvorodaHashSecret(QStringLiteral("pâté")), QStringLiteral("61e82c997ba0019b9fc317d46a57dd8c6d2b6001"));
}

TEST(ZuvorodaUploadHashTest, TheHashSignsListFileAndHashedSecretNeverTheProvider)
{
    const QString withList = QStringLiteral("8775b3e5ff68bab441d7b3878ccaa86841ca4a7c");
    // The file's first byte is zero and its length of 6 is given outright, so code that stopped at
    // the zero would hash an empty file and fail here.
    EXPECT_EQ(ZuvorodaComputeHash(QStringLiteral("p"), QStringLiteral("5bcaff7f22ff533ca099b3408ead876c0ebba9a7"), file,
                                  QStringLiteral("featured")),
              withList);
    // Differs from the call above in the provider alone, so an equal digest shows that the
    // provider does not enter it.
    EXPECT_EQ(ZuvorodaComputeHash(QStringLiteral("other"), QStringLiteral("5bcaff7f22ff533ca099b3408ead876c0ebba9a7"),
                                  file, QStringLiteral("featured")),
              withList);
    EXPECT_EQ(ZuvorodaComputeHash(QStringLiteral("p"), QStringLiteral("0123abcd"), file, std::nullopt),
              QStringLiteral("c637bc93a7ee3e1b373941be1e9bac95a46cdbcd"));
}

// The secrets key the hash: posting either would let a reader sign any file.
TEST(ZuvorodaUploadHashTest, TheFieldsCarryTheHashAndTheEntriesButNeverTheSecrets)
{
    struct Case {
        const char* name;
        ZuvorodaFormFields extra, posted;
    };
    // The hash appears only where a provider is given. In the last case there is none, yet the
    // secret is still dropped, while "list" and "share" pass through as they came.
    const Case cases[] = {
        {"provider, list and secret",
         fields({{"name", "Cup"}, {"provider", "p"}, {"list", "featured"}, {"secret", "open sesame"}}),
         fields({{"hash", "8775b3e5ff68bab441d7b3878ccaa86841ca4a7c"},
                 {"name", "Cup"},
                 {"provider", "p"},
                 {"list", "featured"}})},
        {"a hashed secret enters as it is", fields({{"provider", "p"}, {"hsecret", "0123abcd"}}),
         fields({{"hash", "c637bc93a7ee3e1b373941be1e9bac95a46cdbcd"}, {"provider", "p"}})},
        {"the secret wins over a hashed one",
         fields({{"provider", "p"}, {"list", "featured"}, {"hsecret", "0123abcd"}, {"secret", "open sesame"}}),
         fields({{"hash", "8775b3e5ff68bab441d7b3878ccaa86841ca4a7c"}, {"provider", "p"}, {"list", "featured"}})},
        {"no provider, no hash", fields({{"list", "featured"}, {"secret", "open sesame"}, {"share", "1"}}),
         fields({{"list", "featured"}, {"share", "1"}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZuvorodaDesignUploadFields(c.extra, file), c.posted) << c.name;
}
