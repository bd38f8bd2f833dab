/*
 * Keeps the print client's settings under fixed keys in the QSettings that userDefaults() picks,
 * and converts units, partly by those settings. Setters of settings go through store(); getters
 * read again at each call, so no value is cached here. Optional getters leave an absent value to
 * the caller, while the others answer a default. The password goes to the keyring instead and
 * touches neither path.
 */
#include "Zuvoroda/Client/Constants.h"

#include "Framework/Platform/Keyring/akKeyring.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

// These strings are the keys in settings files already written: renaming one loses the value
// stored under the old name.
const QString serverKey = QStringLiteral("SERVER");
const QString currencyKey = QStringLiteral("CURRENCY");
const QString unitKey = QStringLiteral("UNIT_SYSTEM");
const QString bboxKey = QStringLiteral("SHOW_BOUNDING_BOX");
const QString firstNameKey = QStringLiteral("FIRSTNAME");
const QString lastNameKey = QStringLiteral("LASTNAME");
const QString emailKey = QStringLiteral("EMAIL");
const QString rateKey = QStringLiteral("RATE");
const QString lastExitKey = QStringLiteral("LASTEXIT");
const QString publicSiteKey = QStringLiteral("PUBLIC_SITE");
const QString feedDialogKeyKey = QStringLiteral("FEED_DIALOG_KEY");
const QString feedDialogHostKey = QStringLiteral("FEED_DIALOG_HOST");
const QString socialAccountKey = QStringLiteral("SOCIAL_ACCOUNT");
const QString socialMobileSiteKey = QStringLiteral("SOCIAL_MOBILE_SITE");
const QString shortLinkHostKey = QStringLiteral("SHORT_LINK_HOST");
// The keyring's name for the PASSWORD setting.
const QString passwordSecret = QStringLiteral("zuvorodaPassword");

void store(const QString& key, const QVariant& value)
{
    QSettings& defaults = Constants::userDefaults();
    defaults.setValue(key, value);
    // Without sync() QSettings would write at a time of its own, and a crash before then could
    // lose the change.
    defaults.sync();
}

// None means that the key is absent. A stored empty string comes back as an empty string, so
// callers can tell the two apart.
std::optional<QString> text(const QString& key)
{
    const QVariant value = Constants::userDefaults().value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

// The fallback stands in for an absent key only; a stored empty string is returned as it is.
QString text(const QString& key, const char* fallback)
{
    return Constants::userDefaults().value(key, QLatin1String(fallback)).toString();
}

// An absent key and a value that is no number both give 0, which is why the has... methods ask
// contains() to tell a chosen 0 from no choice.
std::int32_t integer(const QString& key)
{
    return Constants::userDefaults().value(key).toInt();
}

// Blanks and tabs only: a line break stays.
QString trimmedOfBlanks(const QString& text)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // `start` and `end` bound the kept part, `end` exclusive. For blank, tab, "Ann", blank, line
    // break, `start` moves to 2 and `end` stays at 7, since the line break stops the second loop:
    // the blank before it is kept too. In a text of blanks alone the bounds meet and the result is
    // empty.
    qsizetype start = 0, end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

}  // namespace

QSettings& Constants::userDefaults()
{
    // Asked at each call, so the application's defaults are used as soon as there is an app
    // delegate.
    if (akAppDelegate* app = akAppDelegate::appDelegate())
        return app->userDefaults();
    // Built at the first call without an app delegate and kept until the program ends, so the
    // returned reference stays valid.
    static QSettings fallback(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                  QStringLiteral("/Plasmor/Plasmor.ini"),
                              QSettings::IniFormat);
    return fallback;
}

void Constants::setCurrencySettings(std::int32_t currency)
{
    store(currencyKey, currency);
}

std::int32_t Constants::getCurrencySettings()
{
    return integer(currencyKey);
}

bool Constants::hasCurrencySettings()
{
    return userDefaults().contains(currencyKey);
}

std::optional<QString> Constants::currentCurrency()
{
    // With no currency stored the setting reads as 0, so this answers "USD", not none.
    return currencyForInt(getCurrencySettings());
}

std::optional<QString> Constants::currencyForInt(std::int32_t currency)
{
    switch (currency) {
    case 0: return QStringLiteral("USD");
    case 1: return QStringLiteral("EUR");
    case 2: return QStringLiteral("GBP");
    default: return std::nullopt;
    }
}

void Constants::setUnitSettings(std::int32_t unit)
{
    store(unitKey, unit);
}

std::int32_t Constants::getUnitSettings()
{
    return integer(unitKey);
}

bool Constants::hasUnitSettings()
{
    return userDefaults().contains(unitKey);
}

bool Constants::isMetricSystem()
{
    // An absent setting reads as 0 and is not metric.
    return getUnitSettings() == 1;
}

