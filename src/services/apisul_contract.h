#pragma once
// The contract of the cargo risk-management service (trip monitoring requests, SMP), carried
// by two modules that register the same names in the same namespaces.

#include "platform/soap/interface_type.h"
#include "platform/soap/record_class.h"
#include "platform/soap/type_registry.h"

#include <deque>

namespace services {

/// The interface ISMP and its record and array types, as built for one module.
///
/// Which data-contract package declares each record is the published contract's: here
/// requests (Busca..., Cancela..., Finaliza..., Reprograma...) go to ApisulLog.Integracao.Modelo
/// .Chamada, pre-SMP records to ...Negocio.Integracao.Modelo.REST.PreSMP, the plan filter to
/// ApisulLog.Modelo.Filtro.SMPPlanoViagem, the message and result bases to
/// ApisulLog.Modelo.Retorno, the pre-SMP results to ...Negocio.Integracao.Modelo.Retorno, the
/// other results to ApisulLog.Integracao.Modelo.Retorno and the rest to
/// ApisulLog.Integracao.Modelo. An array lives with its items.
class ApisulContract {
public:
    explicit ApisulContract(const QString& module);
    ApisulContract(const ApisulContract&) = delete;
    ApisulContract& operator=(const ApisulContract&) = delete;

    void registerAll() const;

    /// The data-contract package of a record type (type or element class name).
    static QString packageOf(const QString& typeName);

private:
    soap::RecordClass& typeClass(const QString& name);

    soap::InterfaceType interface_;
    std::deque<soap::RecordClass> classes_;  // type classes
    std::deque<soap::RecordClass> elements_; // element classes, twin order
    std::deque<soap::XSType> arrays_;
};

} // namespace services
