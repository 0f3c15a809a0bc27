/*
 * Wraps SQLite's C interface in move-only owners, so that a connection, a statement and an open
 * transaction are each released by a destructor. A connection is opened first, statements are
 * prepared on it, then bound, stepped, read and reset for another round. SQLite's failures come
 * back as results whose text is read from the connection at once, since its next call may replace
 * it. The connection also keeps the last error code, from which damage to the file is told.
 */
#include "log/sqlite.h"

#include <sqlite3.h>
#include <utility>

namespace quietpad::log {

namespace {

std::string error_of(sqlite3* db) {
    return std::string("Log index: ") + (db ? sqlite3_errmsg(db) : "out of memory");
}

bool is_damage(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff gives 11, SQLITE_CORRUPT.
    int const primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace

Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_stmt, index, value);
}

void Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may go
    // away before the step.
    sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bind_blob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

void Statement::bind_null(int index) {
    sqlite3_bind_null(m_stmt, index);
}

Result<bool> Statement::step() {
    int const rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return fail(error_of(m_db));
}

Result<void> Statement::run() {
    while (TRY(step())) {
    }
    reset();
    return {};
}

void Statement::reset() {
    // A statement that has been stepped takes new bindings only after a reset, and the reset alone
    // would keep the old values.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::text(int column) const {
    // Blobs and texts alike: paths are stored as their bytes.
    auto const* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    // The size is asked after the data, the order SQLite advises. NULL and a blob of no bytes both
    // give an empty string here; is_null tells them apart.
    int const size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool Statement::is_null(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Database::Database(Database&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        // With close_v2 a connection that still has statements lingers until the last of them is
        // finalized, so the two may be destroyed in either order.
        sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

Database::~Database() {
    sqlite3_close_v2(m_db);
}

Result<Database> Database::open(const fs::path& path, int busy_ms) {
    sqlite3* db = nullptr;
    int const rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the check, because SQLite usually hands out a connection even when opening
    // fails, and it must be closed once its message is read.
    Database out(db);
    if (rc != SQLITE_OK)
        return fail(error_of(db));
    sqlite3_busy_timeout(db, busy_ms);
    sqlite3_extended_result_codes(db, 1);
    return out;
}

Result<void> Database::exec(const std::string& sql) {
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(error_of(m_db));
    return {};
}

Result<Statement> Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // Compiles only the first statement of `sql`; the persistent flag tells SQLite that it will be
    // kept and reused.
    int const rc = sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return fail(error_of(m_db));
    }
    return Statement(m_db, stmt);
}

bool Database::damaged() const {
    return m_db && is_damage(sqlite3_extended_errcode(m_db));
}

Result<Transaction> Transaction::begin(Database& db) {
    TRY(db.exec("BEGIN IMMEDIATE"));
    // The transaction points at `db`, which must therefore neither move nor go away before it
    // ends.
    return Transaction(db);
}

Transaction::Transaction(Transaction&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Transaction::~Transaction() {
    if (m_db)
        (void)m_db->exec("ROLLBACK");
}

Result<void> Transaction::commit() {
    // Cleared first, so that the destructor sends no ROLLBACK after the COMMIT. A transaction
    // commits at most once.
    Database* const db = std::exchange(m_db, nullptr);
    return db->exec("COMMIT");
}

bool is_lock_error(const std::string& error) {
    // Compares the end of the text, since error_of puts its own prefix before SQLite's message.
    return error.ends_with(sqlite3_errstr(SQLITE_BUSY));
}

std::string fts5_phrase(std::string_view text) {
    std::string out = "\"";
    for (char const c : text) {
        out += c;
        // A quote inside is written twice: say "hi" becomes "say ""hi""".
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

} // namespace quietpad::log
