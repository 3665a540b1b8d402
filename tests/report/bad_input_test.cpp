// Bad input in the report window's filters: pasted or typed garbage in the number and date
// fields, impossible periods and CFOP lines that are not codes. Every run either prints the
// whole report or refuses with a clear message; nothing crashes, nothing is half written and
// the CFOP staging never holds part of a memo.
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "forms/preview.h"
#include "platform/core/errors.h"
#include "platform/reports/printer_device.h"
#include "session/routines.h"
#include "support/encoded_image.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

namespace reporttest {
namespace {

// Garbage as it may arrive from another program's clipboard.
QString bytes(const char* raw, int size) {
    // The explicit size keeps NUL bytes inside the text, where a plain C string would end, and
    // Latin-1 turns each byte into exactly one character.
    return QString::fromLatin1(raw, size);
}

// Mixes control bytes, stray letters and signs, values too large for a double or a 64-bit integer,
// and text that is nothing but white space. The literal with the NUL is written in two pieces
// because "\0" directly followed by 34 would be read as the single octal escape \034.
QStringList garbage() {
    return {
        bytes("\x01\x02\xff\xfe\x7f\x80 lixo", 12),
        QStringLiteral("abc12x,5"),
        QString(5000, QLatin1Char('9')),
        QStringLiteral("1e400"),
        QStringLiteral("--9,9,9"),
        QStringLiteral("\t\r\n"),
        QString::fromUtf8("\xF0\x9F\x98\x80\xD9\xA3\xD9\xA4"),
        bytes("12\0"
              "34",
              5),
        QStringLiteral("99999999999999999999"),
    };
}

// A BMP file header and info header that promise a `width` x `height` 24-bit picture.
QByteArray bmpHeader(qint32 width, qint32 height) {
    // 54 bytes are the 14 of the file header plus the 40 of the info header, so the pixel data
    // would start at offset 54. Fields not set below stay zero. The caller decides how many pixel
    // bytes really follow.
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    // The file size field is not what readers go by.
    qToLittleEndian<qint32>(54, header.data() + 2);
    qToLittleEndian<qint32>(54, header.data() + 10);
    qToLittleEndian<qint32>(40, header.data() + 14);
    qToLittleEndian<qint32>(width, header.data() + 18);
    qToLittleEndian<qint32>(height, header.data() + 22);
    qToLittleEndian<qint16>(1, header.data() + 26);
    qToLittleEndian<qint16>(24, header.data() + 28);
    return header;
}

// The number of images a PDF holds, by pdfimages.
int imageCount(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // Fails when pdfimages is missing or needs more than 30 seconds. Without any output the split
    // still yields one empty piece, so the result is 1 - 2 = -1, which the caller's "> 0" reads as
    // no image.
    EXPECT_TRUE(process.waitForFinished(30000));
    // Two heading lines, then one line per image.
    return int(QString::fromUtf8(process.readAllStandardOutput()).trimmed().split('\n').size()) - 2;
}

// An error text a user can read: no stack, no addresses.
bool clear(const QString& text) {
    // An address counts from eight hex digits on, so a message that quotes the rejected line
    // "0x44E" still passes as readable.
    static const QRegularExpression raw(QStringLiteral("#0 |0x[0-9a-f]{8,}|std::|what\\(\\)"));
    return !text.trimmed().isEmpty() && !text.contains(raw);
}

// Each test starts from an open window with January 2026 as its period and the printer redirected
// to one PDF path. A run is resetRun, then a click, then a check of what the click left behind:
// the PDF, the errors and the messages. The presence of the PDF file is what tells a printed run
// from a refused one.
class BadInputTest : public FilterWindowTest {
protected:
    BadInputTest() : FilterWindowTest(testpg::Backend::Sqlite, 4) {}

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Stops here if the window could not be opened, since the next lines use it.
        ASSERT_NO_FATAL_FAILURE(openWindow());
        window->deDataInicial->setText(QStringLiteral("01/01/2026"));
        window->deDataFinal->setText(QStringLiteral("31/01/2026"));
        pdf = folder.filePath(QStringLiteral("report.pdf"));
        reports::setPrinterPdfFile(pdf);
    }

