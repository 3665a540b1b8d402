// The print form's spreadsheet exports, written with libxlsxwriter (see README.md for how they
// map to the spreadsheet component and the automation calls they replace).

#include "platform/core/errors.h"
#include "platform/core/formatting.h"
#include "platform/db/query.h"
#include "print_form.h"
#include "xlsx_workbook.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <vector>

namespace forms {

namespace {

const char* const kConcluido = "Exportação concluída! \r\nDeseja visualizar a planilha?";
const char* const kConcluidoTitulo = ".:: Processo Concluído ::.";
const char* const kErroArquivo = "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o "
                                 "programa: Office ou OpenOffice.";
const char* const kExportado = "Relatório exportado com sucesso";
const char* const kSemPlanilha = "Não foi possível iniciar o Microsoft Excel ou o "
                                 "OpenOffice.\r\nVerifique se algum destes softwares estão "
                                 "instalado!";
const char* const kAdvertencia = ".:: Advertência ::.";

// A value by the field's type: numbers as numbers, dates as dates, anything else as the
// field's text. A missing value leaves the cell blank.
void writeTyped(XlsxWorkbook& book, int row, int column, const db::Field& field) {
    if (field.isNull())
        return;
    const core::Variant value = field.asVariant();
    switch (field.dataType()) {
    case db::FieldType::Float:
        book.writeNumber(0, row, column, field.asFloat());
        return;
    case db::FieldType::DateTime:
        book.writeDateTime(0, row, column, field.asDateTime());
        return;
    case db::FieldType::Unknown:
        if (value.isNumeric()) {
            book.writeNumber(0, row, column, field.asFloat());
            return;
        }
        break;
    case db::FieldType::String:
    case db::FieldType::Blob:
        break;
    }
    book.writeText(0, row, column, field.displayText());
}

// Column widths that fit the widest text of each column, header included, with a margin; a
// long text stops growing its column at a width that still fits on a screen.
class ColumnWidths {
public:
    explicit ColumnWidths(int columns) : widths_(static_cast<std::size_t>(columns), 0) {}
    void fit(int column, const QString& text) {
        qsizetype& width = widths_.at(static_cast<std::size_t>(column));
        width = std::max(width, text.length());
    }
    void apply(XlsxWorkbook& book) const {
        for (std::size_t c = 0; c < widths_.size(); ++c)
            book.setColumnWidth(0, static_cast<int>(c),
                                std::min<double>(static_cast<double>(widths_[c]) + 2, 80));
    }

private:
    std::vector<qsizetype> widths_;
};

// A value by what its text reads as: a number, else a date, else text.
void writeByText(XlsxWorkbook& book, int row, int column, const db::Field& field) {
    const QString text = field.asString();
    try {
        core::textToFloat(text);
        book.writeNumber(0, row, column, field.asFloat());
        return;
    } catch (const core::ConversionError&) {
    }
    try {
        core::DateTime::fromShortText(text);
        book.writeDateTime(0, row, column, field.asDateTime());
        return;
    } catch (const core::ConversionError&) {
    }
    book.writeText(0, row, column, text);
}

// Whether the desktop has an application for the file's type. xdg-open starts (and the
// desktop services report success) even when nothing handles the type, so its own query is
// asked first. Without xdg-mime the desktop services are left to try.
bool desktopHandlesType(const QString& path) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QMimeDatabase().mimeTypeForFile(path).name()});
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& caminho) {
    try {
        XlsxWorkbook book(caminho);
        book.addSheet(QStringLiteral("Relatório"));
        book.addSheet();

        Q_Registro.first();
        ColumnWidths widths(Q_Registro.fieldCount());
        for (int c = 0; c < Q_Registro.fieldCount(); ++c) {
            const QString name = Q_Registro.field(c).displayName();
            book.writeText(0, 0, c, name);
            widths.fit(c, name);
        }
        for (int r = 1; !Q_Registro.eof(); ++r) {
            for (int c = 0; c < Q_Registro.fieldCount(); ++c) {
                const db::Field& field = Q_Registro.field(c);
                writeTyped(book, r, c, field);
                if (!field.isNull())
                    widths.fit(c, field.displayText());
            }
            Q_Registro.next();
        }
        widths.apply(book);
        book.save();

        if (MessageDlg(QString::fromUtf8(kConcluido), ui::Icon::Question, ui::Yes | ui::No,
                       QString::fromUtf8(kConcluidoTitulo)) == ui::Yes)
            abrir_planilha(caminho);
    } catch (const std::exception&) {
        MessageDlg(QString::fromUtf8(kErroArquivo), ui::Icon::Information, ui::Ok);
    }
}

void TF_Print_Form5::exportar_excel(db::Query& Q_Registro, const QString& caminho,
                                    int NumeroTotalColunas) {
    if (!ConfirmOverwrite(caminho))
        return;
    XlsxWorkbook book(caminho);
    book.addSheet();
    const int columns = NumeroTotalColunas == 0 ? Q_Registro.fieldCount() : NumeroTotalColunas;

    Q_Registro.first();
    setCursor(Qt::WaitCursor);
    struct RestoreCursor {
        QWidget* window;
        ~RestoreCursor() { window->unsetCursor(); }
    } restore{this};
    if (columns < 0 || columns > Q_Registro.fieldCount())
        throw core::Error(QStringLiteral("Número de colunas inválido: %1 (a consulta tem %2)")
                              .arg(columns)
                              .arg(Q_Registro.fieldCount()));

    // Column widths grow to the header (+3) and to the values (+10), as they are met.
    std::vector<double> widths(static_cast<std::size_t>(columns), XlsxWorkbook::defaultColumnWidth);
    for (int j = 1; !Q_Registro.eof(); ++j) {
        for (int p = 0; p < columns; ++p) {
            const db::Field& field = Q_Registro.field(p);
            double& width = widths[static_cast<std::size_t>(p)];
            // The header is written with the first row: an empty dataset leaves the sheet empty.
            if (j == 1) {
                const QString name = field.displayName();
                book.writeText(0, 0, p, name);
                if (width < name.length())
                    width = name.length() + 3;
            }
            if (!field.isNull()) {
                const qsizetype length = field.asString().length();
                if (width < length)
                    width = length + 10;
            }
            writeByText(book, j, p, field);
        }
        Q_Registro.next();
    }
    for (int p = 0; p < columns; ++p) {
        const double width = widths[static_cast<std::size_t>(p)];
        if (width != XlsxWorkbook::defaultColumnWidth)
            book.setColumnWidth(0, p, width);
    }
    book.save();
    MessageDlg(QString::fromUtf8(kExportado), ui::Icon::Information, ui::Ok);
}

void TF_Print_Form5::abrir_planilha(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (desktopHandlesType(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    for (const char* program : {"libreoffice", "soffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!found.isEmpty() && QProcess::startDetached(found, {QStringLiteral("--calc"), path}))
            return;
    }
    MessageDlg(QString::fromUtf8(kSemPlanilha), ui::Icon::Warning, ui::Ok,
               QString::fromUtf8(kAdvertencia));
}

} // namespace forms
