/*
 * Holds one column-to-field mapping and counts the entries alive: the constructor adds one, the
 * destructor takes it off, and with copying deleted the two stay balanced.
 */
#include "dados_para_json.h"

#include <atomic>

namespace jsonmap {

namespace {
std::atomic<int> liveEntries{0};
}

TDeDadosParaJSON::TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI),
      FTipoDoCampoJSON(ATipoDoCampoJSon) {
    ++liveEntries;
}

TDeDadosParaJSON::~TDeDadosParaJSON() {
    --liveEntries;
}

int TDeDadosParaJSON::instanceCount() {
    return liveEntries;
}

} // namespace jsonmap
