#pragma once
// TF_Erro: the library's exception window.

#include "forms/speed_button.h"

#include <QDialog>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace errors {

/// A small borderless message window that shows the database's translation of an error,
/// keeping the raw message as technical information the user can copy. One instance
/// (F_Erro) is reused for every message; DBSync installs Translate as the exception handler.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    /// The text that routes an error to the accounting inconsistency list (case-sensitive).
    static constexpr char kInconsistencyMarker[] = "CTB_ONLINE";

    explicit TF_Erro(QWidget* parent = nullptr);

    /// The exception handler. A message carrying "CTB_ONLINE" records the accounting
    /// inconsistencies (grava_inconsistencia), lists them in a new
    /// TF_ProcessarContabilizacaoInconsistencia shown modally when there is at least one, and
    /// clears them (zera_inconsistencia and a DELETE) on every path once recorded; the message
    /// itself is not shown; an error of the listing goes on even when the clean-up fails too.
    /// Any other message is kept in sMensagemTecnica, translated by
    /// varek.pkg_erro.mensagem_erro into Memo1, and shown modally. When the translation fails,
    /// the window shows the message untranslated and sMensagemTecnica adds the failure.
    /// Where nobody can answer (ui::isUnattended), the texts go to the message facade
    /// instead of a window.
    void Translate(QObject* sender, const std::exception& E);

    /// Ends the modal run with Accepted ("&OK", Enter, "Fechar").
    void SpeedButton1Click(QObject* sender);
    /// Puts the shown message and the technical message on the clipboard as plain text.
    void Copiarinformaestcnicas1Click(QObject* sender);

    QLabel* Image1;
    forms::TSpeedButton* SpeedButton1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;
    /// The message of the last error translated, exactly as raised.
    QString sMensagemTecnica;

private:
    void ShowInconsistencies();
    QString TechnicalInformation() const;
    void BuildLayout();
};

} // namespace errors
