/*
 * Shows a caught exception to the user in a message window. Translate is the entry: a message
 * carrying the inconsistency marker goes to ShowInconsistencies, which lists the recorded rows in
 * a window of their own; any other is translated by the database and put into the memo, while the
 * technical text is kept in sMensagemTecnica for the copy command. In an unattended run both
 * routes send their text to ui::message instead of waiting in a dialog. The window's widgets are
 * built once and refilled on each call.
 */
#include "erro.h"

#include "erro_art.h"
#include "inconsistencia.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/unattended.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

namespace errors {

namespace {

const QColor kNavy(0, 0, 128);

// A temporary statement on the library's database, freed by its scope on every path.
void executeBlock(const QStringList& pieces) {
    // The pieces are joined with nothing between them, so each must bring its own spacing: "BEGIN"
    // followed by "  VAREK_FIS..." stays two words only thanks to the leading blanks.
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSqlText(pieces.join(QString()));
    query.execSql();
}

void gravaInconsistencia() {
    executeBlock({QStringLiteral("BEGIN"),
                  QStringLiteral("  VAREK_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
                  QStringLiteral("END;")});
}

// The package call and the delete travel in one block, so one round trip does both.
void zeraInconsistencia() {
    executeBlock({QStringLiteral("BEGIN"),
                  QStringLiteral("  VAREK_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
                  QStringLiteral("  DELETE VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO;"),
                  QStringLiteral("END;")});
}

// The list's rows as lines of text, for a run where nobody can read the window.
void reportUnattended(TF_ProcessarContabilizacaoInconsistencia& window) {
    db::Query& rows = *window.Q_Inconsistencia;
    QStringList lines;
    // Starts from the first row wherever the cursor stands, and leaves it at the end. A row of
    // three fields becomes one line such as "a | b | c".
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList values;
        for (int c = 0; c < rows.fieldCount(); ++c)
            values << rows.field(c).displayText();
        lines << values.join(QStringLiteral(" | "));
    }
    ui::message({ui::Icon::Warning,
                 window.windowTitle(),
                 lines.join(QLatin1Char('\n')),
                 ui::Ok,
                 ui::Ok,
                 {}});
}

// The message is bound as a parameter, so quotes in it need no escaping. A failure of the query is
// thrown to Translate, which falls back to the untranslated text.
QString mensagemErro(const QString& message) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSqlText(QStringLiteral("select varek.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    query.paramByName(QStringLiteral("1")).setAsString(message);
    query.open();
    return query.fieldByName(QStringLiteral("mensagem")).asString();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    BuildLayout();
}

void TF_Erro::BuildLayout() {
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setFont(ui::interfaceFont());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Created first on purpose: later siblings are stacked above earlier ones, so the background
    // stays behind the button, the icon and the memo.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(errors::backgroundArt(size()));

    SpeedButton1 =
        new forms::TSpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"), {}, this);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->OnClick = [this](QObject* sender) {
        SpeedButton1Click(sender);
    };

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(errors::messageIcon(Image2->size()));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, kNavy);
    navy.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navy);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Return and Enter are separate keys in Qt, the second being the one on the numeric keypad, so
    // both are listed.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // The window carries the menu's shortcut even while the menu is closed.
    addAction(Fechar1);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            core::guarded([this](bool) { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); }));
    connect(Fechar1, &QAction::triggered, this,
            core::guarded([this](bool) { SpeedButton1Click(Fechar1); }));
    // This policy replaces the text box's own edit menu with a signal, which the connection below
    // answers by opening PopupMenu1 at the clicked spot.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
    const QString message = core::messageOf(E);
    // Tested before any translation: these errors stand for a list of rows, and the memo is not
    // touched for them.
    if (message.contains(QLatin1String(kInconsistencyMarker), Qt::CaseSensitive)) {
        ShowInconsistencies();
        return;
    }
    // Kept before the lookup, which overwrites neither it nor the original message; only the
    // handler below extends it when the lookup fails.
    sMensagemTecnica = message;
    QString shown;
    try {
        shown = mensagemErro(message);
    } catch (const std::exception& failure) {
        // The error that stopped the user's work stays in sight, untranslated; why the
        // translation failed joins the technical information.
        shown = message;
        sMensagemTecnica = message + QStringLiteral("\n\nFalha ao traduzir a mensagem: ") +
                           core::messageOf(failure);
    }
    Memo1->setPlainText(shown);
    if (ui::isUnattended()) {
        // Nobody can close the window: its text and the technical message go to the facade.
        ui::message(
            {ui::Icon::Error,
             windowTitle(),
             shown == sMensagemTecnica ? shown : shown + QStringLiteral("\n") + sMensagemTecnica,
             ui::Ok,
             ui::Ok,
             {}});
        return;
    }
    exec();
}

// Records the rows, shows them if there are any, then removes them. The removal runs after a
// normal end and after an error, because the rows serve just this one showing.
void TF_Erro::ShowInconsistencies() {
    gravaInconsistencia();
    QPointer<TF_ProcessarContabilizacaoInconsistencia> window;
    // Released once control is back in the message loop, then the recorded rows go.
    auto cleanUp = [&window] {
        // The QPointer turns null if the window was destroyed in the meantime, and stays null if
        // its constructor threw; in both cases only the rows are left to clear.
        if (window)
            window->deleteLater();
        zeraInconsistencia();
    };
    try {
        // Owned by this long-lived window, so an unload before the release frees it too.
        window = new TF_ProcessarContabilizacaoInconsistencia(this);
        db::Query& query = *window->Q_Inconsistencia;
        // Closing first makes open run the query again, so that it sees the rows recorded a moment
        // ago even if the window had already opened it.
        query.close();
        query.open();
        if (!query.isEmpty()) {
            if (ui::isUnattended())
                reportUnattended(*window);
            else
                window->exec();
        }
    } catch (...) {
        // A failing clean-up never takes the place of the error that got here.
        try {
            cleanUp();
        } catch (...) {
        }
        throw;
    }
    // Stands outside the try, so a failure here reaches the caller and does not trigger a second
    // clean-up from the handler.
    cleanUp();
}

// The OK button and the Fechar action both end here; done also ends the exec that Translate is
// waiting in.
void TF_Erro::SpeedButton1Click(QObject*) {
    done(QDialog::Accepted);
}

// Builds the clipboard text from what the memo shows and the stored technical message. For a memo
// of "A" and "B" the first heading is followed by A, B and two blank lines, then the second
// heading and the technical text: one blank comes from the newline added to the item, the other
// from the empty item.
QString TF_Erro::TechnicalInformation() const {
    QString shown;
    const QString memo = Memo1->toPlainText();
    // Splitting an empty text still gives one empty line, which would add a third blank line under
    // the first heading.
    if (!memo.isEmpty()) {
        for (const QString& line : memo.split(QLatin1Char('\n')))
            shown += line + QLatin1Char('\n');
    }
    const QStringList items{QStringLiteral("****** Mensagem Exibida ******"), shown, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString& item : items)
        text += item + QLatin1Char('\n');
    return text;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) {
    QGuiApplication::clipboard()->setText(TechnicalInformation());
}

} // namespace errors
