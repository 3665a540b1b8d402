// The preview window opened through the print form base, driven by real keys and the mouse
// inside its modal loop: generation once, the first page shown while the rest is made,
// go-to-page, the page keys wherever the focus is, the wheel, the zoom list, finding a text
// and the shortcuts.

#include "forms/numedit.h"
#include "forms/preview.h"
#include "forms/print_form.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/lang/dispatcher.h"
#include "platform/reports/filler.h"
#include "platform/reports/pipeline.h"
#include "platform/reports/printer_device.h"
#include "platform/reports/report.h"
#include "platform/reports/viewer.h"
#include "platform/ui/ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using forms::TF_Preview;
using reports::Viewer;

namespace {

// Turns the mouse wheel over the page by `delta` eighths of a degree (120 a notch; negative:
// down the page).
void wheel(Viewer& viewer, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* port = viewer.viewport();
    const QPointF at = QRectF(port->rect()).center();
    QWheelEvent event(at, port->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &event);
}

// Whether the viewer draws a found text's mark: saturated orange on a black and white page.
bool showsAMark(Viewer& viewer) {
    const QImage shot = viewer.viewport()->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.hsvSaturation() > 60 && c.hsvHue() >= 15 && c.hsvHue() <= 60)
                return true;
        }
    return false;
}

class PreviewTest : public ::testing::Test {
protected:
    PreviewTest() : rows_(QStringList{"ID"}) {
        // 12 detail rows of 5 mm per page under a 20 mm header: 600 rows make several pages.
        for (int id = 1; id <= 600; ++id)
            rows_.append({core::Variant(id)});
        report.pipeline = &pipeline_;
        report.beforePrint = [this] {
            ++productions;
        };
        report.addBand(reports::BandKind::Header, "header", 20)
            .add<reports::Label>("head", QRectF(0, 0, 40, 4), "HEAD");
        report.addBand(reports::BandKind::Detail, "detail", 5)
            .add<reports::DBText>("id", QRectF(0, 0, 20, 4), "ID");
        report.addBand(reports::BandKind::Footer, "footer", 10)
            .add<reports::SystemVariable>("page", QRectF(100, 0, 20, 4),
                                          reports::SystemVariable::Variable::PageNumber);
    }

    // Opens the preview the way the print form does and runs `body` inside its modal loop;
    // the window is closed afterwards in every case.
    void inPreview(const std::function<void(TF_Preview&)>& body) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            TF_Preview* preview = forms::F_Preview;
            ASSERT_NE(preview, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
            ran = true;
            body(*preview);
            preview->close();
        });
        form.Preview(&form, report);
        EXPECT_TRUE(ran);
        EXPECT_EQ(forms::F_Preview, nullptr);
    }

    // Chooses a zoom item as the user does: Ctrl+Z, F4 opens the list, arrows, Enter.
    static void chooseZoom(TF_Preview& preview, const QString& item) {
        QComboBox* zoom = preview.AdrockComboBox1;
        const int target = zoom->findText(item);
        ASSERT_GE(target, 0);
        QTest::keyClick(&preview, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(zoom->hasFocus());
        QTest::keyClick(zoom, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QAbstractItemView* list = zoom->view();
        // The offscreen platform activates the list's window, late under load, and leaves it
        // the active one once closed, where a desktop gives the preview back its activation.
        std::ignore =
            QTest::qWaitFor([&] { return QApplication::activeWindow() == list->window(); }, 2000);
        // From the list's current row: none (-1) when the box shows a zoom it lacks.
        for (int i = list->currentIndex().row(); i < target; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        for (int i = list->currentIndex().row(); i > target; --i)
            QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        ASSERT_EQ(zoom->currentText(), item);
        EXPECT_TRUE(preview.NumEdit1->hasFocus());
    }

    static void waitUntilComplete(Viewer& viewer) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !viewer.isGenerating(); }, 5000));
    }

    int productions = 0;
    reports::Report report;
    forms::TF_Print_Form5 form;

private:
    core::ScopedFormatSettings settings_{core::FormatSettings::brazilian()};
    reports::MemoryRowSource rows_;
    reports::DataPipeline pipeline_{rows_};
};

