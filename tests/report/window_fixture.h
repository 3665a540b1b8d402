#pragma once
// The report window over a small ERP database, signed in as an account that may see the
// restricted category 7 (VAREK) or as one that may not (ANA); the real lookup dialog stands
// behind F_PesquisaGlobal5; message boxes and unhandled errors are recorded.

#include "lookup/pesquisa_global5.h"
#include "platform/core/format_settings.h"
#include "platform/ui/ui.h"
#include "report/rconferencia_analitica_entradas.h"
#include "session/data_module.h"
#include "support/erpdb_fixture.h"
#include "support/modal.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace reporttest {

using testsupport::whenModal;

/// The rows every test starts from (all notes booked today).
/// Companies 1 and 2 are permitted to both accounts, 3 to none. Suppliers 10 and 20,
/// customer 30. Categories 1 "COMPRA" (open), 7 "RESTRITA" (VAREK only), 8 "SEM LIVRO"
/// (open). Notes: 500 of supplier 10; 600 of suppliers 10 and 20; 700 of supplier 20 in
/// category 7; 800 of customer 30. Inbound CFOPs 1102, 1403 and 1556 active, 2102 inactive,
/// outbound 5102.
void addFixtureRows(erpdb::test::ErpDatabase& erp);

class FilterWindowTest : public ::testing::Test {
protected:
    /// The database, a file or on a server, holds the rows of addFixtureRows.
    explicit FilterWindowTest(testpg::Backend backend = testpg::Backend::Sqlite);
    /// The database holds what `rows` writes.
    FilterWindowTest(testpg::Backend backend,
                     const std::function<void(erpdb::test::ErpDatabase&)>& rows);
    /// The database holds `demoNotes` notes of erpdb's demo data.
    FilterWindowTest(testpg::Backend backend, int demoNotes);
    ~FilterWindowTest() override;

    /// Skips the test (fails it when a server is required) when no server database could be
    /// made; call first in SetUp.
    void skipWithoutServer() const;

    /// Signs in as `user` ("VAREK" or "ANA") and shows a new report window.
    void openWindow(const QString& user = QStringLiteral("VAREK"));

    /// Gives `widget` the focus as the Tab key does.
    void focus(QWidget* widget);
    /// Clicks into the numeric field, types `text` and leaves it with Tab.
    void typeAndLeave(QWidget* field, const QString& text);
    /// The values staged under `chave` in VAREK.CLAUSULA_IN, in ascending order.
    QStringList staged(int chave);

    /// The texts of the message boxes shown, in order.
    QStringList messageTexts() const;

    erpdb::test::ErpDatabase erp;
    std::unique_ptr<session::TDataModule_Library> module;
    std::unique_ptr<lookup::TF_PesquisaGlobal5> pesquisa;
    std::unique_ptr<report::TF_RConferenciaAnaliticaEntradas> window;
    std::vector<ui::MessageRequest> messages;
    QStringList errors;
    const QDate today = QDate::currentDate();

private:
    core::ScopedFormatSettings settings_;
    ui::ScopedResponders responders_;
    QString anaPassword_;
};

/// The window's fixture on the backend of the test's parameter.
class FilterWindowOn : public ::testing::WithParamInterface<testpg::Backend>,
                       public FilterWindowTest {
protected:
    FilterWindowOn() : FilterWindowTest(GetParam()) {}
    void SetUp() override { skipWithoutServer(); }
};

} // namespace reporttest
