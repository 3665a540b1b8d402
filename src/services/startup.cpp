#include "startup.h"

#include "modules.h"

namespace services {

std::span<const StartupStep> startupSteps() {
    static const StartupStep steps[] = {
        {"WSCargas", startupWSCargas, shutdownWSCargas},
        {"WSNFe", startupWSNFe, shutdownWSNFe},
        {"WSCTe", startupWSCTe, shutdownWSCTe},
        {"WSMDFe", startupWSMDFe, shutdownWSMDFe},
        {"ApisulLog", startupApisulLog, shutdownApisulLog},
        {"ApisulLogProd", startupApisulLogProd, shutdownApisulLogProd},
        {"WSIntegracaoRavex", startupWSIntegracaoRavex, shutdownWSIntegracaoRavex},
        {"WS_PamCard", startupWS_PamCard, shutdownWS_PamCard},
        {"U_WSIntegracaoCTF", startupU_WSIntegracaoCTF, shutdownU_WSIntegracaoCTF},
        {"U_AverbacaoSeguroATM", startupU_AverbacaoSeguroATM, shutdownU_AverbacaoSeguroATM},
        {"WSIntegracaoSafeTrace", startupWSIntegracaoSafeTrace, shutdownWSIntegracaoSafeTrace},
        {"WS_CEP", startupWS_CEP, shutdownWS_CEP},
        {"WS_MDE", startupWS_MDE, shutdownWS_MDE},
    };
    return steps;
}

} // namespace services