TEST_F(PreviewTest, GeneratesOnceWhenThePageBoxFirstTakesTheFocus) {
    inPreview([&](TF_Preview& preview) {
        EXPECT_TRUE(preview.NumEdit1->hasFocus());
        EXPECT_TRUE(preview.Executed());
        EXPECT_EQ(productions, 1);
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(preview.AdrockComboBox1->currentIndex(), 0);

        // Leaving the box and coming back produces nothing again.
        QTest::keyClick(preview.NumEdit1, Qt::Key_Tab);
        EXPECT_TRUE(preview.AdrockComboBox1->hasFocus());
        QTest::keyClick(&preview, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(preview.NumEdit1->hasFocus());
        EXPECT_EQ(productions, 1);

        waitUntilComplete(*preview.ppViewer1);
        EXPECT_EQ(preview.L_Status->text(), preview.ppViewer1->statusText());
        EXPECT_TRUE(preview.L_Status->text().startsWith(QString::fromUtf8("Página 1 de ")));
    });
    // A new showing produces again.
    inPreview([&](TF_Preview&) { EXPECT_EQ(productions, 2); });
}

// What the window showed while a later page was being made.
struct Snapshot {
    bool taken = false;
    bool visible = false;
    int pageShown = 0;
    int pagesMade = 0;
    bool generating = false;
    QString status;
    QColor paperCentre;
};

TEST_F(PreviewTest, ShowsTheFirstPageWhileTheRestIsStillBeingMade) {
    // Taken from inside the production, at the first row made after page 1 reached the viewer.
    Snapshot seen;
    report.band(reports::BandKind::Detail)->beforePrint = [&seen] {
        TF_Preview* preview = forms::F_Preview;
        if (seen.taken || !preview || preview->ppViewer1->pageCount() == 0)
            return;
        Viewer& viewer = *preview->ppViewer1;
        seen.taken = true;
        seen.visible = preview->isVisible();
        seen.pageShown = viewer.absolutePageNo();
        seen.pagesMade = viewer.pageCount();
        seen.generating = viewer.isGenerating();
        seen.status = preview->L_Status->text();
        const QImage shot = viewer.viewport()->grab().toImage();
        seen.paperCentre = shot.pixelColor(shot.rect().center());
    };
    inPreview([&](TF_Preview& preview) {
        waitUntilComplete(*preview.ppViewer1);
        ASSERT_TRUE(seen.taken);
        EXPECT_TRUE(seen.visible);
        EXPECT_EQ(seen.pageShown, 1);
        EXPECT_EQ(seen.pagesMade, 1);
        EXPECT_TRUE(seen.generating);
        EXPECT_EQ(seen.status, QString::fromUtf8("Página 1 - gerando página 2..."));
        // The page itself was painted, not the grey around it.
        EXPECT_EQ(seen.paperCentre, preview.ppViewer1->palette().color(QPalette::Base));

        const int pages = preview.ppViewer1->pageCount();
        EXPECT_GT(pages, 3);
        EXPECT_EQ(preview.L_Status->text(), QString::fromUtf8("Página 1 de %1").arg(pages));
    });
}

TEST_F(PreviewTest, EnterInThePageBoxGoesToThePageTyped) {
    inPreview([&](TF_Preview& preview) {
        QTest::keyClicks(preview.NumEdit1, QStringLiteral("3"));
        QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(preview.NumEdit1->Value(), 3);
        EXPECT_TRUE(preview.NumEdit1->hasFocus());

        // Leaving the box goes to the page typed as well; the buttons keep the box in step.
        preview.NumEdit1->selectAll();
        QTest::keyClicks(preview.NumEdit1, QStringLiteral("2"));
        QTest::keyClick(preview.NumEdit1, Qt::Key_Tab);
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 2);
        QTest::mouseClick(preview.SpeedButton5, Qt::LeftButton);
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(preview.NumEdit1->Value(), 3);
    });
}

