#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/ui/ui.h"
#include "platform/ui/unattended.h"
#include "support/captured_stderr.h"

#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Records every message box instead of showing it.
struct RecordedBoxes {
    QList<ui::MessageRequest> shown;
    ui::ScopedResponders scope{{[this](const ui::MessageRequest& r) {
                                    shown << r;
                                    return ui::Ok;
                                },
                                {},
                                {},
                                {},
                                {}}};
};

struct HandlerReset {
    ~HandlerReset() { setExceptionHandler({}); }
};

TEST(Dispatch, AbortShowsNothing) {
    RecordedBoxes boxes;
    HandlerReset reset;
    int handled = 0;
    dispatch([] { abortSilently(); });
    setExceptionHandler([&](const std::exception&) { ++handled; });
    dispatch([] { throw Abort(); });
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST(Dispatch, OtherErrorsReachTheInstalledHandlerOnce) {
    RecordedBoxes boxes;
    HandlerReset reset;
    QStringList seen;
    setExceptionHandler([&](const std::exception& e) { seen << messageOf(e); });
    dispatch([] { throw Error(QStringLiteral("ORA-00942: table or view does not exist")); });
    dispatch([] { throw std::runtime_error("plain"); });
    EXPECT_EQ(seen, QStringList({QStringLiteral("ORA-00942: table or view does not exist"),
                                 QStringLiteral("plain")}));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST(Dispatch, WithoutHandlerAPlainErrorBox) {
    RecordedBoxes boxes;
    dispatch([] { throw Error(QStringLiteral("Falhou")); });
    dispatch([] { throw 42; });
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown[0].icon, ui::Icon::Error);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Falhou."));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Unknown exception."));
}

// The error that stopped the user's work is never lost behind the handler's own failure.
TEST(Dispatch, AnErrorInsideTheHandlerGoesToThePlainBoxAfterTheOriginal) {
    RecordedBoxes boxes;
    HandlerReset reset;
    setExceptionHandler(
        [](const std::exception&) { throw Error(QStringLiteral("tradução falhou")); });
    dispatch([] { throw Error(QStringLiteral("original")); });
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("original\n\ntradução falhou."));
}

using testsupport::CapturedStderr;

struct UnattendedScope {
    UnattendedScope() { ui::setUnattended(true); }
    ~UnattendedScope() { ui::setUnattended(false); }
};

TEST(Unattended, EveryDialogGoesToStderrWithItsDefaultAnswer) {
    QPrinter printer;
    printer.setDocName(QStringLiteral("Relatório"));
    const int before = ui::unattendedMessageCount();
    CapturedStderr err;
    QList<ui::Button> answers;
    bool printed = true;
    QString saved = QStringLiteral("not asked");
    {
        UnattendedScope unattended;
        ui::error(QStringLiteral("Falhou"));
        answers << ui::message({ui::Icon::Warning,
                                QStringLiteral("Pergunta"),
                                QStringLiteral("Sobrescrever?\r\nO arquivo existe."),
                                ui::Yes | ui::No,
                                ui::NoButton,
                                {}});
        answers << ui::message(
            {ui::Icon::Question, {}, QStringLiteral("Continuar?"), ui::Yes | ui::No, ui::No, {}});
        answers << ui::message({ui::Icon::Question,
                                {},
                                QStringLiteral("Repetir?"),
                                ui::Abort | ui::Retry | ui::Ignore,
                                ui::NoButton,
                                {}});
        saved = ui::saveFileName({QStringLiteral("Salvar"), QStringLiteral("a.xlsx"), {}, {}});
        printed = ui::printDialog(printer);
    }
    const QString text = err.text();
    EXPECT_EQ(answers, QList<ui::Button>({ui::Yes, ui::No, ui::Retry}));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(printed);
    EXPECT_EQ(ui::unattendedMessageCount(), before + 6);
    for (const char* line :
         {"Erro: Falhou [OK]", "Pergunta: Sobrescrever?\nO arquivo existe. [Yes]",
          "Confirmação: Continuar? [No]", "Repetir? [Retry]", "Salvar: a.xlsx [Cancel]",
          "Relatório [Cancel]"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

TEST(Unattended, InstalledRespondersStillAnswerFirst) {
    RecordedBoxes boxes;
    UnattendedScope unattended;
    const int before = ui::unattendedMessageCount();
    ui::warning(QStringLiteral("Aviso gravado"));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(ui::unattendedMessageCount(), before);
}

TEST(Dispatch, GuardedSlotKeepsExceptionsOutOfQt) {
    RecordedBoxes boxes;
    HandlerReset reset;
    int handled = 0;
    setExceptionHandler([&](const std::exception&) { ++handled; });
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, guarded([&](bool) {
        ++clicks;
        throw Error(QStringLiteral("boom"));
    }));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(handled, 2);
}

TEST(Beep, CountsEveryBeep) {
    const int before = ui::beepCount();
    ui::beep();
    ui::beep();
    EXPECT_EQ(ui::beepCount(), before + 2);
}

} // namespace
