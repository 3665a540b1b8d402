#pragma once
// What every contract module shares: its start-up counter and the registration of type and
// element twins.

#include "platform/soap/type_registry.h"

#include <QString>

namespace services {

/// Makes a module's start-up run once per load: enter() is true on the first run only;
/// leave() undoes one run.
class StartupCounter {
public:
    bool enter() { return count_++ == 0; }
    void leave() {
        if (count_ > 0)
            --count_;
    }

private:
    int count_ = 0;
};

/// Registers the type class (external name = XML name) and then the element class derived
/// from it, both under one XML name.
void registerTwin(const soap::RecordClass& typeClass, const soap::RecordClass& elementClass,
                  const QString& ns, const QString& xmlName);

} // namespace services
