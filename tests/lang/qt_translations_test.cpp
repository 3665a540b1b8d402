// Qt's own dialogs and menus in the interface language: the print dialog and an edit box's
// context menu, opened as the user opens them, under each language.
#include "platform/lang/qt_translations.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString shown(QString text) {
    text = text.section(u'\t', 0, 0);
    return text.remove(u'&');
}

// Runs `read` on the modal dialog once its event loop runs, then closes it.
template <class Read> void whenModal(QObject* context, Read read) {
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, [poll, read] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            poll->stop();
            read(window);
            window->close();
        }
    });
    poll->start(10);
}

struct Texts {
    int language;
    const char* title;
    const char* options;
    const char* cancel;
    const char* undo;
    const char* selectAll;
};

class QtTranslations : public ::testing::TestWithParam<Texts> {};

TEST_P(QtTranslations, PrintDialogAndEditMenuSpeakTheLanguage) {
    const Texts& expected = GetParam();
    lang::QtTranslations translations;
    ASSERT_TRUE(translations.setLanguage(expected.language));

    QString title;
    QStringList buttons;
    QPrinter printer;
    QPrintDialog dialog(&printer);
    whenModal(&dialog, [&](QWidget* window) {
        title = window->windowTitle();
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            buttons << shown(button->text());
    });
    // A dialog that never became the active modal one must not hang the test.
    QTimer::singleShot(10000, &dialog, &QDialog::reject);
    dialog.exec();
    EXPECT_EQ(title, QString::fromUtf8(expected.title));
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(expected.options)))
        << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(expected.cancel)))
        << buttons.join(u'|').toStdString();

    QStringList items;
    QLineEdit edit(QStringLiteral("texto"));
    edit.show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &event);
    // The edit box pops its menu up and returns.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (const QAction* action : menu->actions())
        items << shown(action->text());
    menu->close();
    EXPECT_TRUE(items.contains(QString::fromUtf8(expected.undo))) << items.join(u'|').toStdString();
    EXPECT_TRUE(items.contains(QString::fromUtf8(expected.selectAll)))
        << items.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, QtTranslations,
    ::testing::Values(Texts{1, "Imprimir", "Opções >>", "Cancelar", "Desfazer", "Selecionar tudo"},
                      Texts{2, "Imprimir", "Opciones >>", "Cancelar", "Deshacer",
                            "Seleccionar todo"},
                      Texts{3, "Print", "Options >>", "Cancel", "Undo", "Select All"},
                      // Numbers without a language of their own fall back to the first.
                      Texts{7, "Imprimir", "Opções >>", "Cancelar", "Desfazer", "Selecionar tudo"}),
    [](const ::testing::TestParamInfo<Texts>& info) {
        return "Language" + std::to_string(info.param.language);
    });

TEST(QtTranslationsLife, WhatAnObjectInstalledLeavesWithIt) {
    const auto undo = [] {
        return QCoreApplication::translate("QLineEdit", "&Undo");
    };
    {
        lang::QtTranslations translations;
        ASSERT_TRUE(translations.setLanguage(2));
        EXPECT_EQ(undo(), QStringLiteral("&Deshacer"));
        ASSERT_TRUE(translations.setLanguage(1));
        EXPECT_EQ(undo(), QStringLiteral("&Desfazer"));
        translations.clear();
        EXPECT_EQ(undo(), QStringLiteral("&Undo"));
        ASSERT_TRUE(translations.setLanguage(1));
    }
    EXPECT_EQ(undo(), QStringLiteral("&Undo"));
}

} // namespace
