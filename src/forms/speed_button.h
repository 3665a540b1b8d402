#pragma once
// TSpeedButton: the flat toolbar button of the report windows.

#include <QToolButton>
#include <functional>

namespace forms {

/// A flat button that never takes the focus, with its caption in bold navy under the glyph
/// area. A mnemonic in the caption ("&Sair") makes Alt+letter click it. The click runs
/// `OnClick` under core::dispatch; the binding can be read and replaced at any time, which is
/// how a window wraps the handler its layout bound.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    using ClickEvent = std::function<void(QObject* sender)>;

    TSpeedButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent);

    ClickEvent OnClick;
};

} // namespace forms
