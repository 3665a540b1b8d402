/*
 * Builds the window that the print form tests act on and catches the message boxes it asks for. A
 * test puts a lambda in onReport to see report clicks, sets answer to choose the reply to a box,
 * and reads messages afterwards. Construction ends by waiting for the window to become active,
 * because hasFocus is true only inside an active window and the tests depend on the keyboard
 * focus.
 */
#pragma once
// A report window built on the print form base, shown, with a numeric filter field, two edits,
// a grid and a memo; message boxes are recorded and answered instead of shown.

#include "forms/numedit.h"
#include "forms/print_form.h"
#include "platform/core/format_settings.h"
#include "platform/ui/ui.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

class ReportWindow : public forms::TF_Print_Form5 {
public:
    using TF_Print_Form5::TF_Print_Form5;

    // Both report buttons share one handler, told apart by the sender.
    void B_VisualizaClick(QObject* sender) override {
        if (onReport)
            onReport(sender);
    }
    void B_ImprimeClick(QObject* sender) override { B_VisualizaClick(sender); }

    std::function<void(QObject*)> onReport;
};

class PrintFormTest : public ::testing::Test {
protected:
    PrintFormTest() : settings_(core::FormatSettings::brazilian()), responders_(recordMessages()) {
        window.setFixedSize(520, 420);
        auto* form = new QFormLayout(window.ClientArea);
        // The creation order of these widgets is Qt's default tab order, and the Enter tests
        // expect it: numEdit, edit1, edit2, grid.
        numEdit = new forms::TNumEdit(QStringLiteral("NumEdit2"), window.ClientArea);
        edit1 = new QLineEdit(window.ClientArea);
        edit1->setObjectName(QStringLiteral("Edit1"));
        edit2 = new QLineEdit(window.ClientArea);
        edit2->setObjectName(QStringLiteral("Edit2"));
        grid = new QTableView(window.ClientArea);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        memo = new QPlainTextEdit(window.ClientArea);
        memo->setObjectName(QStringLiteral("Memo1"));
        form->addRow(QStringLiteral("Fornecedor"), numEdit);
        form->addRow(QStringLiteral("Nota"), edit1);
        form->addRow(QStringLiteral("Série"), edit2);
        form->addRow(QStringLiteral("Itens"), grid);
        form->addRow(QStringLiteral("CFOP"), memo);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ui::Responders recordMessages() {
        ui::Responders responders;
        // Reads answer at the moment a box is asked for, so a test may change it between two
        // boxes.
        responders.message = [this](const ui::MessageRequest& request) {
            messages.push_back(request);
            return answer;
        };
        return responders;
    }

    // A failing ASSERT returns from this helper only; the calling test still runs on.
    void focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }

    std::vector<ui::MessageRequest> messages;
    ui::Button answer = ui::Ok;
    QStandardItemModel model;

private:
    // Declared before the window, so both are in place while it is built and, as members are
    // destroyed in reverse order, until it is gone.
    core::ScopedFormatSettings settings_;
    ui::ScopedResponders responders_;

protected:
    ReportWindow window;
    forms::TNumEdit* numEdit = nullptr;
    QLineEdit* edit1 = nullptr;
    QLineEdit* edit2 = nullptr;
    QTableView* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
};
