// The load trigger. It lives in an archive linked after every other part of the plug-in, so
// that its initialiser runs last: the modules' start-up steps read static objects of their
// own, which must be initialised by then.
#include "library.h"

namespace frame {

Library& library() {
    static Library instance;
    return instance;
}

namespace {

__attribute__((constructor)) void load() {
    library();
}

} // namespace

} // namespace frame
