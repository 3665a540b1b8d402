/*
 * Builds a workbook through libxlsxwriter in a temporary file and renames it over the target at
 * the end. The constructor opens the library's workbook, addSheet hands out the indexes that the
 * write methods take, and save() closes the workbook and replaces the target. Library errors pass
 * through check() and become core::Error with the target's name. save() comes last and runs once,
 * since closing frees the workbook together with its sheets and formats.
 */
#include "xlsx_workbook.h"

#include "platform/core/errors.h"
#include "platform/core/file_access.h"
#include "xlsxwriter_library.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace forms {

namespace {

[[noreturn]] void fail(const QString& target, const QString& reason) {
    throw core::Error(
        QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target, reason));
}

void check(lxw_error error, const QString& target) {
    if (error != LXW_NO_ERROR)
        fail(target, QString::fromUtf8(xlsxwriter().lxw_strerror(error)));
}

} // namespace

// The sheet and format pointers belong to the workbook and die with it; only `book` is freed by
// this class. An index from addSheet is a position in `sheets`.
struct XlsxWorkbook::Impl {
    QString target;
    QTemporaryFile temp;
    lxw_workbook* book = nullptr;
    std::vector<lxw_worksheet*> sheets;
    lxw_format* dateFormat = nullptr;
    lxw_format* dateTimeFormat = nullptr;

    lxw_worksheet* sheet(int index) const {
        if (index < 0 || index >= static_cast<int>(sheets.size()))
            throw core::Error(QStringLiteral("Planilha %1 inexistente").arg(index));
        return sheets[static_cast<std::size_t>(index)];
    }
};

XlsxWorkbook::XlsxWorkbook(const QString& target) : d(std::make_unique<Impl>()) {
    d->target = target;
    // Refuses a bad target before any work is done; save() asks again because the file may change
    // in between.
    core::requireReplaceable(target);
    const QFileInfo info(target);
    // The temporary file shares the target's folder so that the final rename stays within one file
    // system. For "/dados/rel.xlsx" the template is "/dados/.rel.xlsx.XXXXXX", where Qt replaces
    // the X's with a unique suffix.
    d->temp.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                            QStringLiteral(".XXXXXX"));
    if (!d->temp.open())
        fail(target, core::fileErrorText(errno));
    // Only the reserved name is needed from here on: libxlsxwriter opens the file itself.
    // QTemporaryFile still remembers the name and removes the file when destroyed.
    d->temp.close();
    d->book = xlsxwriter().workbook_new(QFile::encodeName(d->temp.fileName()).constData());
    if (!d->book)
        fail(target, QStringLiteral("libxlsxwriter"));
    d->dateFormat = xlsxwriter().workbook_add_format(d->book);
    xlsxwriter().format_set_num_format(d->dateFormat, "dd/mm/yyyy");
    d->dateTimeFormat = xlsxwriter().workbook_add_format(d->book);
    xlsxwriter().format_set_num_format(d->dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
}

XlsxWorkbook::~XlsxWorkbook() {
    // Reached with a workbook only when save() never took it; the temporary file goes afterwards,
    // with Impl.
    if (d->book)
        xlsxwriter().lxw_workbook_free(d->book);
}

int XlsxWorkbook::addSheet(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    // A null name asks the library for its default. It returns null for a name it rejects, such as
    // a duplicate or one longer than 31 characters.
    lxw_worksheet* sheet =
        xlsxwriter().workbook_add_worksheet(d->book, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet)
        fail(d->target, QStringLiteral("nome de planilha inválido: %1").arg(name));
    d->sheets.push_back(sheet);
    return static_cast<int>(d->sheets.size()) - 1;
}

void XlsxWorkbook::writeText(int sheet, int row, int column, const QString& text) {
    // A negative row turns into a huge unsigned one (-1 becomes 4294967295), which the library
    // reports as out of range, so it ends in check() rather than in a wrong cell.
    check(xlsxwriter().worksheet_write_string(d->sheet(sheet), static_cast<lxw_row_t>(row),
                                              static_cast<lxw_col_t>(column),
                                              text.toUtf8().constData(), nullptr),
          d->target);
}

void XlsxWorkbook::writeNumber(int sheet, int row, int column, double value) {
    check(xlsxwriter().worksheet_write_number(d->sheet(sheet), static_cast<lxw_row_t>(row),
                                              static_cast<lxw_col_t>(column), value, nullptr),
          d->target);
}

void XlsxWorkbook::writeDateTime(int sheet, int row, int column, core::DateTime value) {
    const QDateTime dt = value.toQDateTime();
    // The file format has no dates outside these years: keep the value readable as text.
    if (dt.date().year() < 1900 || dt.date().year() > 9999) {
        writeText(sheet, row, column, value.toString());
        return;
    }
    // Milliseconds go into the fractional seconds: 12 s and 250 ms become 12.25.
    lxw_datetime cell{dt.date().year(),   dt.date().month(),
                      dt.date().day(),    dt.time().hour(),
                      dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
    check(xlsxwriter().worksheet_write_datetime(
              d->sheet(sheet), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), &cell,
              value.hasTime() ? d->dateTimeFormat : d->dateFormat),
          d->target);
}

void XlsxWorkbook::setColumnWidth(int sheet, int column, double width) {
    // The same column is given as first and last, so the range covers just one.
    check(xlsxwriter().worksheet_set_column(d->sheet(sheet), static_cast<lxw_col_t>(column),
                                            static_cast<lxw_col_t>(column), width, nullptr),
          d->target);
}

void XlsxWorkbook::save() {
    // workbook_close frees the workbook even when it fails, so the pointer is cleared first to
    // keep the destructor from freeing it twice.
    lxw_workbook* book = std::exchange(d->book, nullptr);
    check(xlsxwriter().workbook_close(book), d->target);
    const QString temp = d->temp.fileName();
    core::requireReplaceable(d->target);
    // Temporary files are created readable by their owner alone; without this step the finished
    // workbook would keep that restriction.
    const QFile::Permissions permissions =
        QFile::exists(d->target) ? QFile::permissions(d->target) : core::newFilePermissions();
    QFile::setPermissions(temp, permissions);
    // rename replaces the target in one step, so a reader sees either the old file or the complete
    // new one.
    if (std::rename(QFile::encodeName(temp).constData(),
                    QFile::encodeName(d->target).constData()) != 0)
        fail(d->target, core::fileErrorText(errno));
}

} // namespace forms
