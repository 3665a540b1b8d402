/*
 * Runs the registered steps forward at load and undoes them backward at unload, with ran_ as the
 * one cursor: steps below it have run and still await their finalisation. If an init throws,
 * finalize() runs before the error leaves.
 */
#include "startup.h"

#include <exception>

namespace frame {

void StartupSequence::add(StartupStep step) {
    steps_.push_back(std::move(step));
}

void StartupSequence::initialize() {
    try {
        // ran_ moves on only after init returned, so a throwing step is not finalised itself.
        for (; ran_ < steps_.size(); ++ran_) {
            if (steps_[ran_].init)
                steps_[ran_].init();
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            finalize();
        } catch (...) {
            // The init's error is the one worth reporting.
        }
        std::rethrow_exception(error);
    }
}

void StartupSequence::finalize() {
    std::exception_ptr first;
    while (ran_ > 0) {
        // Decrementing before the call keeps a throwing finalisation from being tried twice.
        const StartupStep& step = steps_[--ran_];
        if (!step.fini)
            continue;
        try {
            step.fini();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

QStringList StartupSequence::running() const {
    QStringList names;
    for (std::size_t i = 0; i < ran_; ++i)
        names << steps_[i].name;
    return names;
}

} // namespace frame
