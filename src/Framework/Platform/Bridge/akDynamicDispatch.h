// akDynamicDispatch, the screens' door to the engine's named functions.
#pragma once

#include "Framework/DynamicDispatch/akDYDArg.h"

#include <QtCore/qcontainerfwd.h>

#include <functional>

class QString;
class QVariant;

/// Calls named functions with platform values and answers a platform value,
/// and files platform callables as named functions. Values convert both
/// ways, through nested lists and maps:
///   platform value                          engine item
///   QString                                 String (UTF-8)
///   bool and every number type              Double (Bool only comes back)
///   QVariantList, QStringList               Array, in order
///   QVariantMap, QVariantHash               Dictionary, keys as UTF-8
///   anything else, an invalid QVariant      null
/// Coming back, Bool gives a bool, Double a double, String a QString,
/// Array a QVariantList, Dictionary a QVariantMap (in key order), and a null
/// item an invalid QVariant, which keeps its place inside a list.
/// Main thread only: calls open engine contexts.
class akDynamicDispatch {
public:
    using Method = std::function<QVariant(const QVariantList&)>;

    /// Runs the named function of the platform's application in a context of
    /// the mode it was filed with (a Bare function gets that context's
    /// "ptr:" text first) and answers its result; invalid when it has none.
    /// An unknown name, like the function's own errors, throws vxUtil::Error.
    static QVariant callFunction(const QString& name);
    static QVariant callFunction(const QString& name, const QVariant& a);
    static QVariant callFunction(const QString& name, const QVariant& a, const QVariant& b);
    static QVariant callFunction(const QString& name, const QVariant& a, const QVariant& b, const QVariant& c);
    static QVariant callFunction(const QString& name, const QVariant& a, const QVariant& b, const QVariant& c,
                                 const QVariant& d);
    /// The step every callFunction ends in.
    static QVariant callFunc(const QString& name, const akDYD::Args& args);
    /// For the screens' steps that go on whatever the engine answers: any
    /// failure, the engine's errors included, is reported as a warning naming
    /// the function, and the answer is invalid.
    static QVariant tryCallFunction(const QString& name, const QVariantList& arguments);
    static QVariant tryCallFunction(const QString& name);
    /// Appends the value, converted, as a new argument.
    static void addArg(const QVariant& value, akDYD::Args& args);

    /// Files `method` as the named function `name` in mode Const, replacing
    /// a function of that name. It gets the arguments converted, one value
    /// each, and its result goes back converted; an invalid result is none.
    static void registerFunction(const QString& name, Method method);
    /// Removes the application's own function of the name, if any.
    static void unregisterFunction(const QString& name);

    static akPLST::ItemRef objectAsItem(const QVariant& value);
    static QVariant itemAsObject(const akPLST::ConstItemRef& item);
};
