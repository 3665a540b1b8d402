#pragma once
// The thirteen contract modules. Each one's registration adds its service interfaces and its
// record, array and enumeration types to the SOAP registries (platform/soap); startup.h runs
// them once per load.

namespace services {

struct Contract {
    const char* name;
    void (*registerTypes)();
};

extern const Contract WSCargas;
extern const Contract WSNFe;
extern const Contract WSCTe;
extern const Contract WSMDFe;
extern const Contract ApisulLog;
extern const Contract ApisulLogProd;
extern const Contract WSIntegracaoRavex;
extern const Contract WS_PamCard;
extern const Contract U_WSIntegracaoCTF;
extern const Contract U_AverbacaoSeguroATM;
extern const Contract WSIntegracaoSafeTrace;
extern const Contract WS_CEP;
extern const Contract WS_MDE;

} // namespace services