TEST_F(PreviewTest, PageKeysCrossPagesAtTheEdges) {
    inPreview([&](TF_Preview& preview) {
        Viewer& viewer = *preview.ppViewer1;
        QScrollBar* v = viewer.verticalScrollBar();
        // "100%" makes the page taller than the window.
        chooseZoom(preview, QStringLiteral("100%"));
        ASSERT_GT(v->maximum(), 10 * v->singleStep());

        QTest::keyClick(preview.NumEdit1, Qt::Key_Down);
        EXPECT_EQ(v->value(), v->singleStep());
        QTest::keyClick(preview.NumEdit1, Qt::Key_PageDown);
        EXPECT_EQ(v->value(), 11 * v->singleStep());
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        QTest::keyClick(preview.NumEdit1, Qt::Key_End);
        EXPECT_EQ(v->value(), v->maximum());
        EXPECT_EQ(viewer.absolutePageNo(), 1);

        // At the bottom, Page Down shows the top of the next page ...
        QTest::keyClick(preview.NumEdit1, Qt::Key_PageDown);
        EXPECT_EQ(viewer.absolutePageNo(), 2);
        EXPECT_EQ(v->value(), 0);
        EXPECT_EQ(preview.NumEdit1->Value(), 2);
        // ... and at the top, Page Up the bottom of the previous one.
        QTest::keyClick(preview.NumEdit1, Qt::Key_PageUp);
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        EXPECT_EQ(v->value(), v->maximum());
        QTest::keyClick(preview.NumEdit1, Qt::Key_Home);
        EXPECT_EQ(v->value(), 0);
        EXPECT_EQ(viewer.absolutePageNo(), 1);

        QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_FALSE(viewer.isGenerating());
        EXPECT_EQ(viewer.absolutePageNo(), viewer.pageCount());
        EXPECT_GT(viewer.pageCount(), 3);
        QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        // Another modifier with Ctrl is no page jump.
        QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        EXPECT_EQ(v->value(), v->maximum());
    });
}

TEST_F(PreviewTest, ZoomItemsSetTheViewer) {
    inPreview([&](TF_Preview& preview) {
        Viewer& viewer = *preview.ppViewer1;
        auto choose = [&](const QString& item) {
            chooseZoom(preview, item);
        };
        EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::PageWidth);

        choose(QStringLiteral("Tamanho Normal"));
        const double normal = viewer.pixelsPerMm();
        EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::Percentage);
        EXPECT_EQ(viewer.zoomPercentage(), 100);
        choose(QStringLiteral("50%"));
        EXPECT_EQ(viewer.zoomPercentage(), 50);
        choose(QStringLiteral("100%"));
        EXPECT_EQ(viewer.zoomPercentage(), 100);
        EXPECT_DOUBLE_EQ(viewer.pixelsPerMm(), normal);
        choose(QString::fromUtf8("Página Inteira"));
        EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::WholePage);
        choose(QString::fromUtf8("Largura da Página"));
        EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::PageWidth);
    });
}

// The page keys turn the page wherever the focus is: the page box, the page itself, the zoom
// list (which keeps its arrows) and the find box (which keeps Home and End for its text).
TEST_F(PreviewTest, PageKeysWorkWhereverTheFocusIs) {
    inPreview([&](TF_Preview& preview) {
        Viewer& viewer = *preview.ppViewer1;
        QScrollBar* v = viewer.verticalScrollBar();
        chooseZoom(preview, QStringLiteral("100%"));
        waitUntilComplete(viewer);
        ASSERT_GT(v->maximum(), 0);
        const auto at = [&] {
            return std::pair{viewer.absolutePageNo(), v->value()};
        };
        QTest::mouseClick(viewer.viewport(), Qt::LeftButton);
        ASSERT_TRUE(viewer.hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        EXPECT_EQ(at(), (std::pair{1, v->maximum()}));

        const auto focusList = [&] {
            QTest::keyClick(&preview, Qt::Key_Z, Qt::ControlModifier);
            return preview.AdrockComboBox1->hasFocus();
        };
        const auto focusFind = [&] {
            QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
            return preview.EdtLocalizar->hasFocus();
        };
        const auto focusPage = [&] {
            QTest::mouseClick(viewer.viewport(), Qt::LeftButton);
            return viewer.hasFocus();
        };
        for (const auto& focus :
             {std::function<bool()>(focusList), std::function<bool()>(focusFind),
              std::function<bool()>(focusPage)}) {
            viewer.gotoPage(1);
            v->setValue(v->maximum());
            ASSERT_TRUE(focus());
            QWidget* focused = QApplication::focusWidget();
            SCOPED_TRACE(focused->objectName().toStdString());
            QTest::keyClick(focused, Qt::Key_PageDown);
            EXPECT_EQ(at(), (std::pair{2, 0}));
            EXPECT_EQ(preview.NumEdit1->Value(), 2);
            QTest::keyClick(focused, Qt::Key_PageUp);
            EXPECT_EQ(at(), (std::pair{1, v->maximum()}));
            EXPECT_TRUE(focused->hasFocus());
            if (focused == preview.EdtLocalizar)
                continue;
            QTest::keyClick(focused, Qt::Key_Home);
            EXPECT_EQ(at(), (std::pair{1, 0}));
            QTest::keyClick(focused, Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(at(), (std::pair{viewer.pageCount(), v->maximum()}));
            QTest::keyClick(focused, Qt::Key_Home, Qt::ControlModifier);
            EXPECT_EQ(at(), (std::pair{1, 0}));
        }
        EXPECT_EQ(preview.AdrockComboBox1->currentText(), QStringLiteral("100%"));

        // The find box's Home and End move in its text.
        ASSERT_TRUE(focusFind());
        QTest::keyClicks(preview.EdtLocalizar, QStringLiteral("abc"));
        v->setValue(v->singleStep());
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_Home);
        EXPECT_EQ(preview.EdtLocalizar->cursorPosition(), 0);
        EXPECT_EQ(at(), (std::pair{1, v->singleStep()}));
    });
}

TEST_F(PreviewTest, TheWheelTurnsPagesAndCtrlWheelZoomsWithTheListFollowing) {
    inPreview([&](TF_Preview& preview) {
        Viewer& viewer = *preview.ppViewer1;
        QComboBox* zoom = preview.AdrockComboBox1;
        QScrollBar* v = viewer.verticalScrollBar();
        v->setValue(v->maximum());
        wheel(viewer, -120);
        EXPECT_EQ(viewer.absolutePageNo(), 2);
        EXPECT_EQ(v->value(), 0);
        EXPECT_EQ(preview.NumEdit1->Value(), 2);
        wheel(viewer, 120);
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        EXPECT_EQ(preview.NumEdit1->Value(), 1);

        chooseZoom(preview, QStringLiteral("10%"));
        wheel(viewer, 120, Qt::ControlModifier);
        EXPECT_EQ(viewer.zoomPercentage(), 25);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("25%"));
        chooseZoom(preview, QStringLiteral("150%"));
        wheel(viewer, 120, Qt::ControlModifier);
        EXPECT_EQ(viewer.zoomPercentage(), 200);
        // A zoom the list lacks shows in its place.
        EXPECT_EQ(zoom->currentIndex(), -1);
        EXPECT_EQ(zoom->placeholderText(), QStringLiteral("200%"));
        chooseZoom(preview, QString::fromUtf8("Página Inteira"));
        EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::WholePage);
    });
}

