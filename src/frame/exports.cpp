#include "exports.h"

#include "library.h"
#include "platform/db/connection.h"

namespace {

// Built by the load and destroyed by the unload (dlclose or process exit) before any object
// that its start-up steps created.
frame::Library& library() {
    static frame::Library instance;
    return instance;
}

__attribute__((constructor)) void load() {
    library();
}

} // namespace

static_assert(sizeof(bool) == 1, "Modal is a one-byte Boolean");

extern "C" {

void DBSync(void*, void* handle, void*) {
    library().dbSync(static_cast<db::Connection*>(handle));
}

void Ex_F_RConferenciaAnaliticaEntradas(void*, bool Modal) {
    library().openReport(Modal);
}

void LibExit() {
    library().libExit();
}
}
