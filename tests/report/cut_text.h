#pragma once
// Finds the texts a window shows cut: wider than the room its widget draws them in.

#include <QList>
#include <QStringList>

class QTableView;
class QWidget;

namespace reporttest {

/// Walks the visible widgets of `window` and returns, for every text that needs more width
/// than its widget gives it, "objectName (class): text (needs N px, has M px)". Looked at: the
/// texts of labels, buttons, check boxes and radio buttons, every item of a combo box (the
/// current one is drawn in its edit field), the numeric boxes' display, the column titles of
/// every table, and the cells of the rows read so far in the columns of `fittedGrids`.
QStringList cutTexts(QWidget* window, const QList<const QTableView*>& fittedGrids = {});

} // namespace reporttest
