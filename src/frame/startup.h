#pragma once
// The library's module start-up steps: run once per load, in order; their finalisations run
// in reverse order at unload.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace frame {

struct StartupStep {
    QString name;
    std::function<void()> init;
    /// Empty when the step frees nothing.
    std::function<void()> fini;
};

class StartupSequence {
public:
    void add(StartupStep step);
    /// Adds a module's own list of steps: records with `name`, `init` and `fini` members (plain
    /// function pointers; a null `fini` frees nothing).
    template <class Steps> void addAll(const Steps& steps) {
        for (const auto& step : steps)
            add({QString::fromUtf8(step.name), step.init, step.fini});
    }

    /// Runs the init of every step that has not run yet, in order. When one raises, the
    /// finalisations of the steps that ran are made (reverse order) and the error travels on.
    void initialize();
    /// Runs the finalisations of the steps that ran, newest first, each once. An error of one
    /// finalisation does not stop the others; the first error travels on after all ran.
    void finalize();

    /// The names of the steps that ran and are not finalised yet, in order.
    QStringList running() const;

private:
    std::vector<StartupStep> steps_;
    std::size_t ran_ = 0;
};

} // namespace frame