QString Constants::currentUnit()
{
    return getUnitSettings() != 0 ? QStringLiteral("cm") : QStringLiteral("in");
}

void Constants::setBboxSettings(bool show)
{
    store(bboxKey, show);
}

bool Constants::getBBoxSettings()
{
    return userDefaults().value(bboxKey, false).toBool();
}

std::optional<QString> Constants::getServer()
{
    return text(serverKey);
}

void Constants::setServer(const QString& server)
{
    store(serverKey, server);
}

std::optional<QString> Constants::getFirstName()
{
    return text(firstNameKey);
}

void Constants::setFirstName(const QString& name)
{
    store(firstNameKey, trimmedOfBlanks(name));
}

std::optional<QString> Constants::getLastName()
{
    return text(lastNameKey);
}

void Constants::setLastName(const QString& name)
{
    store(lastNameKey, trimmedOfBlanks(name));
}

std::optional<QString> Constants::getEmail()
{
    return text(emailKey);
}

void Constants::setEmail(const QString& email)
{
    store(emailKey, trimmedOfBlanks(email));
}

std::optional<QString> Constants::getPassword()
{
    return akKeyring::read(passwordSecret);
}

void Constants::setPassword(const QString& password)
{
    akKeyring::write(passwordSecret, password);
}

bool Constants::didRateApplication()
{
    return userDefaults().value(rateKey, false).toBool();
}

void Constants::setRateApplication()
{
    // Goes one way: no method here sets it back to false.
    store(rateKey, true);
}

std::optional<QString> Constants::getLastExit()
{
    return text(lastExitKey);
}

void Constants::setLastExit(const QString& view)
{
    store(lastExitKey, view);
}

// Names are compared exactly, case included: "CM" gives 1. "mm" has no branch of its own and gets
// its 1 from the last return.
double Constants::getUnitRatio(const QString& unit)
{
    if (unit == QLatin1String("cm"))
        return 10;
    if (unit == QLatin1String("m"))
        return 1000;
    if (unit == QLatin1String("ft"))
        return 304.8;
    if (unit == QLatin1String("yd"))
        return 914.4;
    if (unit == QLatin1String("in"))
        return 25.4;
    return 1;
}

double Constants::convertUnit(double value, const QString& from, const QString& to)
{
    // Goes through millimetres: 2 "in" to "cm" is 2 * 25.4 / 10 = 5.08. An unknown unit counts as
    // millimetres, and as no ratio is 0 the division is always defined.
    return value * getUnitRatio(from) / getUnitRatio(to);
}

double Constants::getWeightInKg(double weightInPounds, double weightInKg)
{
    if (isMetricSystem())
        return weightInKg;
    // The pounds are rounded to float, multiplied in double and rounded to float again; dropping a
    // cast would change the last digits. 150 pounds give about 68.04.
    return float(double(float(weightInPounds)) * 0.45359237);
}

double Constants::getHeightInCm(double feet, double inches, double heightInCm)
{
    if (isMetricSystem())
        return heightInCm;
    // 5 feet 10 inches make 5 * 12 + 10 = 70 inches, then about 177.8 cm.
    const float totalInches = float(feet) * 12.0f + float(inches);
    return float(double(totalInches) * 2.54);
}

QString Constants::getPublicSite()
{
    // As in the getters below, the default is answered but not stored, so a changed default
    // reaches every user who has no value of their own.
    return text(publicSiteKey, "www.print.plasmor.app");
}

void Constants::setPublicSite(const QString& host)
{
    store(publicSiteKey, host);
}

QString Constants::getFeedDialogKey()
{
    return text(feedDialogKeyKey, "3f9e27ac41d8b6055c2ea9f0d7b31c86");
}

void Constants::setFeedDialogKey(const QString& key)
{
    store(feedDialogKeyKey, key);
}

QString Constants::getFeedDialogHost()
{
    return text(feedDialogHostKey, "www.facebook.com");
}

void Constants::setFeedDialogHost(const QString& host)
{
    store(feedDialogHostKey, host);
}

QString Constants::getSocialAccount()
{
    return text(socialAccountKey, "PlasmorPrint");
}

void Constants::setSocialAccount(const QString& account)
{
    store(socialAccountKey, account);
}

QString Constants::getSocialMobileSite()
{
    return text(socialMobileSiteKey, "mobile.twitter.com");
}

void Constants::setSocialMobileSite(const QString& host)
{
    store(socialMobileSiteKey, host);
}

QString Constants::getShortLinkHost()
{
    return text(shortLinkHostKey, "www.googleapis.com");
}

void Constants::setShortLinkHost(const QString& host)
{
    store(shortLinkHostKey, host);
}