    // The redirection is not held by the fixture, so it has to be taken back before the temporary
    // folder disappears.
    void TearDown() override { reports::setPrinterPdfFile({}); }

    void resetRun() {
        // A PDF left over from an earlier run would make a refused run look printed.
        QFile::remove(pdf);
        messages.clear();
        errors.clear();
    }

    // Puts `text` into `field` by the clipboard (Ctrl+V) or by typing it, then leaves it.
    void enter(QWidget* field, const QString& text, bool paste) {
        ASSERT_NO_FATAL_FAILURE(focus(field));
        // Selecting everything makes the entry replace the old content; without it the text would
        // be inserted at the cursor.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            // Tab and Enter typed would move on or press the default button instead. Key
            // events carry the text itself, as an input method sends what has no key.
            for (const QChar c : text) {
                // Control characters are left out here and reach the field by pasting alone. The
                // same goes for characters stored as surrogate pairs, because neither half counts
                // as printable.
                if (!c.isPrint())
                    continue;
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(field, &press);
                QApplication::sendEvent(field, &release);
            }
        }
        // Leaving the field lets its own exit handling run before the caller looks at the value or
        // clicks a button.
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // The run either printed a complete PDF without complaint, or wrote nothing and said why.
    void expectPrintedOrRefused(const std::string& what) {
        for (const QString& error : errors)
            EXPECT_TRUE(clear(error)) << what << ": " << error.toStdString();
        for (const auto& message : messages)
            EXPECT_TRUE(clear(message.text)) << what << ": " << message.text.toStdString();
        // Neither outcome may leave a preview window behind.
        EXPECT_EQ(forms::F_Preview, nullptr) << what;
        if (!QFile::exists(pdf)) {
            // A run without a PDF must have said something, as an error or as a message box.
            EXPECT_FALSE(errors.isEmpty() && messages.empty()) << what << ": refused silently";
            ++refusedRuns;
            return;
        }
        ++printedRuns;
        EXPECT_TRUE(errors.isEmpty()) << what << ": " << errors.join('\n').toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << what;
        const QByteArray content = file.readAll();
        EXPECT_TRUE(content.startsWith("%PDF")) << what;
        // The closing marker is the last thing written to a PDF, so a file that was cut short
        // fails here even if its start is right.
        EXPECT_TRUE(content.trimmed().endsWith("%%EOF")) << what;
    }

