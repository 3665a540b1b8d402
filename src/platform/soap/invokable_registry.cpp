/*
 * Keeps what a SOAP service needs to know about each interface: namespace, encoding, action
 * pattern, methods, parameters and headers. registerInterface must come first, since the other
 * registrations go through require, which throws std::logic_error for an unknown type. Lookups
 * return null or an empty list instead.
 */
#include "invokable_registry.h"

#include <stdexcept>

namespace soap {

QString InterfaceEntry::soapAction(const QString& operation) const {
    // Works on a copy, as replace changes the string in place. The pattern "urn:x#%operationName%"
    // with "Add" gives "urn:x#Add"; one without the placeholder comes back unchanged.
    QString action = soapActionPattern;
    return action.replace(QStringLiteral("%operationName%"), operation);
}

const MethodInfo* InterfaceEntry::method(const QString& operation) const {
    // Registration does not reject duplicates, so the first one entered wins.
    for (const auto& m : methods)
        if (m.operation == operation)
            return &m;
    return nullptr;
}

const ParamInfo* InterfaceEntry::param(const QString& operation, const QString& name) const {
    for (const auto& p : params)
        if (p.operation == operation && p.name == name)
            return &p;
    return nullptr;
}

InterfaceEntry& InvokableRegistry::require(const InterfaceType& type) {
    for (auto& e : entries_)
        if (e->type == &type)
            return *e;
    throw std::logic_error(
        QStringLiteral("interface %1 is not registered").arg(type.name).toStdString());
}

namespace {

void requireOperation(const InterfaceType& type, const QString& operation) {
    if (!type.operation(operation))
        throw std::logic_error(
            QStringLiteral("%1 has no operation %2").arg(type.name, operation).toStdString());
}

} // namespace

void InvokableRegistry::registerInterface(const InterfaceType& type, const QString& ns,
                                          const QString& encoding) {
    for (auto& e : entries_)
        if (e->type == &type) {
            // Registering again replaces only these two; action, options, methods, parameters and
            // headers stay.
            e->ns = ns;
            e->encoding = encoding;
            return;
        }
    // Each entry has its own allocation, so pointers handed out by the lookups stay valid when the
    // list grows.
    auto e = std::make_unique<InterfaceEntry>();
    e->type = &type;
    e->ns = ns;
    e->encoding = encoding;
    entries_.push_back(std::move(e));
}

void InvokableRegistry::registerDefaultSOAPAction(const InterfaceType& type,
                                                  const QString& pattern) {
    require(type).soapActionPattern = pattern;
}

void InvokableRegistry::registerInvokeOptions(const InterfaceType& type, InvokeOption option) {
    // Other options change nothing and do not check the type.
    if (option == InvokeOption::Document)
        require(type).document = true;
}

void InvokableRegistry::registerMethodInfo(const InterfaceType& type, const QString& operation,
                                           const QString& marker, int flags) {
    InterfaceEntry& e = require(type);
    // Throws before anything is added, so a misspelt operation leaves the entry as it was.
    requireOperation(type, operation);
    e.methods.push_back(MethodInfo{operation, marker, flags});
}

void InvokableRegistry::registerParamInfo(const InterfaceType& type, const QString& operation,
                                          const QString& name, const QString& marker, int flags) {
    InterfaceEntry& e = require(type);
    requireOperation(type, operation);
    e.params.push_back(ParamInfo{operation, name, marker, flags});
}

void InvokableRegistry::registerHeaderClass(const InterfaceType& type, const RecordClass& header,
                                            const QString& name, const QString& ns,
                                            HeaderDirection direction) {
    if (!header.isSoapHeader())
        throw std::logic_error(
            QStringLiteral("%1 is not a SOAP header type").arg(header.name).toStdString());
    // Stores the header class's address, so that object must outlive the entry.
    require(type).headers.push_back(HeaderInfo{&header, name, ns, direction});
}

const InterfaceEntry* InvokableRegistry::entry(const InterfaceType& type) const {
    for (const auto& e : entries_)
        if (e->type == &type)
            return e.get();
    return nullptr;
}

std::vector<const InterfaceEntry*> InvokableRegistry::byName(const QString& name) const {
    std::vector<const InterfaceEntry*> out;
    // Interfaces of different modules may share a name, hence a list, in order of registration.
    for (const auto& e : entries_)
        if (e->type->name == name)
            out.push_back(e.get());
    return out;
}

std::vector<const InterfaceEntry*> InvokableRegistry::byModule(const QString& module) const {
    std::vector<const InterfaceEntry*> out;
    for (const auto& e : entries_)
        if (e->type->module == module)
            out.push_back(e.get());
    return out;
}

InvokableRegistry& invokableRegistry() {
    // Built on first use, so static initialisers elsewhere can already register.
    static InvokableRegistry registry;
    return registry;
}

} // namespace soap