TEST_F(PreviewTest, CtrlFFindsTheNextAndPreviousHitAndMarksIt) {
    inPreview([&](TF_Preview& preview) {
        Viewer& viewer = *preview.ppViewer1;
        waitUntilComplete(viewer);
        const int pages = viewer.pageCount();
        ASSERT_FALSE(showsAMark(viewer));
        QTest::keyClick(preview.NumEdit1, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(preview.EdtLocalizar->hasFocus());
        QTest::keyClicks(preview.EdtLocalizar, QStringLiteral("head"));
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_Return);
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        EXPECT_TRUE(showsAMark(viewer));
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_Return);
        EXPECT_EQ(viewer.absolutePageNo(), 2);
        EXPECT_EQ(preview.NumEdit1->Value(), 2);
        EXPECT_TRUE(showsAMark(viewer));
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(viewer.absolutePageNo(), pages);
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_F3);
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        QTest::mouseClick(preview.SpeedButton8, Qt::LeftButton);
        EXPECT_EQ(viewer.absolutePageNo(), 2);
        QTest::mouseClick(preview.SpeedButton7, Qt::LeftButton);
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        EXPECT_EQ(preview.L_Status->text(), QString::fromUtf8("Página 1 de %1").arg(pages));

        // A text no page holds: a beep, the status line says so, the page and no mark stay.
        const int beeps = ui::beepCount();
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(preview.EdtLocalizar, QStringLiteral("nada"));
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_Return);
        EXPECT_EQ(ui::beepCount(), beeps + 1);
        EXPECT_EQ(preview.L_Status->text(), QString::fromUtf8("Texto não encontrado: \"nada\""));
        EXPECT_EQ(viewer.absolutePageNo(), 1);
        EXPECT_FALSE(showsAMark(viewer));
        EXPECT_TRUE(preview.isVisible());
    });
}

