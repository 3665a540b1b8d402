#pragma once
// The invokable interface registry: what the runtime knows of each service interface (its
// namespace, encoding, SOAP action, message style, method and parameter information and
// header classes), held as tables of data that can be queried.

#include "interface_type.h"
#include "record_class.h"

#include <QString>
#include <memory>
#include <vector>

namespace soap {

enum class InvokeOption { Document };
enum class HeaderDirection { Both, Request, Response };

struct MethodInfo {
    QString operation;
    /// Marker naming the result element ([ReturnName="..."]).
    QString marker;
    int flags = 0;
};

struct ParamInfo {
    QString operation;
    QString name;
    /// Marker with the parameter's namespace, an array's item name, both or neither.
    QString marker;
    int flags = 0;
};

struct HeaderInfo {
    const RecordClass* headerClass = nullptr;
    QString name;
    QString ns;
    HeaderDirection direction = HeaderDirection::Both;
};

struct InterfaceEntry {
    const InterfaceType* type = nullptr;
    QString ns;
    /// Message encoding of the service description; empty when it declares none.
    QString encoding;
    /// SOAP action pattern, "%operationName%" standing for the operation's name.
    QString soapActionPattern;
    /// Document/literal messages; otherwise the runtime's default RPC/encoded style.
    bool document = false;
    std::vector<MethodInfo> methods;
    std::vector<ParamInfo> params;
    std::vector<HeaderInfo> headers;

    /// The SOAP action of an operation; empty without a pattern.
    QString soapAction(const QString& operation) const;
    const MethodInfo* method(const QString& operation) const;
    const ParamInfo* param(const QString& operation, const QString& name) const;
};

/// Registration operations raise std::logic_error when the interface was not registered
/// first, or when method or parameter information names an operation the interface lacks.
class InvokableRegistry {
public:
    /// Registering an interface again updates its namespace and encoding and adds no entry.
    void registerInterface(const InterfaceType& type, const QString& ns, const QString& encoding);
    void registerDefaultSOAPAction(const InterfaceType& type, const QString& pattern);
    void registerInvokeOptions(const InterfaceType& type, InvokeOption option);
    void registerMethodInfo(const InterfaceType& type, const QString& operation,
                            const QString& marker, int flags);
    void registerParamInfo(const InterfaceType& type, const QString& operation, const QString& name,
                           const QString& marker, int flags);
    void registerHeaderClass(const InterfaceType& type, const RecordClass& header,
                             const QString& name, const QString& ns,
                             HeaderDirection direction = HeaderDirection::Both);

    const InterfaceEntry* entry(const InterfaceType& type) const;
    /// Every registered interface of that name (several modules may carry the same contract).
    std::vector<const InterfaceEntry*> byName(const QString& name) const;
    /// Registered interfaces of one module, in registration order.
    std::vector<const InterfaceEntry*> byModule(const QString& module) const;
    std::size_t size() const { return entries_.size(); }

private:
    InterfaceEntry& require(const InterfaceType& type);

    std::vector<std::unique_ptr<InterfaceEntry>> entries_;
};

/// The process-wide registry.
InvokableRegistry& invokableRegistry();

} // namespace soap
