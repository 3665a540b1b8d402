/*
 * Declares one start-up and one shutdown function per module, in the order of the contracts table
 * in startup.cpp. They take no arguments and return nothing, so a step cannot report a failure
 * through its result.
 */
#pragma once
// The start-up and shutdown steps of the thirteen contract modules.

namespace services {

void startupWSCargas();
void shutdownWSCargas();
void startupWSNFe();
void shutdownWSNFe();
void startupWSCTe();
void shutdownWSCTe();
void startupWSMDFe();
void shutdownWSMDFe();
void startupApisulLog();
void shutdownApisulLog();
void startupApisulLogProd();
void shutdownApisulLogProd();
void startupWSIntegracaoRavex();
void shutdownWSIntegracaoRavex();
void startupWS_PamCard();
void shutdownWS_PamCard();
void startupU_WSIntegracaoCTF();
void shutdownU_WSIntegracaoCTF();
void startupU_AverbacaoSeguroATM();
void shutdownU_AverbacaoSeguroATM();
void startupWSIntegracaoSafeTrace();
void shutdownWSIntegracaoSafeTrace();
void startupWS_CEP();
void shutdownWS_CEP();
void startupWS_MDE();
void shutdownWS_MDE();

} // namespace services
