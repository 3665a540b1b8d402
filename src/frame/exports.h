#pragma once
// The plug-in's entry points, with C linkage and the argument shapes the host calls them
// with. The host calls DBSync once with its open connection, then the report entry point as
// often as the user opens the report, then LibExit right before unloading. An error of an
// entry point travels back to the host as a C++ exception (core::Error, db::DatabaseError).

extern "C" {

/// Adopts the host's connection (a db::Connection* of the session "Default"), reads and
/// consumes the parameters the host staged in varek.varek_session, and sets the language from
/// `LANGUAGE` (1 Portuguese, 2 Spanish, 3 English; 1 when missing or not a whole number). The
/// first and third arguments are ignored.
__attribute__((visibility("default"))) void DBSync(void* unused1, void* handle, void* unused2);

/// Opens a new report window. Modal: refuses with a warning when the server clock differs
/// from the local one by more than 0.125 day, else shows it with exec() and destroys it.
/// Non-modal: shows it and returns; closing only hides it, it lives until unload.
__attribute__((visibility("default"))) void Ex_F_RConferenciaAnaliticaEntradas(void* unused,
                                                                               bool Modal);

/// Frees the library's long-lived objects; only unloading may follow.
__attribute__((visibility("default"))) void LibExit();
}
