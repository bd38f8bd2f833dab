// akProperty and akBoundedDouble: the screens' handle on one engine
// property, and a bounded number with its range.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Support/Attributes/akSupportBoundedDouble.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QColor;

namespace akSupport {
class Property;
}

/// A value with its range; nothing clamps or orders the three. A default one
/// has the same empty range as a default akSupport::BoundedDouble.
struct akBoundedDouble {
    double value = 0;
    double minValue = 1;
    double maxValue = 0;
};

akBoundedDouble asakBoundedDouble(const akSupport::BoundedDouble& bounded);
akSupport::BoundedDouble asakSupportBoundedDouble(const akBoundedDouble& bounded);

/// Reads and writes one engine property in the kind a screen expects, opens
/// the engine context around every write, and tells its action of every
/// change of the value, whoever made it, at once on the changing thread.
///
/// The action gets the object and the kind of the change: 0 an interactive
/// change starts, 1 a step of it, 2 its end. A complete change reaches it
/// three times, with 0 (before the value is stored), 1 and 2.
///
/// Complete changes (setDouble, setDoubleFromFraction, setBoundedDouble,
/// setBool, setEnum, setString, setColor) are one Momentary call each; all
/// but setBoundedDouble and setColor answer true at once, storing and telling
/// nothing, when the value already equals the new one. Steps (the forms with
/// a kind) map the kind 1 to InteractionPerform, 2 to InteractionEnd and any
/// other to InteractionStart with kind 0, and always store. Writes answer
/// false when a validator replaced the value (the replacement is stored).
///
/// Every method but setPty, setAction and the destructor needs a bound
/// property. Main thread only; the platform's application must be set.
class akProperty {
public:
    using Action = std::function<void(akProperty& property, int kind)>;
    /// Shared: a panel's controls hold the objects of the list they were bound from.
    using List = std::vector<std::shared_ptr<akProperty>>;
    using Map = std::map<QString, std::unique_ptr<akProperty>>;

    /// Binds to its own untransacted handle on `property`'s value; null binds
    /// nothing.
    explicit akProperty(akSupport::Property* property);
    ~akProperty();
    akProperty(const akProperty&) = delete;
    akProperty& operator=(const akProperty&) = delete;

    /// Rebinds; null unbinds.
    void setPty(akSupport::Property* property);
    akSupport::Property* pty() const;
    void setAction(Action action) { mAction = std::move(action); }

    /// The full dotted name, and the part after its last '.'.
    QString name() const;
    QString basename() const;

    bool setDouble(double value);
    bool setDouble(double value, int kind);
    /// Stores (1 - fraction) x minimum + fraction x maximum of the range.
    bool setDoubleFromFraction(double fraction);
    bool setDoubleFromFraction(double fraction, int kind);
    /// A plain number, or a bounded number's value.
    double doubleValue() const;
    double doubleValueMin() const;
    double doubleValueMax() const;
    /// (value - minimum) / (maximum - minimum); an empty range divides by zero.
    double doubleValueFraction() const;
    /// The number a fraction of the current range stands for; stores nothing.
    double doubleValueFromFraction(double fraction) const;

    bool setBoundedDouble(const akBoundedDouble& value);
    bool setBoundedDouble(const akBoundedDouble& value, int kind);
    akBoundedDouble boundedDoubleValue() const;

    bool setBool(bool value);
    bool boolValue() const;
    /// A bounded int keeps its bounds.
    bool setEnum(int index);
    int enumValue() const;
    /// Text enters the engine as UTF-8 and leaves it as UTF-8.
    bool setString(const QString& value);
    QString stringValue() const;
    bool setColor(const QColor& value);
    bool setColor(const QColor& value, int kind);
    QColor colorValue() const;

    /// New objects over the properties, in order.
    static List asList(const vx::vector<vx::Reference<akSupport::Property>>& properties);
    /// New objects over the session properties, by name; empty when the
    /// property file gave none.
    static Map getSessionProperties();
    /// New objects over the current tool's properties, by name; empty
    /// without a current document or tool.
    static Map getCurrentProperties();

private:
    struct Impl;

    template <class Write>
    bool completeChange(Write write);
    template <class Write>
    bool step(int kind, Write write);

    std::unique_ptr<Impl> mImpl;
    Action mAction;
};
