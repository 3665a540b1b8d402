#pragma once
// The deterministic demo data generator.

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

struct sqlite3;
struct pg_conn;

namespace erpdb {

struct SeedOptions {
    /// Inbound notes to generate, at most 10,000,000.
    std::int64_t notes = 2000;
    /// Suppliers to generate, at most 1,000,000; 0 scales them with the notes (one per 20, 50
    /// to 20,000).
    std::int64_t suppliers = 0;
    /// Seed of the pseudo-random generator: the same seed gives the same data.
    std::uint64_t seed = 1;
    /// Book dates of the notes lie in [from, to], within the years 1 to 9999.
    QDate from = QDate(2026, 1, 1);
    QDate to = QDate(2026, 1, 31);
    /// Called now and then with the notes written so far.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
};

struct SeedCounts {
    std::int64_t notes = 0;
    std::int64_t taxLines = 0;
};

/// Fills an empty schema with master data (companies with logos, suppliers, customers,
/// categories, CFOPs, tax types, configuration, parameters, demo users' permissions) and
/// `notes` inbound notes with their tax lines, in one transaction. Raises core::Error when
/// the options are invalid, the database already holds notes, or SQLite fails; nothing is
/// written then.
SeedCounts seed(sqlite3* connection, const SeedOptions& options);

/// The same rows into the ERP schemas on a PostgreSQL server ("VAREK_MAT"."NOTA_ENTRADA"),
/// streamed with COPY in one transaction. `server` is a connection with the right to write
/// the tables (the administrator's); the accounts are the login roles granted VAREK_USER.
SeedCounts seed(pg_conn* server, const SeedOptions& options);

} // namespace erpdb