    QTemporaryDir folder;
    QString pdf;
    // Both outcomes are counted so that a test can show at its end that each really occurred.
    // Without that, a window refusing everything would pass.
    int printedRuns = 0;
    int refusedRuns = 0;
};

TEST_F(BadInputTest, GarbageInTheNumberFieldsKeepsThemReadableOrRefusesTheRun) {
    // Three fields with nine texts, each pasted and typed except for the 5000 digits, make 3 * (9
    // * 2 - 1) = 51 runs.
    forms::TNumEdit* const fields[] = {window->edFornecedor, window->edCategoria, window->edNota};
    for (forms::TNumEdit* field : fields) {
        for (const QString& text : garbage()) {
            for (const bool paste : {true, false}) {
                // Typing 5000 digits one by one adds nothing that pasting them does not.
                if (!paste && text.size() > 100)
                    continue;
                const std::string what = field->objectName().toStdString() +
                                         (paste ? " pasted " : " typed ") +
                                         text.left(20).toStdString();
                // Clears all three fields, so that a refusal can be put down to the field under
                // test and not to garbage left in another one.
                for (forms::TNumEdit* other : fields)
                    other->setText(QString());
                resetRun();
                ASSERT_NO_FATAL_FAILURE(enter(field, text, paste));
                bool readable = true;
                // Value() either gives a number or throws ConversionError. Both are accepted, but
                // an overflowing text must not come through as infinity.
                try {
                    EXPECT_TRUE(std::isfinite(static_cast<double>(field->Value()))) << what;
                } catch (const core::ConversionError& error) {
                    readable = false;
                    EXPECT_TRUE(clear(core::messageOf(error))) << what;
                }
                // Drops whatever was reported while the field was left, so the check below judges
                // the click alone.
                resetRun();
                QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
                ASSERT_NO_FATAL_FAILURE(expectPrintedOrRefused(what));
                // This holds in one direction: an unreadable field must not print, while a
                // readable one may still be refused with a message.
                if (!readable) {
                    EXPECT_FALSE(QFile::exists(pdf)) << what;
                }
            }
        }
    }
    // Garbage without digits reads 0 ("all") and prints; too many digits are refused.
    EXPECT_GT(printedRuns, 0);
    EXPECT_GT(refusedRuns, 0);
}

TEST_F(BadInputTest, GarbagePastedIntoTheDateFieldsKeepsTheMaskOrRefusesTheRun) {
    forms::TDateEdit* const fields[] = {window->deDataInicial, window->deDataFinal,
                                        window->deDataCriacao};
    QStringList texts = garbage();
    // Adds dates that fit the mask but not the calendar, one that is too short for the mask, and
    // one valid date so that a printed run is possible.
    texts << QStringLiteral("31/02/2026") << QStringLiteral("99/99/9999") << QStringLiteral("0/0/0")
          << QStringLiteral("01/01/2026");
    for (forms::TDateEdit* field : fields) {
        // The creation date field is not visible until its box is ticked. It comes last in the
        // list, so the period fields are tested with that filter still off.
        if (field == window->deDataCriacao) {
            QTest::mouseClick(window->chkFiltrarDataCriacao, Qt::LeftButton);
            ASSERT_TRUE(field->isVisible());
        }
        // Put back before each entry and once more after the loop, so that just one date field is
        // bad at a time.
        const QString original = field->Text();
        for (const QString& text : texts) {
            for (const bool paste : {true, false}) {
                if (!paste && text.size() > 100)
                    continue;
                const std::string what = field->objectName().toStdString() +
                                         (paste ? " pasted " : " typed ") +
                                         text.left(20).toStdString();
                field->setText(original);
                ASSERT_NO_FATAL_FAILURE(enter(field, text, paste));
                // The mask keeps the two slashes whatever arrives.
                EXPECT_EQ(field->Text().size(), 10) << what;
                // With a length of 10 and slashes at positions 2 and 5, the text keeps the shape
                // of 01/01/2026 even when its digits make no date.
                EXPECT_EQ(field->Text().mid(2, 1), QStringLiteral("/")) << what;
                EXPECT_EQ(field->Text().mid(5, 1), QStringLiteral("/")) << what;
                resetRun();
                QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
                ASSERT_NO_FATAL_FAILURE(expectPrintedOrRefused(what));
            }
        }
        field->setText(original);
    }
    // A whole date pasted over the first day of the period prints; garbage is refused.
    EXPECT_GT(printedRuns, 0);
    EXPECT_GT(refusedRuns, 0);
}

TEST_F(BadInputTest, ImpossibleOrPartDatesInThePeriodGiveTheirMessageForBothButtons) {
    // message is a piece the shown text must contain. For a bad date that is the date as entered,
    // so the user can tell which one is meant.
    struct Case {
        forms::TDateEdit* field;
        QString text;
        QString message;
    };
    // Without the tick the creation date would be ignored and its two cases would print instead of
    // being refused.
    window->chkFiltrarDataCriacao->setChecked(true);
    const QString blank = QString::fromLatin1(forms::TDateEdit::kBlankText);
    const Case cases[] = {
        {window->deDataInicial, QStringLiteral("31/02/2026"), QStringLiteral("31/02/2026")},
        {window->deDataFinal, QStringLiteral("31/02/2026"), QStringLiteral("31/02/2026")},
        {window->deDataInicial, QStringLiteral("  /12/2026"), QStringLiteral("  /12/2026")},
        {window->deDataFinal, QStringLiteral("  /12/2026"), QStringLiteral("  /12/2026")},
        {window->deDataCriacao, QStringLiteral("31/02/2026"), QStringLiteral("31/02/2026")},
        {window->deDataCriacao, QStringLiteral("  /12/2026"), QStringLiteral("  /12/2026")},
        {window->deDataInicial, blank,
         QStringLiteral("Data inicial ou data final deve ser preenchida!")},
    };
    window->MemoCfop->setPlainText(QStringLiteral("1102"));
    for (const Case& c : cases) {
        // The casts give the list a single pointer type. Seven cases with two buttons make 14
        // runs.
        for (QWidget* button : {static_cast<QWidget*>(window->B_Visualiza),
                                static_cast<QWidget*>(window->B_Imprime)}) {
            const std::string what = c.field->objectName().toStdString() + " '" +
                                     c.text.toStdString() + "' " +
                                     button->objectName().toStdString();
            const QString before = c.field->Text();
            c.field->setText(c.text);
            resetRun();
            QTest::mouseClick(button, Qt::LeftButton);
            // Errors and message boxes are put together: it does not matter which way the text is
            // shown, but there must be exactly one.
            const QStringList shown = errors + messageTexts();
            ASSERT_EQ(shown.size(), 1) << what << ": " << shown.join('\n').toStdString();
            EXPECT_TRUE(shown[0].contains(c.message)) << what << ": " << shown[0].toStdString();
            EXPECT_TRUE(clear(shown[0])) << what;
            EXPECT_FALSE(QFile::exists(pdf)) << what;
            EXPECT_EQ(forms::F_Preview, nullptr) << what;
            // The refused text stays in the field, so the user can correct it.
            EXPECT_EQ(c.field->Text(), c.text) << what;
            c.field->setText(before);
        }
    }
}

TEST_F(BadInputTest, CfopLinesThatAreNotCodesRefuseTheRunAndKeepTheStaging) {
    // Stages a known good set first, against which each refused run is compared. The memo has 1403
    // first, while the expected list is in ascending order.
    window->MemoCfop->setPlainText(QStringLiteral("1403\n1102"));
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const QStringList good = {QStringLiteral("1102"), QStringLiteral("1403")};
    ASSERT_EQ(staged(1), good);

    // Each line looks almost like a code: a letter O for a zero, a sign, a decimal part, hex or
    // exponent notation. The last one is the largest signed 64-bit integer, so it parses as a
    // whole number and must be refused for its size.
    const QString lines[] = {
        QStringLiteral("11O2"),
        QStringLiteral("99999999999999999999"),
        QStringLiteral("-1102"),
        QStringLiteral("1102.5"),
        QStringLiteral("1102,5"),
        QStringLiteral("0x44E"),
        bytes("\x01\xff", 2),
        QStringLiteral("1e3"),
        QStringLiteral("9223372036854775807"),
    };
    for (const QString& line : lines) {
        for (QWidget* button : {static_cast<QWidget*>(window->B_Visualiza),
                                static_cast<QWidget*>(window->B_Imprime)}) {
            const std::string what = line.toStdString() + " " + button->objectName().toStdString();
            // The bad line sits between good ones, so a partial staging would show.
            window->MemoCfop->setPlainText(QStringLiteral("1556\n") + line +
                                           QStringLiteral("\n1403"));
            resetRun();
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(errors.size(), 1) << what << ": " << errors.join('\n').toStdString();
            // The message has to quote the offending line, because a memo can hold many.
            EXPECT_TRUE(errors[0].contains(line)) << what << ": " << errors[0].toStdString();
            EXPECT_TRUE(clear(errors[0])) << what;
            EXPECT_TRUE(messages.empty()) << what;
            // The set from the first run must survive whole. A 1556 here would mean that lines
            // were stored before all of them were checked, and an empty list that the old set was
            // cleared too early.
            EXPECT_EQ(staged(1), good) << what;
            EXPECT_FALSE(QFile::exists(pdf)) << what;
            EXPECT_EQ(forms::F_Preview, nullptr) << what;
        }
    }

    // A memo of valid lines, blanks and surrounding spaces included, stages exactly those.
    window->MemoCfop->setPlainText(QStringLiteral(" 1556 \n\n2102\n1556"));
    resetRun();
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The blank line is dropped and the spaces are trimmed, but the repeated 1556 is kept twice.
    EXPECT_EQ(staged(1), (QStringList{"1556", "1556", "2102"}));
    EXPECT_EQ(window->FiltraCFOP, 1);
}

TEST_F(BadInputTest, ALogoThatIsNotAPictureLeavesTheReportWithoutALogo) {
    const QByteArray bmp = testsupport::encodedImage(4, 3, Qt::red, "BMP");
    struct Case {
        const char* what;
        QByteArray logo;
        bool shown;
    };
    // Only the whole bitmap may appear. The PNG is a valid picture of the wrong format. The last
    // header promises 60000 * 60000 * 3 bytes, about 10.8 GB, with 64 bytes behind it, so a reader
    // that trusted the header would try to allocate all of that.
    const Case cases[] = {
        {"a bitmap", bmp, true},
        {"random bytes", QByteArray("\x00\x01\x02\x03\xff\xfe", 6), false},
        {"a PNG", testsupport::encodedImage(8, 8, Qt::blue, "PNG"), false},
        {"a bitmap cut inside its header", bmp.left(30), false},
        {"a bitmap header promising 60000x60000", bmpHeader(60000, 60000) + QByteArray(64, 'x'),
         false},
    };
    for (const Case& c : cases) {
        // The logo is read once per window, so every case prints from a new one.
        window.reset();
        pesquisa.reset();
        module.reset();
        // The logo goes in as a hex blob literal, so arbitrary bytes need no quoting: toHex
        // produces nothing but hex digits. There is no WHERE, so each row of the table gets it.
        erp.exec(QStringLiteral("UPDATE \"VAREK_FIS.EMPRESA\" SET LOGOTIPO = X'%1'")
                     .arg(QString::fromLatin1(c.logo.toHex())));
        ASSERT_NO_FATAL_FAILURE(openWindow());
        // The new window does not carry over the period that SetUp entered, so it is set again.
        window->deDataInicial->setText(QStringLiteral("01/01/2026"));
        window->deDataFinal->setText(QStringLiteral("31/01/2026"));
        resetRun();
        QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
        // A logo that cannot be used is left out without a word; it must not stop the report or
        // raise a message.
        EXPECT_TRUE(errors.isEmpty()) << c.what << ": " << errors.join('\n').toStdString();
        EXPECT_TRUE(messages.empty()) << c.what;
        ASSERT_TRUE(QFile::exists(pdf)) << c.what;
        // This comparison relies on the logo being the one image the report can contain.
        EXPECT_EQ(imageCount(pdf) > 0, c.shown) << c.what;
    }
}

TEST_F(BadInputTest, ASwitchedOffCreationDateDoesNotStopTheRun) {
    // The box is ticked while the impossible date is entered and then cleared, so the bad text
    // stays behind in a filter that is off. The same date with the box ticked is refused in the
    // test of impossible dates above.
    window->chkFiltrarDataCriacao->setChecked(true);
    window->deDataCriacao->setText(QStringLiteral("31/02/2026"));
    window->chkFiltrarDataCriacao->setChecked(false);
    resetRun();
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
}

} // namespace
} // namespace reporttest
