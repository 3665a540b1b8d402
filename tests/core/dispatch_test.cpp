#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/core/ui.h"

#include <QPushButton>
#include <QTest>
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

TEST(Dispatch, AnErrorInsideTheHandlerGoesToThePlainBox) {
    RecordedBoxes boxes;
    HandlerReset reset;
    setExceptionHandler(
        [](const std::exception&) { throw Error(QStringLiteral("tradução falhou")); });
    dispatch([] { throw Error(QStringLiteral("original")); });
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("tradução falhou."));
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
