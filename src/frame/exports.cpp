/*
 * Forwards each C entry point to the object returned by frame::library(), which keeps the state
 * between calls.
 */
#include "exports.h"

#include "library.h"
#include "platform/db/connection.h"

static_assert(sizeof(bool) == 1, "Modal is a one-byte Boolean");

extern "C" {

void DBSync(void*, void* handle, void*) {
    frame::library().dbSync(static_cast<db::Connection*>(handle));
}

void Ex_F_RConferenciaAnaliticaEntradas(void*, bool Modal) {
    frame::library().openReport(Modal);
}

void LibExit() {
    frame::library().libExit();
}
}
