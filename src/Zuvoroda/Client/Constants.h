// Constants, the print client's settings in the user defaults and its unit
// conversions.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QSettings;

/// Class operations only. Every setter writes its value and flushes the
/// defaults at once. The password is a secret: it lives in the keyring
/// (akKeyring), never in the settings file.
class Constants {
public:
    Constants() = delete;

    /// The running application's user defaults; without one (tests, tools)
    /// the same file, Plasmor/Plasmor.ini in the configuration folder.
    static QSettings& userDefaults();

    static void setCurrencySettings(std::int32_t currency);
    /// 0 when absent.
    static std::int32_t getCurrencySettings();
    static bool hasCurrencySettings();
    static std::optional<QString> currentCurrency();
    /// "USD", "EUR", "GBP" for 0, 1, 2; none otherwise.
    static std::optional<QString> currencyForInt(std::int32_t currency);

    static void setUnitSettings(std::int32_t unit);
    static std::int32_t getUnitSettings();
    static bool hasUnitSettings();
    /// Only the setting 1 is metric.
    static bool isMetricSystem();
    /// "cm" for any setting but 0, else "in".
    static QString currentUnit();

    static void setBboxSettings(bool show);
    static bool getBBoxSettings();

    static std::optional<QString> getServer();
    static void setServer(const QString& server);
    /// The name setters drop blanks and tabs at both ends, keeping line
    /// breaks.
    static std::optional<QString> getFirstName();
    static void setFirstName(const QString& name);
    static std::optional<QString> getLastName();
    static void setLastName(const QString& name);
    static std::optional<QString> getEmail();
    static void setEmail(const QString& email);
    static std::optional<QString> getPassword();
    static void setPassword(const QString& password);
    static bool didRateApplication();
    static void setRateApplication();
    static std::optional<QString> getLastExit();
    static void setLastExit(const QString& view);

    // Where designs are shared: the deployment's values, each with its
    // default. Hosts are names (with a port where needed); the addresses
    // built on them are https.
    /// The print service's public web site.
    static QString getPublicSite();
    static void setPublicSite(const QString& host);
    /// The feed dialog's application key and its host.
    static QString getFeedDialogKey();
    static void setFeedDialogKey(const QString& key);
    static QString getFeedDialogHost();
    static void setFeedDialogHost(const QString& host);
    /// The print service's account on the short-message network, without
    /// "@", and that network's mobile site.
    static QString getSocialAccount();
    static void setSocialAccount(const QString& account);
    static QString getSocialMobileSite();
    static void setSocialMobileSite(const QString& host);
    /// The URL shortener's host.
    static QString getShortLinkHost();
    static void setShortLinkHost(const QString& host);

    /// Millimetres per unit: "mm", "cm", "m", "ft", "yd", "in"; 1 for any
    /// other.
    static double getUnitRatio(const QString& unit);
    static double convertUnit(double value, const QString& from, const QString& to);
    /// Kilograms: the second number when metric, else the pounds converted
    /// in single precision.
    static double getWeightInKg(double weightInPounds, double weightInKg);
    /// Centimetres: the third number when metric, else feet and inches
    /// converted in single precision.
    static double getHeightInCm(double feet, double inches, double heightInCm);
};
