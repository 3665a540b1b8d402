// libxlsxwriter loaded on the first export: a library or function that cannot be had is a
// clear error naming it, never a crash; the process table is loaded once and writes a book.
#include "forms/xlsxwriter_library.h"
#include "platform/core/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Xlsxwriter, AMissingLibraryOrFunctionIsNamedInTheError) {
    const struct {
        const char* soname;
        const char* says;
    } cases[] = {
        {"libxlsxwriter-absent.so.4", "Não foi possível carregar a biblioteca de planilhas "
                                      "libxlsxwriter-absent.so.4 (pacote Debian libxlsxwriter4)"},
        // A library that loads but is not libxlsxwriter: its first missing function is named.
        {"libc.so.6", "A função format_set_num_format não existe em libc.so.6"},
    };
    for (const auto& c : cases) {
        try {
            forms::loadXlsxwriter(c.soname);
            ADD_FAILURE() << c.soname << " loaded as libxlsxwriter";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.says)))
                << qPrintable(e.message());
        }
    }
}

TEST(Xlsxwriter, TheProcessTableIsLoadedOnceAndWritesABook) {
    const forms::Xlsxwriter& table = forms::xlsxwriter();
    EXPECT_EQ(&forms::xlsxwriter(), &table);
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook* book = table.workbook_new(file.constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = table.workbook_add_worksheet(book, nullptr);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(table.worksheet_write_number(sheet, 0, 0, 42, nullptr), LXW_NO_ERROR);
    EXPECT_EQ(table.workbook_close(book), LXW_NO_ERROR);
    QFile written(QString::fromLocal8Bit(file));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(2) == "PK") << "not a zip container";
}

} // namespace
