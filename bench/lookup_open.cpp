// The word-search lookup over 100,000 suppliers: time from Open to the first painted rows
// (goal 50 ms) and from a search to its painted result (goal 100 ms where the operator allows
// an index), on the report's own supplier statement and on the plain supplier table.
//
// Usage: bench_lookup_open [SUPPLIERS]   (default 100000)
#include "demo_database.h"
#include "lookup/pesquisa_global5.h"
#include "platform/core/format_settings.h"
#include "platform/db/query.h"
#include "report/filter_statements.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

namespace {

using lookup::TF_PesquisaGlobal5;

// Calls `then` once the grid has painted rows (after the paint event was handled).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QTableView* grid) : grid_(grid) {
        // A table view receives its paint events on the viewport, so the filter is installed there
        // and not on the grid itself.
        grid->viewport()->installEventFilter(this);
    }
    // Holds one callback at a time: arming again replaces one that has not fired yet.
    void arm(std::function<void()> then) { then_ = std::move(then); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A paint of an empty grid is ignored and leaves the callback armed, so the wait goes on
        // until there are rows.
        if (event->type() == QEvent::Paint && then_ && grid_->model() &&
            grid_->model()->rowCount() > 0) {
            // Taken out and cleared before it is scheduled, so a second paint cannot queue it
            // twice and the callback is free to arm the next one.
            auto then = std::move(then_);
            then_ = nullptr;
            // An event filter runs before the widget handles the event. The zero timer postpones
            // the callback to a later turn of the event loop, when this paint is done.
            QTimer::singleShot(0, this, then);
        }
        // Returning true would swallow the event and the grid would never draw.
        return false;
    }

private:
    QTableView* grid_;
    std::function<void()> then_;
};

struct Search {
    const char* label;
    int column;   // 0-based item of the column list
    int operador; // 0-based item of the operator list
    QString value;
    bool asTyped;
};

// The order of the members matters: grid and query are looked up inside dialog, and watch is built
// from grid, so dialog must be initialised first.
struct Lookup {
    TF_PesquisaGlobal5 dialog;
    QTableView* grid = dialog.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    db::Query* query = dialog.findChild<db::Query*>(QStringLiteral("Query"));
    PaintWatch watch{grid};

    // Milliseconds from Open to painted rows.
    double open(const QString& sql, int& fetched) {
        const bench::Stopwatch clock;
        double ms = -1;
        // The callback writes to locals by reference, so this depends on Open not returning until
        // the dialog has closed; reject() is what closes it. If no rows were painted, ms stays at
        // -1.
        watch.arm([&] {
            ms = clock.wallSeconds() * 1e3;
            fetched = query->fetchedRowCount();
            dialog.reject();
        });
        dialog.Open(sql, 1, 2, 3, lookup::pgWordSearch, {});
        return ms;
    }

    // Milliseconds from the search button to its painted result (or the dialog closing on a
    // single hit); rows read from the database afterwards.
    double search(const QString& sql, const Search& s, int& fetched, double& cpuMs) {
        double ms = -1;
        // Works in two stages. The first paint shows that the dialog is up with its initial rows;
        // this callback then enters the criteria, arms the watch again for the result and presses
        // the search button.
        watch.arm([&] {
            dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(s.column);
            dialog.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentIndex(s.operador);
            dialog
                .findChild<QRadioButton*>(s.asTyped ? QStringLiteral("RadioIdentico")
                                                    : QStringLiteral("RadioMaiuscula"))
                ->setChecked(true);
            dialog.findChild<QLineEdit*>(QStringLiteral("Word_Search"))->setText(s.value);
            // Started after the widgets are set, so filling in the criteria is not part of the
            // time. It is shared because this callback returns before the one that reads the clock
            // runs.
            auto clock = std::make_shared<bench::Stopwatch>();
            watch.arm([&, clock] {
                ms = clock->wallSeconds() * 1e3;
                cpuMs = clock->cpuSeconds() * 1e3;
                fetched = query->fetchedRowCount();
                dialog.reject();
            });
            QObject::connect(
                &dialog, &QDialog::accepted, &dialog,
                [&, clock] {
                    if (ms < 0) {
                        ms = clock->wallSeconds() * 1e3;
                        cpuMs = clock->cpuSeconds() * 1e3;
                        fetched = query->fetchedRowCount();
                    }
                },
                Qt::SingleShotConnection);
            // Pressed last, with the watch already armed, since the click handler runs
            // synchronously and may do the search itself.
            dialog.findChild<QToolButton*>(QStringLiteral("B_Localiza"))->click();
        });
        dialog.Open(sql, 1, 2, 3, lookup::pgWordSearch, {});
        return ms;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Runs without a display by default, but a platform already chosen in the environment is
    // respected.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    core::formatSettings() = core::FormatSettings::brazilian();
    const qint64 suppliers = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;

    erpdb::SeedOptions options;
    // The number of notes stays small and fixed; the supplier count is what this benchmark varies.
    options.notes = 1000;
    options.suppliers = suppliers;
    bench::DemoDatabase demo(options);
    demo.connect();

    const QString plain =
        QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC FROM VAREK_MAT.FORNECEDOR");
    const QList<std::pair<const char*, QString>> statements{
        {"report's supplier lookup (distinct union, ordered)",
         report::filtros::pesquisaFornecedor()},
        {"plain supplier table", plain}};
    // A code near the middle of the range: 100,000 suppliers give 50007.
    const QString code = QString::number(suppliers / 2 + 7);
    // The two numbers are combo box positions: column 0 is the code and 1 the name; operator 0 is
    // "Iniciado", 2 "Contendo" and 3 "=". The last flag chooses between the "as typed" and
    // upper-case radio buttons.
    const QList<Search> searches{
        {"= on the code (index)", 0, 3, code, true},
        {"Iniciado on the name, as typed (index-capable operator)", 1, 0,
         QStringLiteral("AGRO PANTANAL"), true},
        {"Iniciado on the name, upper case (no index)", 1, 0, QStringLiteral("agro pantanal"),
         false},
        {"Contendo on the name (no index)", 1, 2, QStringLiteral("PANTANAL"), true},
    };

    std::printf("%lld suppliers; 2 cores shared with other builds\n",
                static_cast<long long>(suppliers));
    // One dialog serves both statements and all their searches, so the "first" time of the second
    // statement comes from a dialog that has already been used.
    Lookup lookup;
    for (const auto& [name, sql] : statements) {
        std::printf("-- %s\n", name);
        int fetched = 0;
        const double cold = lookup.open(sql, fetched);
        // Overwrites fetched, so the row count printed below belongs to this second opening.
        const double warm = lookup.open(sql, fetched);
        std::printf("  Open to first painted rows (goal 50 ms): first %.1f ms, again %.1f ms; "
                    "rows read %d\n",
                    cold, warm, fetched);
        for (const Search& s : searches) {
            int fetched = 0;
            double cpu = 0;
            const double ms = lookup.search(sql, s, fetched, cpu);
            std::printf("  search %s '%s': %.1f ms wall, %.1f ms CPU, rows read %d\n", s.label,
                        qPrintable(s.value), ms, cpu, fetched);
        }
    }
    return 0;
}
