/*
 * Translates between platform values and engine items, so that platform code can call the engine's
 * named functions and supply functions of its own. An outgoing call turns its arguments into
 * items, goes through callFunc to the application's function table and turns the result back. A
 * registered callable is reached the other way: the table calls its wrapper, which converts the
 * arguments, runs the callable and converts what it returns. Both directions share objectAsItem
 * and itemAsObject, and calls as well as registrations need the platform's application to be set.
 */
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIFunctionTable.h"

#include <QDebug>
#include <QStringList>
#include <QVariant>

namespace {

/// A platform callable filed as a named function.
class akDynamicDispatchMethod : public akDYD::Function {
public:
    akDynamicDispatchMethod(const vxString::CString& name, akDynamicDispatch::Method method)
        : akDYD::Function(name), mMethod(std::move(method))
    {
    }

protected:
    // A null argument is passed on as an invalid QVariant instead of being dropped, so the
    // callable sees as many values as the caller gave, each at its own position.
    akDYD::ArgRef onCall(const akDYD::Args& args) override
    {
        QVariantList values;
        values.reserve(args.size());
        for (const akDYD::ArgRef& arg : args)
            values.append(akDynamicDispatch::itemAsObject(arg ? arg->item() : akPLST::ConstItemRef()));
        const QVariant result = mMethod(values);
        // No result is a null reference. A valid result of a type objectAsItem doesn't know still
        // makes an argument, one that holds a null item.
        if (!result.isValid())
            return akDYD::ArgRef();
        return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(akDynamicDispatch::objectAsItem(result))));
    }

private:
    akDynamicDispatch::Method mMethod;
};

// Picks the values that objectAsItem turns into a Double. The test is on the exact stored type: a
// string such as "12" is no number here, while a bool is, so true goes out as 1.0.
bool akDynamicDispatchIsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}  // namespace

QVariant akDynamicDispatch::callFunction(const QString& name)
{
    return callFunc(name, akDYD::Args());
}

QVariant akDynamicDispatch::callFunction(const QString& name, const QVariant& a)
{
    akDYD::Args args;
    addArg(a, args);
    return callFunc(name, args);
}

QVariant akDynamicDispatch::callFunction(const QString& name, const QVariant& a, const QVariant& b)
{
    akDYD::Args args;
    addArg(a, args);
    addArg(b, args);
    return callFunc(name, args);
}

QVariant akDynamicDispatch::callFunction(const QString& name, const QVariant& a, const QVariant& b, const QVariant& c)
{
    akDYD::Args args;
    addArg(a, args);
    addArg(b, args);
    addArg(c, args);
    return callFunc(name, args);
}

// The fixed overloads end at four arguments; a longer call builds its Args with addArg and hands
// them to callFunc, or passes a list to tryCallFunction.
QVariant akDynamicDispatch::callFunction(const QString& name, const QVariant& a, const QVariant& b, const QVariant& c,
                                         const QVariant& d)
{
    akDYD::Args args;
    addArg(a, args);
    addArg(b, args);
    addArg(c, args);
    addArg(d, args);
    return callFunc(name, args);
}

QVariant akDynamicDispatch::callFunc(const QString& name, const akDYD::Args& args)
{
    akUI::Application& application = akRequirePlatformApplication("akDynamicDispatch");
    const akDYD::ArgRef result = application.functionTable()->call(&application, asCString(name), args);
    // A missing result and a result holding a null item both come out as an invalid QVariant, so
    // the caller can't tell them apart.
    return result ? itemAsObject(result->item()) : QVariant();
}

QVariant akDynamicDispatch::tryCallFunction(const QString& name, const QVariantList& arguments)
{
    // Conversion and the application lookup stand inside the try too, so a missing application
    // ends in a warning like an error of the function itself. There are two handlers because the
    // engine's error gives its text through message() and the standard ones through what().
    try {
        akDYD::Args args;
        for (const QVariant& argument : arguments)
            addArg(argument, args);
        return callFunc(name, args);
    } catch (const vxUtil::Error& error) {
        qWarning() << name << "failed:" << error.message();
    } catch (const std::exception& error) {
        qWarning() << name << "failed:" << error.what();
    }
    return {};
}

QVariant akDynamicDispatch::tryCallFunction(const QString& name)
{
    return tryCallFunction(name, QVariantList());
}

void akDynamicDispatch::addArg(const QVariant& value, akDYD::Args& args)
{
    // A value without an engine counterpart is still appended, as an argument holding a null item,
    // so the arguments after it keep their positions.
    args.push_back(akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(objectAsItem(value)))));
}

void akDynamicDispatch::registerFunction(const QString& name, Method method)
{
    const vxString::CString engineName = asCString(name);
    // The callable moves into the wrapper and may run as long as the table holds it, so what it
    // captures by reference or pointer must stay valid until the name is unregistered or replaced.
    akRequirePlatformApplication("akDynamicDispatch")
        .functionTable()
        ->add(akUI::Function(new akDynamicDispatchMethod(engineName, std::move(method)), akSupport::Context::Const));
}

void akDynamicDispatch::unregisterFunction(const QString& name)
{
    akRequirePlatformApplication("akDynamicDispatch").functionTable()->remove(asCString(name));
}

// Chooses by the stored type and calls itself for the contents of lists and maps: a list of 1 and
// "a" becomes an Array of Double 1.0 and String "a".
akPLST::ItemRef akDynamicDispatch::objectAsItem(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return new akPLST::String(asCString(value.toString()));
    // Whole numbers beyond 2 to the power of 53 lose exactness here: 9007199254740993 becomes
    // 9007199254740992.
    if (akDynamicDispatchIsNumber(value))
        return new akPLST::Double(value.toDouble());
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        vx::Reference<akPLST::Array> array(new akPLST::Array);
        for (const QVariant& element : value.toList())
            array->insert(objectAsItem(element));
        return array;
    }
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash) {
        vx::Reference<akPLST::Dictionary> dictionary(new akPLST::Dictionary);
        // A hash becomes a sorted map first, so its entries are inserted in key order. The named
        // copy also gives both loop iterators the same container.
        const QVariantMap entries = value.toMap();
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
            dictionary->insert(asCString(entry.key()), objectAsItem(entry.value()));
        return dictionary;
    }
    return akPLST::ItemRef();
}

// The reverse of objectAsItem, though not an exact one: a bool sent out as Double 1.0 returns as
// the double 1.0, and a hash returns as a map. The type tag alone selects each cast, so it has to
// match the item's class.
QVariant akDynamicDispatch::itemAsObject(const akPLST::ConstItemRef& item)
{
    if (!item)
        return QVariant();
    switch (item->type()) {
    case akPLST::kBool:
        return QVariant(static_cast<const akPLST::Bool&>(*item).value());
    case akPLST::kDouble:
        return QVariant(static_cast<const akPLST::Double&>(*item).value());
    case akPLST::kString:
        return QVariant(asQString(static_cast<const akPLST::String&>(*item).value()));
    case akPLST::kArray: {
        const akPLST::Array& array = static_cast<const akPLST::Array&>(*item);
        QVariantList list;
        list.reserve(array.size());
        for (const akPLST::ItemRef& element : array.array())
            list.append(itemAsObject(element));
        return list;
    }
    case akPLST::kDictionary: {
        QVariantMap map;
        for (const auto& [key, value] : static_cast<const akPLST::Dictionary&>(*item).dictionary())
            map.insert(asQString(key), itemAsObject(value));
        return map;
    }
    }
    return QVariant();
}
