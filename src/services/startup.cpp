#include "startup.h"

#include "contracts.h"

#include <array>
#include <utility>

namespace services {

namespace {

// In the order the frame registers them.
constexpr std::array<const Contract*, 13> contracts{
    &WSCargas,
    &WSNFe,
    &WSCTe,
    &WSMDFe,
    &ApisulLog,
    &ApisulLogProd,
    &WSIntegracaoRavex,
    &WS_PamCard,
    &U_WSIntegracaoCTF,
    &U_AverbacaoSeguroATM,
    &WSIntegracaoSafeTrace,
    &WS_CEP,
    &WS_MDE,
};

// Runs of each contract's step that were not undone: only the first registers.
std::array<int, contracts.size()> runs{};

template <std::size_t I> void init() {
    if (runs[I]++ == 0)
        contracts[I]->registerTypes();
}

template <std::size_t I> void fini() {
    if (runs[I] > 0)
        --runs[I];
}

template <std::size_t... I> auto makeSteps(std::index_sequence<I...>) {
    return std::array<StartupStep, sizeof...(I)>{
        StartupStep{contracts[I]->name, init<I>, fini<I>}...};
}

} // namespace

std::span<const StartupStep> startupSteps() {
    static const auto steps = makeSteps(std::make_index_sequence<contracts.size()>());
    return steps;
}

} // namespace services