TEST_F(PreviewTest, TheFindControlsSpeakTheOpenersLanguage) {
    lang::Dispatcher languages({"Português", "Español", "English"});
    languages.setActiveLanguage(3);
    form.SetLanguageDispatcher(&languages);
    inPreview([&](TF_Preview& preview) {
        EXPECT_EQ(preview.Panel4->findChild<QLabel*>()->text(), QStringLiteral("Find"));
        EXPECT_EQ(preview.Localizar1->text(), QStringLiteral("Find ..."));
        EXPECT_EQ(preview.SpeedButton8->toolTip(), QStringLiteral("Next match (F3)"));
        EXPECT_TRUE(preview.PopupMenu1->actions().contains(preview.Localizar1));
        QTest::keyClick(preview.NumEdit1, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(preview.EdtLocalizar, QStringLiteral("nada"));
        QTest::keyClick(preview.EdtLocalizar, Qt::Key_Return);
        EXPECT_EQ(preview.L_Status->text(), QStringLiteral("Text not found: \"nada\""));
    });
    languages.setActiveLanguage(2);
    inPreview([&](TF_Preview& preview) {
        EXPECT_EQ(preview.Panel4->findChild<QLabel*>()->text(), QStringLiteral("Buscar"));
    });
    form.SetLanguageDispatcher(nullptr);
}

// Every page's texts, in order.
std::vector<QStringList> textsOf(const std::vector<reports::Page>& pages) {
    std::vector<QStringList> out;
    for (const reports::Page& page : pages) {
        QStringList texts;
        for (const reports::TextRun* run : page.texts())
            texts << run->text;
        out.push_back(texts);
    }
    return out;
}

// The pages the viewer holds; it stays on the page it showed.
std::vector<QStringList> textsOf(Viewer& viewer) {
    const int shown = viewer.absolutePageNo();
    std::vector<reports::Page> pages;
    for (int pageNo = 1; pageNo <= viewer.pageCount(); ++pageNo) {
        viewer.gotoPage(pageNo);
        pages.push_back(*viewer.currentPage());
    }
    viewer.gotoPage(shown);
    return textsOf(pages);
}

// Printing from the preview produces the report again for the printer; the preview's own
// pages, and the running total on its last page, stay as they were, whether the print comes
// after the production or while later pages are still being made.
class PreviewPrintTest : public PreviewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PreviewPrintTest, CtrlPPrintsAndEscCloses) {
    const bool whileGenerating = GetParam();
    report.addBand(reports::BandKind::Summary, "summary", 10)
        .add<reports::DBCalc>("total", QRectF(0, 0, 40, 4), "ID");
    if (whileGenerating) {
        // Slow rows keep the production going across several slices of the event loop.
        report.band(reports::BandKind::Detail)->beforePrint = [] {
            QThread::usleep(300);
        };
    }
    const std::vector<QStringList> expected = textsOf(reports::producePages(report));
    ASSERT_GT(expected.size(), 3u);
    ASSERT_TRUE(expected.back().contains(QStringLiteral("180300")));
    const int productionsBefore = productions;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printer.pdf"));
    reports::setPrinterPdfFile(pdf);
    bool closedByEsc = false;
    QTimer::singleShot(0, [&] {
        TF_Preview* preview = forms::F_Preview;
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
        Viewer& viewer = *preview->ppViewer1;
        if (whileGenerating)
            ASSERT_TRUE(viewer.isGenerating());
        else
            waitUntilComplete(viewer);
        const int shown = viewer.absolutePageNo();
        QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        waitUntilComplete(viewer);
        EXPECT_EQ(viewer.absolutePageNo(), shown);
        EXPECT_EQ(textsOf(viewer), expected);
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
        closedByEsc = !preview->isVisible();
        if (!closedByEsc)
            preview->close();
    });
    form.Preview(&form, report);
    reports::setPrinterPdfFile({});
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(forms::F_Preview, nullptr);
    EXPECT_EQ(productions, productionsBefore + 2);
}

INSTANTIATE_TEST_SUITE_P(AfterOrDuringProduction, PreviewPrintTest, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "WhileLaterPagesAreMade" : "AfterTheLastPage";
                         });

TEST_F(PreviewTest, GenerationErrorReachesTheHandlerAndTheWindowStaysUsable) {
    QStringList errors;
    core::setExceptionHandler([&](const std::exception& e) { errors.append(e.what()); });
    report.beforePrint = [] {
        throw core::Error(QStringLiteral("falha na geração"));
    };
    inPreview([&](TF_Preview& preview) {
        EXPECT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.ppViewer1->pageCount(), 0);
        // Going to a page of an empty viewer does nothing.
        QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 0);
    });
    core::setExceptionHandler({});
    EXPECT_EQ(errors, QStringList({QString::fromUtf8("falha na geração")}));
}

} // namespace
