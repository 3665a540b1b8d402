/*
 * Stores a language number and emits languageChanged only when a different one is set; numbers
 * start at 1, so language 2 reads names_[1].
 */
#include "dispatcher.h"

namespace lang {

Dispatcher::Dispatcher(QStringList languageNames, QObject* parent)
    : QObject(parent), names_(std::move(languageNames)) {}

void Dispatcher::setActiveLanguage(int language) {
    if (language == active_)
        return;
    active_ = language;
    emit languageChanged(language);
}

QString Dispatcher::language() const {
    return active_ >= 1 && active_ <= names_.size() ? names_.at(active_ - 1) : QString();
}

} // namespace lang
