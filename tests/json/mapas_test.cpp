#include "json/mapas.h"
#include "json/shared_values.h"
#include "json/startup.h"
#include <QSet>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace jsonmap;

namespace {

// Runs the JSON units' start-up steps as the frame does at load, and their finalisations in
// reverse order at unload.
class Loaded : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& step : startupSteps())
            step.init();
    }
    void TearDown() override {
        const auto steps = startupSteps();
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            if (it->fini)
                it->fini();
    }
};

} // namespace

TEST_F(Loaded, ValorGivesTituloValorAsMoney) {
    const TDeDadosParaJSON* e = MapaTitulo()->find(QStringLiteral("VALOR"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->NomeColunaAPI(), QStringLiteral("TituloValor"));
    EXPECT_EQ(e->NomeColunaDataSet(), QStringLiteral("VALOR"));
    EXPECT_EQ(e->TipoDoCampoJSON(), tpMoney);
}

TEST_F(Loaded, EmptyKeyGivesFirstEntryWithoutColumn) {
    const TDeDadosParaJSON* e = MapaTitulo()->find(QString());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->NomeColunaAPI(), QStringLiteral("TituloCodDesconto"));
    EXPECT_EQ(MapaTitulo()->indexOf(QString()), 25);
}

// rowToJson writes one field per entry, named by the entry (or its key): a name that came
// twice would overwrite the first value in the document.
TEST_F(Loaded, EachListNamesEveryJsonFieldOnce) {
    const std::pair<const char*, const FieldList*> lists[] = {
        {"Titulo", MapaTitulo()},
        {"TipoImpressao", MapaTipoImpressao()},
        {"Cedente", MapaCedente()},
        {"Conta", MapaConta()},
        {"Convenio", MapaConvenio()}};
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 0);
        QSet<QString> fields;
        for (int i = 0; i < list->count(); ++i) {
            const QString api = list->entry(i).NomeColunaAPI();
            const QString field = api.isEmpty() ? list->key(i) : api;
            EXPECT_FALSE(field.isEmpty()) << "entry " << i;
            EXPECT_FALSE(fields.contains(field)) << field.toStdString();
            fields.insert(field);
        }
    }
}

// The service's field names and kinds for the columns, where they sit in the document.
TEST_F(Loaded, EntriesCarryTheServicesNamesAndKinds) {
    struct Case {
        const FieldList* list;
        int index;
        const char* key;
        const char* api;
        TJSONTipoCampo kind;
    };
    const Case cases[] = {
        {MapaTitulo(), 0, "LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
        {MapaTitulo(), 37, "CODIGO_PROTESTO", "titulocodprotesto", tpString},
        {MapaTitulo(), 57, "", "TituloTipoCobranca", tpString},
        {MapaTitulo(), 58, "hibrido", "hibrido", tpBoolean},
        {MapaTipoImpressao(), 0, "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
        {MapaCedente(), 10, "CedenteEmail", "", tpString},
        {MapaConta(), 8, "ContaValidacaoAtiva", "", tpBoolean},
        {MapaConvenio(), 8, "Conta", "", tpInteger},
        {MapaConvenio(), 14, "ConvenioNossoNumeroBanco", "", tpBoolean},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.list->key(c.index), QString::fromUtf8(c.key));
        EXPECT_EQ(c.list->entry(c.index).NomeColunaAPI(), QString::fromUtf8(c.api));
        EXPECT_EQ(c.list->entry(c.index).TipoDoCampoJSON(), c.kind);
    }
    // Entries of the lists keyed by JSON name carry no names of their own.
    EXPECT_TRUE(MapaConvenio()->entry(0).NomeColunaDataSet().isEmpty());
}

TEST_F(Loaded, SharedValuesPrintTheirTexts) {
    EXPECT_EQ(sharedFalse()->dump(), "false");
    EXPECT_EQ(sharedTrue()->dump(), "true");
    EXPECT_EQ(sharedNull()->dump(), "null");
}

TEST_F(Loaded, SecondStartupBuildsNothingAndOneUnloadStillFreesAfterMatchingFinis) {
    const FieldList* before = MapaTitulo();
    for (const auto& step : startupSteps())
        step.init();
    EXPECT_EQ(MapaTitulo(), before);
    EXPECT_EQ(TDeDadosParaJSON::instanceCount(), 96);
    // Undo the extra start-up count only: the maps stay for the outer load.
    for (const auto& step : startupSteps())
        step.fini();
    EXPECT_EQ(MapaTitulo(), before);
}

TEST(JsonUnload, FreesEveryEntryAndTheLists) {
    for (const auto& step : startupSteps())
        step.init();
    ASSERT_EQ(TDeDadosParaJSON::instanceCount(), 96);
    const auto steps = startupSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        it->fini();
    EXPECT_EQ(TDeDadosParaJSON::instanceCount(), 0);
    EXPECT_EQ(MapaTitulo(), nullptr);
    EXPECT_EQ(MapaTipoImpressao(), nullptr);
    EXPECT_EQ(MapaCedente(), nullptr);
    EXPECT_EQ(MapaConta(), nullptr);
    EXPECT_EQ(MapaConvenio(), nullptr);
    EXPECT_EQ(sharedTrue(), nullptr);
}
