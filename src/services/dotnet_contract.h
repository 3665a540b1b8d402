#pragma once
// The registration shared by the transport-management contracts (.NET data contracts): one
// document/literal interface whose operations return generic result records of
// SGT.WebService, record classes as type/element twins, enumerations and stream types.

#include "platform/soap/interface_type.h"
#include "platform/soap/record_class.h"
#include "platform/soap/type_registry.h"

#include <deque>
#include <span>

namespace services {

/// A paged result record and the type of the items it carries in `Itens`.
struct PagedItems {
    const char* pageClass;
    const char* itemType;
};

struct DotNetContract {
    const char* module;
    const char* interfaceName;
    /// The service's own package under Dominio.ObjetosDeValor.WebService.
    const char* ownPackage;
    std::span<const char* const> operations;
    /// Element class then type class, twin by twin (X, X2; X3, X4 for a second namespace).
    std::span<const char* const> recordClasses;
    std::span<const char* const> enumerations;
    std::span<const PagedItems> pagedItems;
};

/// The classes and types of one module, built once and kept for the registries.
///
/// Which package declares each record is the published contract's and is not carried here:
/// results and pages (RetornoOf..., PaginacaoOf...) go to SGT.WebService; the other twins of
/// one XML name take, in order, the service's own package, Embarcador.Carga, Embarcador.NFe and
/// Embarcador.Pessoas under Dominio.ObjetosDeValor; enumerations go to Dominio.Enumeradores.
class DotNetModule {
public:
    explicit DotNetModule(const DotNetContract& contract);
    DotNetModule(const DotNetModule&) = delete;
    DotNetModule& operator=(const DotNetModule&) = delete;

    void registerAll() const;

private:
    struct Twin {
        soap::RecordClass* element;
        soap::RecordClass* type;
        QString xmlName;
        QString ns;
    };
    struct NamedType {
        const soap::XSType* type;
        QString ns;
        QString xmlName;
        QString externalName;
    };

    void buildRecords();
    void buildTypes();

    const DotNetContract& contract_;
    soap::InterfaceType interface_;
    std::deque<soap::RecordClass> classes_;
    std::deque<soap::XSType> types_;
    std::vector<Twin> twins_;
    std::vector<NamedType> named_;
};

} // namespace services
