#pragma once

#include "platform/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quietpad::log {

namespace fs = std::filesystem;

/// One prepared SQLite statement. Binding and reading go by position, from 1 and from 0 as in
/// SQLite's own interface.
class Statement {
public:
    Statement() = default;
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);
    void bind_blob(int index, std::string_view bytes);
    void bind_null(int index);

    /// True while a row is ready, false when done; the error of a failed step.
    [[nodiscard]] Result<bool> step();
    /// Runs to the end, ignoring rows.
    [[nodiscard]] Result<void> run();
    /// Resets it for the next use, bindings cleared.
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool is_null(int column) const;

    /// SQLite's own statement, for what this class does not wrap (binding a pointer).
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

/// An open SQLite database. Errors carry SQLite's text and note whether the file is damaged (or
/// not a database at all), which callers answer by starting over.
class Database {
public:
    Database() = default;
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    /// Opens or creates the file, waiting up to `busy_ms` for another process's lock.
    [[nodiscard]] static Result<Database> open(const fs::path& path, int busy_ms);

    [[nodiscard]] Result<void> exec(const std::string& sql);
    [[nodiscard]] Result<Statement> prepare(std::string_view sql);

    /// True when the last error said the file is damaged or not a database.
    bool damaged() const;

private:
    explicit Database(sqlite3* db) : m_db(db) {}
    sqlite3* m_db = nullptr;
};

/// True for the error of a lock that another connection held past the wait (SQLite's
/// "database is locked"): the file is sound, only busy.
bool is_lock_error(const std::string& error);

/// `text` as one phrase of FTS5's query language: in double quotes, its own quotes doubled.
std::string fts5_phrase(std::string_view text);

/// A transaction that rolls back unless committed, so that an error or an early return leaves the
/// file as it was.
class Transaction {
public:
    /// Begins one that takes the write lock at once (BEGIN IMMEDIATE).
    [[nodiscard]] static Result<Transaction> begin(Database& db);
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    [[nodiscard]] Result<void> commit();

private:
    explicit Transaction(Database& db) : m_db(&db) {}
    Database* m_db = nullptr;
};

} // namespace quietpad::log
