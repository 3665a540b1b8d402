#pragma once
// The library's application object: the owner of every long-lived object and of every report
// window, as the host's own application object owns its forms.

#include <QObject>
#include <QPointer>
#include <vector>

namespace frame {

class Application {
public:
    Application() = default;
    /// Destroys what it still owns (see destroyComponents).
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Takes ownership of an object without a Qt parent. An object deleted elsewhere simply
    /// leaves the list.
    template <class T> T* own(T* object) {
        components_.emplace_back(object);
        return object;
    }

    /// The owned objects still alive, in creation order.
    std::vector<QObject*> components() const;

    /// Destroys every owned object still alive, newest first.
    void destroyComponents();

private:
    std::vector<QPointer<QObject>> components_;
};

} // namespace frame
