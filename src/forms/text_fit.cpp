#include "text_fit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace forms {

int growToText(QWidget* control) {
    const int needed = control->sizeHint().width();
    if (control->width() < needed)
        control->resize(needed, control->height());
    return control->x() + control->width();
}

int lineEditWidthFor(const QLineEdit& edit, const QString& sample) {
    // As QLineEdit measures itself: its inner margin of 2 on each side, the text margins, a
    // pixel for the cursor, and the frame the style draws around the contents.
    constexpr int kInnerMargin = 2;
    const QMargins margins = edit.textMargins();
    const int contents = edit.fontMetrics().horizontalAdvance(sample) + 2 * kInnerMargin +
                         margins.left() + margins.right() + 1;
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.lineWidth = edit.hasFrame()
                          ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit)
                          : 0;
    frame.state |= QStyle::State_Sunken;
    return edit.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(contents, edit.height()), &edit)
        .width();
}

} // namespace forms
