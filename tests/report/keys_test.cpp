// The keys a person expects in the report window's code boxes: Ctrl+A selects the whole text,
// and the lookup buttons' tooltips name F3, which opens them from the box.
#include "forms/numedit.h"
#include "window_fixture.h"

#include <QApplication>
#include <QTest>

namespace reporttest {
namespace {

class KeysTest : public FilterWindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindow()); }
};

TEST_F(KeysTest, CtrlASelectsTheWholeCodeSoTypingReplacesIt) {
    focus(window->edFornecedor);
    QTest::keyClicks(window->edFornecedor, QStringLiteral("10"));
    QTest::keyClick(window->edFornecedor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->edFornecedor->selectedText(), QStringLiteral("10"));
    QTest::keyClicks(window->edFornecedor, QStringLiteral("20"));
    EXPECT_EQ(window->edFornecedor->text(), QStringLiteral("20"));
}

TEST_F(KeysTest, LookupButtonsNameF3) {
    for (const forms::TSpeedButton* button :
         {window->sbFornecedor, window->sbCategoria, window->sbNota, window->B_Cfop}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("F3")));
    }
}

} // namespace
} // namespace reporttest
