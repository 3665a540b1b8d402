// What an unfocused TNumEdit paints, read back from its rendering through a recording device.

#include "numedit_fixture.h"
#include "recording_device.h"

#include <cmath>

using forms::TNumEdit;

namespace {

// Renders the edit into a RecordingDevice of the widget's own size and DPI, then compares the
// recorded strings, positions and colours with what each case expects. paintedText joins the runs,
// so the text cases do not depend on how many pieces the drawing is split into, while the
// alignment and disabled cases need exactly one run. The fixture leaves the focus on the other
// edit, so a test that wants the raw text has to call focusBox first.
QList<DrawnText> painted(QWidget* widget) {
    RecordingDevice device(widget->size(), widget->logicalDpiX());
    widget->render(&device);
    return device.texts();
}

QString paintedText(QWidget* widget) {
    QString all;
    for (const DrawnText& t : painted(widget))
        all += t.text;
    return all;
}

struct DisplayCase {
    int decimals;
    bool showSeparator;
    const char* text;
    const char* shown;
};

} // namespace

TEST_F(NumEditTest, UnfocusedBoxPaintsTheFormattedValue) {
    // For "abc12x,5" with 2 decimals the letters drop out, leaving 12,5, and the fraction is
    // padded to 12,50.
    const DisplayCase cases[] = {
        {0, true, "", "0"},
        {2, true, "", "0,00"},
        {0, true, "1234", "1.234"},
        {0, false, "1234", "1234"},
        {2, true, "-1234567,5", "-1.234.567,50"},
        {2, true, "abc12x,5", "12,50"},
        {3, false, "-,5", "-0,500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        edit->SetDecimals(c.decimals);
        edit->SetShowSeparator(c.showSeparator);
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(paintedText(edit), QString::fromUtf8(c.shown));
    }
}

TEST_F(NumEditTest, FocusedBoxPaintsTheRawText) {
    focusBox();
    // Set after the focus arrives, because entry rewrites the text to the fixed form.
    edit->setText(QStringLiteral("abc12x,5"));
    EXPECT_EQ(paintedText(edit), QStringLiteral("abc12x,5"));
}

TEST_F(NumEditTest, DesignModePaintsTheNameForZero) {
    edit->SetDesigning(true);
    edit->setText({});
    EXPECT_EQ(paintedText(edit), QStringLiteral("NumEdit1"));
}

TEST_F(NumEditTest, AlignmentPlacesTheDisplayWhereTheEditPutsItsText) {
    edit->SetDecimals(0);
    edit->SetShowSeparator(false);
    const struct {
        forms::TAlignment alignment;
        const char* name;
    } alignments[] = {{forms::taLeftJustify, "left"},
                      {forms::taRightJustify, "right"},
                      {forms::taCenter, "centre"}};
    for (const auto& a : alignments) {
        SCOPED_TRACE(a.name);
        edit->SetAlignment(a.alignment);
        edit->setText(QStringLiteral("1234"));
        const QList<DrawnText> unfocused = painted(edit);
        focusBox();
        // Entry selects all the text, so the selection is dropped to compare plain text with plain
        // text.
        edit->deselect();
        const QList<DrawnText> focused = painted(edit);
        // Gives the focus back so that the next alignment starts unfocused again.
        other->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(unfocused.size(), 1);
        ASSERT_EQ(focused.size(), 1);
        // Focusing the box does not move its text.
        EXPECT_LE(std::abs(unfocused[0].baseline.x() - focused[0].baseline.x()), 1.0);
        EXPECT_LE(std::abs(unfocused[0].baseline.y() - focused[0].baseline.y()), 1.0);

        const qreal width = edit->fontMetrics().horizontalAdvance(QStringLiteral("1234"));
        const qreal x = unfocused[0].baseline.x();
        switch (a.alignment) {
        case forms::taLeftJustify:
            EXPECT_LT(x, 8);
            break;
        case forms::taRightJustify:
            EXPECT_GT(x + width, edit->width() - 8);
            EXPECT_LE(x + width, edit->width());
            break;
        case forms::taCenter:
            // The box is 160 wide, so its centre is 80: a text 30 wide has to start within one
            // pixel of 65.
            EXPECT_LE(std::abs(x + width / 2 - edit->width() / 2.0), 1.0);
            break;
        }
    }
}

TEST_F(NumEditTest, DisabledBoxPaintsGreyText) {
    edit->SetValue(5);
    // value(0) yields a default DrawnText when nothing was drawn, so an empty painting cannot
    // index past the list.
    const QColor enabled = painted(edit).value(0).color;
    EXPECT_EQ(enabled, edit->palette().color(QPalette::Active, QPalette::Text));
    edit->setEnabled(false);
    const QList<DrawnText> texts = painted(edit);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, QStringLiteral("5,00"));
    EXPECT_EQ(texts[0].color, edit->palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_NE(texts[0].color, enabled);
}
