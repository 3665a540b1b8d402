/*
 * Keeps texts per language and writes the matching one into each registered property. A language
 * change from the dispatcher or a direct call goes through setActiveLanguage to apply(), while
 * named strings are picked only when asked for.
 */
#include "translator.h"

#include "dispatcher.h"

#include <QVariant>

namespace lang {

Translator::Translator(QObject* parent) : QObject(parent) {}

void Translator::setDispatcher(Dispatcher* dispatcher) {
    // Without this, the previous dispatcher would go on changing the language. Unbinding with null
    // keeps the current one.
    disconnect(connection_);
    dispatcher_ = dispatcher;
    if (dispatcher) {
        connection_ =
            connect(dispatcher, &Dispatcher::languageChanged, this, &Translator::setActiveLanguage);
        setActiveLanguage(dispatcher->activeLanguage());
    }
}

void Translator::addProperty(QObject* target, const char* property, const QStringList& texts) {
    properties_.append({target, QByteArray(property), texts});
    if (target)
        target->setProperty(property, pick(texts));
}

void Translator::addString(const QString& key, const QStringList& texts) {
    strings_.insert(key, texts);
}

void Translator::setActiveLanguage(int language) {
    language_ = language;
    apply();
}

QString Translator::text(const QString& key) const {
    const auto it = strings_.constFind(key);
    return it == strings_.cend() ? QString() : pick(*it);
}

QString Translator::pick(const QStringList& texts) const {
    // Only a null text falls back to the first; an empty, non-null one is used as it is. With two
    // texts, language 3 gives texts[0].
    if (language_ >= 1 && language_ <= texts.size() && !texts.at(language_ - 1).isNull())
        return texts.at(language_ - 1);
    return texts.isEmpty() ? QString() : texts.constFirst();
}

void Translator::apply() {
    for (const PropertyTexts& p : std::as_const(properties_)) {
        if (p.target)
            p.target->setProperty(p.property.constData(), pick(p.texts));
    }
}

} // namespace lang
