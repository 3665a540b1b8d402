/*
 * Builds the world a window test runs in: a test database with rows, a logged-in module, the
 * shared lookup dialog and the report window. The constructors fill the database and redirect
 * messages and exceptions into lists; openWindow() then creates the objects on top of it, and the
 * destructor takes them down in reverse. Tests act through the focus and typing helpers and read
 * the outcome from messages, errors and the database. When the server is unavailable the
 * constructor stops early, so skipWithoutServer() has to come before openWindow().
 */
#include "window_fixture.h"

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/globals.h"
#include "support/fixture_sql.h"

#include <QApplication>
#include <QTest>

namespace reporttest {

// The rows give filters something to tell apart: ANA is linked to companies 1 and 2 but not 3,
// restricted category 7 is granted to VAREK alone, operation 2102 is inactive, and 5102 is the one
// marked 'S'.
void addFixtureRows(erpdb::test::ErpDatabase& erp) {
    erpdb::test::execFileSql(erp, QStringLiteral(R"(
INSERT INTO "VAREK_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES
  (1, 'EMPRESA UM', '11.111.111/0001-11'), (2, 'EMPRESA DOIS', '22.222.222/0001-22'),
  (3, 'EMPRESA TRES', '33.333.333/0001-33');
INSERT INTO "VAREK.USUARIO_EMPRESA" (USUARIO, CODIGO_EMPRESA) VALUES
  ('VAREK', 1), ('VAREK', 2), ('ANA', 1), ('ANA', 2);
INSERT INTO "VAREK_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES
  (10, 'FORNECEDOR DEZ', '10.000.000/0001-10'), (20, 'FORNECEDOR VINTE', '20.000.000/0001-20');
INSERT INTO "VAREK_FIN.CLIENTE" (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) VALUES
  (30, 'CLIENTE TRINTA', '30.000.000/0001-30');
INSERT INTO "VAREK_MAT.CATEGORIA_NOTA_ENTRADA"
  (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, UTILIZA_PERMISSAO_USUARIO, LIVRO_FISCAL) VALUES
  (1, 'COMPRA', 0, 1), (7, 'RESTRITA', 1, 1), (8, 'SEM LIVRO', 0, 0);
INSERT INTO "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO" (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO)
  VALUES (7, 'VAREK');
INSERT INTO "VAREK_MAT.NATUREZA_OPERACAO" (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO, ATIVO) VALUES
  (1102, 'COMPRA PARA COMERCIALIZACAO', 'E', 1), (1403, 'COMPRA COM SUBSTITUICAO', 'E', 1),
  (1556, 'COMPRA DE MATERIAL DE USO', 'E', 1), (2102, 'COMPRA INATIVA', 'E', 0),
  (5102, 'VENDA', 'S', 1);
)"));
    struct Note {
        int key;
        int number;
        int category;
        QVariant supplier;
        QVariant customer;
    };
    // Number 600 occurs twice, for suppliers 10 and 20, so a number alone does not identify a
    // note. Note 4 is in the restricted category, and note 5 has a customer and a null supplier.
    const Note notes[] = {
        {1, 500, 1, 10, {}}, {2, 600, 1, 10, {}}, {3, 600, 1, 20, {}},
        {4, 700, 7, 20, {}}, {5, 800, 1, {}, 30},
    };
    // Read once, so that all notes share one date even if midnight passes during the inserts.
    const QDate today = QDate::currentDate();
    for (const Note& note : notes) {
        erp.insert(QStringLiteral("VAREK_MAT.NOTA_ENTRADA"),
                   {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), note.key},
                    {QStringLiteral("NOTA_ENTRADA"), note.number},
                    {QStringLiteral("CODIGO_EMPRESA"), 1},
                    {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), note.category},
                    {QStringLiteral("CODIGO_FORNECEDOR"), note.supplier},
                    {QStringLiteral("CODIGO_CLIENTE"), note.customer},
                    {QStringLiteral("DATA_CRIACAO"), today},
                    {QStringLiteral("DATA_ENTRADA"), today},
                    {QStringLiteral("DATA_LIVRO"), today},
                    {QStringLiteral("VALOR_TOTAL"), 100.0}});
    }
}

FilterWindowTest::FilterWindowTest(testpg::Backend backend)
    : FilterWindowTest(backend, addFixtureRows) {}

FilterWindowTest::FilterWindowTest(testpg::Backend backend,
                                   const std::function<void(erpdb::test::ErpDatabase&)>& rows)
    : erp(backend), settings_(core::FormatSettings::brazilian()), responders_([this] {
          ui::Responders responders;
          // Answers Ok at once instead of waiting for a person, and keeps the request for the test
          // to check.
          responders.message = [this](const ui::MessageRequest& request) {
              messages.push_back(request);
              return ui::Ok;
          };
          return responders;
      }()) {
    // A test cannot be skipped from its constructor, so this only leaves the database unfilled.
    if (!erp.serverUnavailable().isEmpty())
        return;
    rows(erp);
    anaPassword_ = erp.addUser(QStringLiteral("ANA"));
    core::setExceptionHandler(
        [this](const std::exception& error) { errors << core::messageOf(error); });
}

void FilterWindowTest::skipWithoutServer() const {
    VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable());
}

FilterWindowTest::FilterWindowTest(testpg::Backend backend, int demoNotes)
    : FilterWindowTest(backend, [demoNotes](erpdb::test::ErpDatabase& erp) {
          erpdb::SeedOptions options;
          options.notes = demoNotes;
          erp.seed(options);
      }) {}

FilterWindowTest::~FilterWindowTest() {
    // The window goes first, as it was created last and works on the other two.
    window.reset();
    pesquisa.reset();
    module.reset();
    // The handler holds this object's address. It is removed last, so errors raised while closing
    // are still recorded.
    core::setExceptionHandler({});
}

void FilterWindowTest::openWindow(const QString& user) {
    session::DeploymentSettings settings;
    settings.serverName = erp.path();
    settings.userName = user;
    settings.password = user == erp.userName() ? erp.userPassword() : anaPassword_;
    settings.rolePassword = erp.rolePassword();
    module = std::make_unique<session::TDataModule_Library>(settings);
    pesquisa = std::make_unique<lookup::TF_PesquisaGlobal5>();
    // The global only borrows the dialog; pesquisa owns it.
    session::F_PesquisaGlobal5 = pesquisa.get();
    window = std::make_unique<report::TF_RConferenciaAnaliticaEntradas>();
    window->show();
    // Key events need an active window. A failure here leaves only this method, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void FilterWindowTest::focus(QWidget* widget) {
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(widget->hasFocus()) << widget->objectName().toStdString();
}

void FilterWindowTest::typeAndLeave(QWidget* field, const QString& text) {
    focus(field);
    QTest::keyClicks(field, text);
    // Moves the focus on, so that the field's handling of being left takes place as it would for a
    // person.
    QTest::keyClick(field, Qt::Key_Tab);
}

QStringList FilterWindowTest::staged(int chave) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    // Sorted, so a test can compare the result with a fixed list; a key without rows gives an
    // empty one.
    query.setSqlText(QStringLiteral(
        "select numero from varek.clausula_in where chave = :chave order by numero"));
    query.paramByName(QStringLiteral("chave")).setAsInteger(chave);
    query.open();
    QStringList values;
    for (; !query.eof(); query.next())
        values << query.field(0).asString();
    return values;
}

QStringList FilterWindowTest::messageTexts() const {
    QStringList texts;
    for (const auto& request : messages)
        texts << request.text;
    return texts;
}

} // namespace reporttest
