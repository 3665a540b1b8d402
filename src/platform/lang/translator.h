#pragma once

#include "dispatcher.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace lang {

/// A window's translation component: texts of its objects' properties, and named strings, in
/// each language (index 0 = language 1). Bound to a dispatcher, it follows its language.
class Translator : public QObject {
    Q_OBJECT
public:
    explicit Translator(QObject* parent = nullptr);

    /// Binds to the dispatcher and applies its active language now.
    void setDispatcher(Dispatcher* dispatcher);
    Dispatcher* dispatcher() const { return dispatcher_; }

    /// A property of an object (for example "text" or "toolTip") with its text per language.
    void addProperty(QObject* target, const char* property, const QStringList& texts);
    /// A named string per language (for example a message-dialog button caption).
    void addString(const QString& key, const QStringList& texts);

    int activeLanguage() const { return language_; }
    void setActiveLanguage(int language);
    /// The named string in the active language; the first language's text when the active
    /// one has none; empty for an unknown key.
    QString text(const QString& key) const;

private:
    struct PropertyTexts {
        QPointer<QObject> target;
        QByteArray property;
        QStringList texts;
    };
    QString pick(const QStringList& texts) const;
    void apply();

    QPointer<Dispatcher> dispatcher_;
    QMetaObject::Connection connection_;
    QList<PropertyTexts> properties_;
    QHash<QString, QStringList> strings_;
    int language_ = 1;
};

} // namespace lang
