#pragma once

#include <QObject>
#include <QStringList>

namespace lang {

/// Holds the active interface language (numbered from 1) and tells every translator bound to
/// it when the language changes.
class Dispatcher : public QObject {
    Q_OBJECT
public:
    explicit Dispatcher(QStringList languageNames, QObject* parent = nullptr);

    int numOfLanguages() const { return static_cast<int>(names_.size()); }
    QStringList langNames() const { return names_; }

    int activeLanguage() const { return active_; }
    /// Any number is accepted as it is; translators show their first language for numbers
    /// they have no texts for.
    void setActiveLanguage(int language);
    /// The active language's name; empty for a number outside the list.
    QString language() const;

signals:
    void languageChanged(int language);

private:
    QStringList names_;
    int active_ = 1;
};

} // namespace lang
