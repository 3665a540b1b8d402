#pragma once
// A shown window with a numeric edit "NumEdit1" and a plain edit to move the focus to, under
// pt-BR separators; message boxes are recorded instead of shown.

#include "forms/numedit.h"
#include "platform/core/format_settings.h"
#include "platform/ui/ui.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

class NumEditTest : public ::testing::Test {
protected:
    NumEditTest()
        : settings_(core::FormatSettings::brazilian()), responders_(recordMessages(messages)) {
        window_.resize(320, 100);
        edit = new forms::TNumEdit(QStringLiteral("NumEdit1"), &window_);
        edit->setGeometry(10, 10, 160, 28);
        other = new QLineEdit(&window_);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(10, 50, 160, 28);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        other->setFocus(Qt::OtherFocusReason);
    }

    void focusBox() {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    void leaveBox() { QTest::keyClick(edit, Qt::Key_Tab); }

    // Types each character as a real key press; '\b' is Backspace.
    void type(const QString& keys) {
        for (const QChar c : keys) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
    }

    static ui::Responders recordMessages(QStringList& into) {
        ui::Responders responders;
        responders.message = [&into](const ui::MessageRequest& request) {
            into.append(request.text);
            return ui::Ok;
        };
        return responders;
    }

    QStringList messages;
    forms::TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;

private:
    core::ScopedFormatSettings settings_;
    ui::ScopedResponders responders_;
    QWidget window_;
};
