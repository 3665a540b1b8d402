#pragma once
// The XML namespaces the contract modules register, in one place.
//
// Forms fixed by the contracts, values chosen here:
// - .NET services: the tooling's placeholder default namespace for interfaces and SOAP
//   actions; types in the data-contract base namespace followed by the .NET package name;
//   plain arrays in the serialization-arrays namespace; stream bodies in the message
//   namespace. These are the values the .NET tooling itself writes.
// - Outside services whose namespace is their own address: addresses under the reserved
//   ".example" domain, one per provider.
// - The application server's services: the URNs their descriptions declare.

#include <QString>

namespace services::ns {

/// Placeholder default namespace of the .NET service tooling.
inline QString tempuri() {
    return QStringLiteral("http://tempuri.org/");
}

/// Data-contract namespace of a .NET package ("SGT.WebService", "Dominio.Enumeradores", ...).
inline QString dataContract(const QString& package) {
    return QStringLiteral("http://schemas.datacontract.org/2004/07/") + package;
}

/// .NET serialization-arrays namespace (ArrayOfstring, ArrayOfint).
inline QString serializationArrays() {
    return QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
}

/// .NET message namespace (StreamBody).
inline QString message() {
    return QStringLiteral("http://schemas.microsoft.com/Message");
}

/// Fleet-logistics service: its own address.
inline QString fleetLogistics() {
    return QStringLiteral("http://ws.sivira.example/SiviraFullWebService");
}

/// Freight-payment provider.
inline QString freightPayment() {
    return QStringLiteral("http://webservice.pamcard.example/");
}

/// Payment-booklet reading provider.
inline QString bookletReading() {
    return QStringLiteral("http://ws.safetrace.example/");
}

inline QString cargoInsurance() {
    return QStringLiteral("urn:ATMWebSvr");
}

inline QString postalCodeService() {
    return QStringLiteral("urn:U_KTW-IKTWCep");
}

inline QString receivedInvoiceService() {
    return QStringLiteral("urn:U_KTW-IKTW");
}

/// Record types of the postal-code service.
inline QString actionWebService() {
    return QStringLiteral("urn:ActionWebService");
}

/// Record types of the received-invoice service.
inline QString applicationServer() {
    return QStringLiteral("urn:U_KTW");
}

} // namespace services::ns
