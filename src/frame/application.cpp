/*
 * Tracks owned objects through QPointer, so one deleted elsewhere reads as null and is never
 * deleted twice.
 */
#include "application.h"

namespace frame {

Application::~Application() {
    destroyComponents();
}

std::vector<QObject*> Application::components() const {
    std::vector<QObject*> alive;
    for (const QPointer<QObject>& component : components_) {
        if (component)
            alive.push_back(component.data());
    }
    return alive;
}

void Application::destroyComponents() {
    while (!components_.empty()) {
        QPointer<QObject> component = components_.back();
        // Removed before the delete, so a destructor that reaches this list finds it consistent.
        components_.pop_back();
        delete component.data();
    }
}

} // namespace frame
