/*
 * Pins what the client's settings answer when nothing is stored, what the setters change on the
 * way in, and where each value ends up: plain settings in the defaults file, the password in the
 * keyring. The tests count on their fixture for empty stores, since one expects bare defaults and
 * another exactly one secret. The last two cover unit conversion, where the stored unit setting
 * decides how body measures are read.
 */
#include "Zuvoroda/Client/Constants.h"

#include "Framework/Platform/Keyring/akKeyring.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using ConstantsTest = zuvorodatest::ClientTest;

// What another process reads: proves the setters flushed.
QSettings storedDefaults()
{
    // QSettings cannot be copied; this works because the returned object is built directly in the
    // caller's variable.
    return QSettings(Constants::userDefaults().fileName(), QSettings::IniFormat);
}

}  // namespace

TEST_F(ConstantsTest, NothingStoredReadsAsTheDefaults)
{
    EXPECT_EQ(Constants::getCurrencySettings(), 0);
    EXPECT_EQ(Constants::currentCurrency(), QStringLiteral("USD"));
    // Currency 0 is also what an unset currency reads as, so only this call tells a stored choice
    // from the default.
    EXPECT_FALSE(Constants::hasCurrencySettings());
    EXPECT_FALSE(Constants::hasUnitSettings());
    EXPECT_EQ(Constants::currentUnit(), QStringLiteral("in"));
    EXPECT_FALSE(Constants::isMetricSystem());
    EXPECT_FALSE(Constants::getBBoxSettings());
    EXPECT_FALSE(Constants::didRateApplication());
    EXPECT_FALSE(Constants::getServer());
    EXPECT_FALSE(Constants::getFirstName());
    EXPECT_FALSE(Constants::getLastExit());
    EXPECT_FALSE(Constants::getPassword());
}

TEST_F(ConstantsTest, SettersStoreAtOnce)
{
    Constants::setCurrencySettings(2);
    Constants::setUnitSettings(2);
    Constants::setBboxSettings(true);
    Constants::setServer(QStringLiteral("print.example.test"));
    Constants::setFirstName(QStringLiteral("  Ann\t"));
    Constants::setLastName(QStringLiteral("\tLee\n "));
    Constants::setEmail(QStringLiteral(" ann@example.test "));
    Constants::setRateApplication();
    // A null text still counts as stored: the key is written and reads back as empty text, unlike
    // the missing value in the test above.
    Constants::setLastExit(QString());

    EXPECT_EQ(Constants::currentCurrency(), QStringLiteral("GBP"));
    EXPECT_TRUE(Constants::hasCurrencySettings());
    // Any unit but 0 shows centimetres; only 1 is metric.
    EXPECT_EQ(Constants::currentUnit(), QStringLiteral("cm"));
    EXPECT_FALSE(Constants::isMetricSystem());
    EXPECT_TRUE(Constants::getBBoxSettings());
    EXPECT_EQ(Constants::getFirstName(), QStringLiteral("Ann"));
    // Trimming takes spaces and tabs but no line breaks: from "\tLee\n " the tab and the last
    // space go, and the newline then ends the trimming.
    EXPECT_EQ(Constants::getLastName(), QStringLiteral("Lee\n"));
    EXPECT_EQ(Constants::getEmail(), QStringLiteral("ann@example.test"));
    EXPECT_TRUE(Constants::didRateApplication());
    EXPECT_EQ(Constants::getLastExit(), QString(""));

    const QSettings stored = storedDefaults();
    EXPECT_EQ(stored.value("CURRENCY").toInt(), 2);
    EXPECT_EQ(stored.value("UNIT_SYSTEM").toInt(), 2);
    EXPECT_EQ(stored.value("SERVER").toString(), QStringLiteral("print.example.test"));
    // The file already holds the trimmed name, so the trimming is done on storing and not just on
    // reading.
    EXPECT_EQ(stored.value("FIRSTNAME").toString(), QStringLiteral("Ann"));
    EXPECT_TRUE(stored.contains("LASTEXIT"));

    Constants::setUnitSettings(1);
    EXPECT_TRUE(Constants::isMetricSystem());
    EXPECT_EQ(Constants::currencyForInt(1), QStringLiteral("EUR"));
    // Currencies run from 0 to 2, here USD, EUR and GBP; a number on either side answers none.
    EXPECT_FALSE(Constants::currencyForInt(3));
    EXPECT_FALSE(Constants::currencyForInt(-1));
}

TEST_F(ConstantsTest, ThePasswordIsKeptInTheKeyringOnly)
{
    const QString password = QStringLiteral("Plain-S3cret!");
    Constants::setEmail(QStringLiteral("ann@example.test"));
    Constants::setPassword(password);
    EXPECT_EQ(Constants::getPassword(), password);

    QFile settings(Constants::userDefaults().fileName());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    // Finding the address shows that this is the file the setters write, without which the two
    // absences below would mean little.
    EXPECT_TRUE(text.contains("ann@example.test"));
    // Only letters and digits are searched for, so quoting or escaping of the password's
    // punctuation could not hide it.
    EXPECT_FALSE(text.contains("S3cret"));
    EXPECT_FALSE(text.contains("PASSWORD"));

    // The keyring's own file store, private to the user.
    const QFileInfoList secrets = QDir(akKeyring::fileStoreFolder()).entryInfoList(QDir::Files);
    ASSERT_EQ(secrets.size(), 1);
    EXPECT_EQ(secrets[0].permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(ConstantsTest, UnitsConvertThroughMillimetres)
{
    struct Case {
        double value;
        const char *from, *to;
        double expected;
    } const cases[] = {
        {1, "in", "cm", 2.54}, {1, "ft", "in", 12},    {3, "ft", "yd", 1},       {2, "m", "mm", 2000},
        {5, "mm", "cm", 0.5},  {7, "parsec", "mm", 7}, {25.4, "furlong", "in", 1},
    };
    // Each value is multiplied by its unit's millimetres and divided by the target's: 3 ft is 3 *
    // 304.8 = 914.4 mm, which is 1 yd. An unknown unit counts as one millimetre, so 25.4 furlong
    // gives 1 in.
    for (const Case& c : cases)
        EXPECT_NEAR(Constants::convertUnit(c.value, QLatin1String(c.from), QLatin1String(c.to)), c.expected, 1e-12)
            << c.from << " to " << c.to;
    EXPECT_EQ(Constants::getUnitRatio(QStringLiteral("yd")), 914.4);
    EXPECT_EQ(Constants::getUnitRatio(QString()), 1);
}

TEST_F(ConstantsTest, BodyMeasuresAreConvertedInSinglePrecisionUnlessMetric)
{
    // 5 ft 10 in is 70 in, and 70 * 2.54 = 177.8 cm. The comparison is exact, so a result kept in
    // double precision would fail. The last argument, the metric value, is ignored here.
    EXPECT_EQ(Constants::getHeightInCm(5, 10, 1), double(177.8f));
    EXPECT_EQ(Constants::getWeightInKg(150, 1), double(float(150 * 0.45359237)));
    Constants::setUnitSettings(1);
    // With unit 1 the roles change: the metric value comes back as given, and the feet and inches
    // are ignored.
    EXPECT_EQ(Constants::getHeightInCm(5, 10, 180.25), 180.25);
    EXPECT_EQ(Constants::getWeightInKg(150, 70.125), 70.125);
}
