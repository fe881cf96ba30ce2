#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/culture.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks a file as our store ("TnPf"); a SQLite file with tables but another id is foreign.
constexpr int64_t kApplicationId = 0x546E5066;
constexpr int64_t kSchemaVersion = 1;

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS preferences ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    "  value"  // no declared type: SQLite keeps each value in the storage class it was bound with
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1416515686;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1416515686);

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Why a store could not be opened. Unreadable: what is on disk is not a usable store, so it
// is moved aside. Unavailable: the file may be fine but cannot be used now (locked by
// another process, disk full, out of memory, I/O error): it is left alone.
enum class Fault { None, Unreadable, Unavailable };

struct Opened {
  Database db;
  Fault fault = Fault::None;
  std::string reason;
};

// Only a file whose contents are damaged or foreign is Unreadable; a store that cannot be
// opened or written for any other reason (permissions, a read-only folder, a "-wal" path that
// is taken, a full disk) holds values that must never be dropped.
Fault Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR:
      return Fault::Unreadable;
    default:
      return Fault::Unavailable;
  }
}

std::string Describe(sqlite3* db, int code) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  std::string text = fmt::format("{} (SQLite code {})", message, code);
  // The system's reason says more than "disk I/O error": "No space left on device".
  const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
  if (systemError != 0) text += fmt::format(": {}", std::strerror(systemError));
  return text;
}

Opened Fail(Fault fault, std::string reason) { return Opened{nullptr, fault, std::move(reason)}; }

Opened Fail(sqlite3* db, int code) { return Fail(Classify(code), Describe(db, code)); }

// Resets a statement and drops its bindings when one use of it ends.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

int Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  return code;
}

// Runs a statement that yields one row and keeps its first column as an integer or a text.
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
  Statement statement;
  int code = Prepare(db, sql, statement);
  if (code != SQLITE_OK) return code;
  code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_ERROR : code;
  out = sqlite3_column_int64(statement.get(), 0);
  return SQLITE_OK;
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
  Statement statement;
  int code = Prepare(db, sql, statement);
  if (code != SQLITE_OK) return code;
  code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_ERROR : code;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
  out = text != nullptr ? text : "";
  return SQLITE_OK;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view may have one.
  const char* data = text.data() != nullptr ? text.data() : "";
  sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A path as the path of a "file:" URI: every byte but unreserved ones and '/' percent-encoded.
std::string UriPath(const fs::path& path) {
  std::string out;
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

// How a store is opened: for reading and writing (created when missing), or, when that is
// impossible, read-only so that its values are kept. `Immutable` reads the file alone, for a
// store whose side files ("-wal", "-shm") cannot be made or opened.
enum class Access { ReadWrite, ReadOnly, Immutable };

// Opens the file, checks that it is a sound store of ours (or empty, and then makes it
// one) and sets the durability the store promises.
Opened OpenDatabase(const fs::path& file, Access access = Access::ReadWrite) {
  sqlite3* raw = nullptr;
  int code = SQLITE_OK;
  switch (access) {
    case Access::ReadWrite:
      code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      break;
    case Access::ReadOnly:
      code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
      break;
    case Access::Immutable: {
      const std::string uri = "file:" + UriPath(fs::absolute(file)) + "?immutable=1";
      code = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      break;
    }
  }
  Database db(raw);
  if (code != SQLITE_OK) return Fail(db.get(), code);
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 5000);
  const bool readOnly = access != Access::ReadWrite;
  if (!readOnly && sqlite3_db_readonly(db.get(), "main") == 1) return Fail(Fault::Unavailable, "the file is not writable");

  // The checks read one snapshot: another process may be creating the store right now, and a
  // header read before its commit with a table count after it would look like a foreign file.
  if ((code = sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(db.get(), code);
  // The first read of the file: garbage fails here with "file is not a database".
  int64_t applicationId = 0;
  if ((code = QueryInt(db.get(), "PRAGMA application_id", applicationId)) != SQLITE_OK) {
    return Fail(db.get(), code);
  }
  std::string check;
  if ((code = QueryText(db.get(), "PRAGMA quick_check", check)) != SQLITE_OK) return Fail(db.get(), code);
  if (check != "ok") return Fail(Fault::Unreadable, fmt::format("damaged: {}", check));

  int64_t tables = 0;
  if ((code = QueryInt(db.get(), "SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK) {
    return Fail(db.get(), code);
  }
  if ((code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(db.get(), code);
  if (tables == 0 && readOnly) {
    return Fail(Fault::Unavailable, "an empty store that cannot be written");
  } else if (tables == 0) {
    if ((code = sqlite3_exec(db.get(), kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
      std::string reason = Describe(db.get(), code);
      sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      return Fail(Classify(code), std::move(reason));
    }
  } else {
    if (applicationId != kApplicationId) {
      return Fail(Fault::Unreadable, fmt::format("not a preference store (application id {})", applicationId));
    }
    int64_t version = 0;
    if ((code = QueryInt(db.get(), "PRAGMA user_version", version)) != SQLITE_OK) return Fail(db.get(), code);
    if (version != kSchemaVersion) {
      return Fail(Fault::Unreadable, fmt::format("schema version {}, expected {}", version, kSchemaVersion));
    }
    Statement probe;
    if ((code = Prepare(db.get(), "SELECT key, type, value FROM preferences", probe)) != SQLITE_OK) {
      return Fail(Fault::Unreadable, fmt::format("no preference table: {}", Describe(db.get(), code)));
    }
  }

  if (readOnly) return Opened{std::move(db), Fault::None, {}};
  // Each write is its own transaction; FULL syncs the log at every commit, so a write that
  // returned survives a killed process and a power cut alike.
  std::string mode;
  if ((code = QueryText(db.get(), "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return Fail(db.get(), code);
  if (mode != "wal" && (code = QueryText(db.get(), "PRAGMA journal_mode = DELETE", mode)) != SQLITE_OK) {
    return Fail(db.get(), code);
  }
  if ((code = sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return Fail(db.get(), code);
  }
  return Opened{std::move(db), Fault::None, {}};
}

bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// A plainer reason than SQLite's "unable to open database file" where the cause can be seen.
std::string WhyNotWritable(const fs::path& file, const std::string& sqliteReason) {
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const fs::path side = file.string() + suffix;
    if (Exists(side) && !fs::is_regular_file(side, ec)) {
      return fmt::format("{} is in the way (not a file): {}", side.string(), sqliteReason);
    }
  }
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (::access(folder.c_str(), W_OK) != 0) {
    return fmt::format("the folder {} is not writable ({}): {}", folder.string(), std::strerror(errno), sqliteReason);
  }
  if (Exists(file) && ::access(file.c_str(), W_OK) != 0) {
    return fmt::format("the file is not writable ({}): {}", std::strerror(errno), sqliteReason);
  }
  return sqliteReason;
}

// Renames an unreadable store (and the journal files SQLite keeps beside it, which must not
// be replayed into the fresh store) to "<file>.corrupt-<stamp>[-<n>]".
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  const DateTime now = LocalNow();
  const std::string base = fmt::format("{}.corrupt-{:04}{:02}{:02}-{:02}{:02}{:02}", file.string(), now.year,
                                       now.month, now.day, now.hour, now.minute, now.second);
  fs::path target = base;
  for (int n = 1; Exists(target) || Exists(target.string() + "-wal"); ++n) target = fmt::format("{}-{}", base, n);

  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    error = fmt::format("cannot rename it to {}: {}", target.string(), ec.message());
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const fs::path side = file.string() + suffix;
    if (!Exists(side)) continue;
    fs::rename(side, target.string() + suffix, ec);
    if (ec) fs::remove(side, ec);
    if (ec) {
      error = fmt::format("cannot move {} out of the way: {}", side.string(), ec.message());
      return std::nullopt;
    }
  }
  return target;
}

}  // namespace

struct PreferenceStore::Impl {
  fs::path file;
  Database db;
  Statement get;
  Statement set;
  Statement has;
  Statement remove;
  Statement removeAll;
  Statement begin;
  Statement commit;
  Statement rollback;
  bool readOnly = false;
  std::mutex mutex;

  int PrepareStatements() {
    int code = SQLITE_OK;
    if ((code = Prepare(db.get(), "SELECT type, value FROM preferences WHERE key = ?1", get)) != SQLITE_OK ||
        (code = Prepare(db.get(), "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)",
                        set)) != SQLITE_OK ||
        (code = Prepare(db.get(), "SELECT 1 FROM preferences WHERE key = ?1", has)) != SQLITE_OK ||
        (code = Prepare(db.get(), "DELETE FROM preferences WHERE key = ?1", remove)) != SQLITE_OK ||
        (code = Prepare(db.get(), "DELETE FROM preferences", removeAll)) != SQLITE_OK ||
        (code = Prepare(db.get(), "BEGIN IMMEDIATE", begin)) != SQLITE_OK ||
        (code = Prepare(db.get(), "COMMIT", commit)) != SQLITE_OK ||
        (code = Prepare(db.get(), "ROLLBACK", rollback)) != SQLITE_OK) {
      return code;
    }
    return SQLITE_OK;
  }

  void LogFailure(std::string_view action, std::string_view key, int code) {
    log::Error(fmt::format("[PREFS] Cannot {} \"{}\" in the preference store {}: {}", action, key, file.string(),
                           readOnly ? "the store was opened read-only" : Describe(db.get(), code)));
  }

  // Runs one statement that returns no row.
  int Run(sqlite3_stmt* statement) {
    StatementUse use(statement);
    const int code = sqlite3_step(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  }

  // Reads the key's value when it is stored with `type`; `read` turns the value column into
  // the result and may refuse it (nullopt) when it does not fit.
  template <typename T, typename Read>
  T Get(std::string_view key, const char* type, T defaultValue, Read read) {
    std::lock_guard lock(mutex);
    StatementUse use(get.get());
    BindText(get.get(), 1, key);
    const int code = sqlite3_step(get.get());
    if (code == SQLITE_DONE) return defaultValue;
    if (code != SQLITE_ROW) {
      LogFailure("read", key, code);
      return defaultValue;
    }
    const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(get.get(), 0));
    if (stored == nullptr || std::strcmp(stored, type) != 0) return defaultValue;
    std::optional<T> value = read(get.get());
    return value ? std::move(*value) : defaultValue;
  }

  // Stores the key with `type`; `bind` binds the value as parameter 3.
  template <typename Bind>
  void Set(std::string_view key, const char* type, Bind bind) {
    std::lock_guard lock(mutex);
    StatementUse use(set.get());
    BindText(set.get(), 1, key);
    sqlite3_bind_text(set.get(), 2, type, -1, SQLITE_STATIC);
    bind(set.get());
    const int code = sqlite3_step(set.get());
    if (code != SQLITE_DONE) LogFailure("write", key, code);
  }
};

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      log::Error(fmt::format("[PREFS] Cannot create the folder {} for the preference store: {}",
                             file.parent_path().string(), ec.message()));
      return nullptr;
    }
  }

  Opened opened = OpenDatabase(file);
  if (opened.fault == Fault::Unreadable && Exists(file)) {
    std::string error;
    const auto moved = MoveAside(file, error);
    if (!moved) {
      log::Error(fmt::format("[PREFS] The preference store {} is unreadable ({}) and {}", file.string(),
                             opened.reason, error));
      return nullptr;
    }
    log::Warning(fmt::format("[PREFS] The preference store {} was unreadable ({}); moved it to {} and started a "
                             "fresh store.",
                             file.string(), opened.reason, moved->string()));
    opened = OpenDatabase(file);
  }
  bool readOnly = false;
  if (opened.fault == Fault::Unavailable && Exists(file)) {
    // The values are there but cannot be written: keep them, read-only, rather than lose them.
    const std::string reason = WhyNotWritable(file, opened.reason);
    Opened reading = OpenDatabase(file, Access::ReadOnly);
    if (reading.fault != Fault::None) reading = OpenDatabase(file, Access::Immutable);
    if (reading.fault == Fault::None) {
      log::Warning(fmt::format("[PREFS] The preference store {} cannot be written ({}); opened it read-only: its "
                               "values are kept and every change is refused.",
                               file.string(), reason));
      opened = std::move(reading);
      readOnly = true;
    } else {
      opened.reason = reason;
    }
  } else if (opened.fault == Fault::Unavailable) {
    opened.reason = WhyNotWritable(file, opened.reason);
  }
  if (opened.fault != Fault::None) {
    log::Error(fmt::format("[PREFS] Cannot open the preference store {}: {}", file.string(), opened.reason));
    return nullptr;
  }

  auto impl = std::make_unique<Impl>();
  impl->readOnly = readOnly;
  impl->file = file;
  impl->db = std::move(opened.db);
  if (const int code = impl->PrepareStatements(); code != SQLITE_OK) {
    log::Error(fmt::format("[PREFS] Cannot open the preference store {}: {}", file.string(),
                           Describe(impl->db.get(), code)));
    return nullptr;
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return impl_->Get(key, "int", defaultValue, [](sqlite3_stmt* row) -> std::optional<int32_t> {
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(row, 1);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int32_t>(value);
  });
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  impl_->Set(key, "int", [value](sqlite3_stmt* statement) { sqlite3_bind_int64(statement, 3, value); });
}

int32_t PreferenceStore::IncrementInt(std::string_view key, int32_t delta) {
  Impl& impl = *impl_;
  std::lock_guard lock(impl.mutex);
  // One write transaction: a reader in another process waits (busy timeout) instead of reading
  // the old value, so concurrent increments never lose one.
  int code = impl.Run(impl.begin.get());
  if (code != SQLITE_OK) {
    impl.LogFailure("increment", key, code);
    return 0;
  }
  int64_t current = 0;
  {
    StatementUse use(impl.get.get());
    BindText(impl.get.get(), 1, key);
    code = sqlite3_step(impl.get.get());
    if (code == SQLITE_ROW) {
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(impl.get.get(), 0));
      if (type != nullptr && std::strcmp(type, "int") == 0 && sqlite3_column_type(impl.get.get(), 1) == SQLITE_INTEGER) {
        current = std::clamp<int64_t>(sqlite3_column_int64(impl.get.get(), 1), std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
      }
    } else if (code != SQLITE_DONE) {
      impl.LogFailure("read", key, code);
      impl.Run(impl.rollback.get());
      return 0;
    }
  }
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  const int64_t wanted = current + delta;
  const auto next = static_cast<int32_t>(std::clamp(wanted, kMin, kMax));
  if (wanted != next) {
    log::Warning(fmt::format("[PREFS] \"{}\" stays at {}: it cannot count further in a 32-bit integer", key, next));
  }
  {
    StatementUse use(impl.set.get());
    BindText(impl.set.get(), 1, key);
    sqlite3_bind_text(impl.set.get(), 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int64(impl.set.get(), 3, next);
    code = sqlite3_step(impl.set.get());
  }
  if (code == SQLITE_DONE) code = impl.Run(impl.commit.get());
  if (code != SQLITE_OK && code != SQLITE_DONE) {
    impl.LogFailure("write", key, code);
    impl.Run(impl.rollback.get());
    return static_cast<int32_t>(current);
  }
  return next;
}

bool PreferenceStore::IsReadOnly() const { return impl_->readOnly; }

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return impl_->Get(key, "float", defaultValue, [](sqlite3_stmt* row) -> std::optional<float> {
    switch (sqlite3_column_type(row, 1)) {
      case SQLITE_FLOAT: return static_cast<float>(sqlite3_column_double(row, 1));
      case SQLITE_INTEGER: return static_cast<float>(sqlite3_column_int64(row, 1));
      case SQLITE_BLOB: {
        // NaN, which SQLite would store as NULL, is kept as its four bytes, low byte first.
        if (sqlite3_column_bytes(row, 1) != 4) return std::nullopt;
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(row, 1));
        uint32_t bits = 0;
        for (int i = 3; i >= 0; --i) bits = bits << 8 | bytes[i];
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      default: return std::nullopt;
    }
  });
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  impl_->Set(key, "float", [value](sqlite3_stmt* statement) {
    if (!std::isnan(value)) {
      // A double holds every float exactly.
      sqlite3_bind_double(statement, 3, static_cast<double>(value));
      return;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    sqlite3_bind_blob(statement, 3, bytes, sizeof bytes, SQLITE_TRANSIENT);
  });
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return impl_->Get(key, "string", std::string(defaultValue), [](sqlite3_stmt* row) -> std::optional<std::string> {
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 1)));
  });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  impl_->Set(key, "string", [value](sqlite3_stmt* statement) { BindText(statement, 3, value); });
}

bool PreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  sqlite3_stmt* statement = impl_->has.get();
  StatementUse use(statement);
  BindText(statement, 1, key);
  const int code = sqlite3_step(statement);
  if (code == SQLITE_ROW) return true;
  if (code != SQLITE_DONE) impl_->LogFailure("look up", key, code);
  return false;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  sqlite3_stmt* statement = impl_->remove.get();
  StatementUse use(statement);
  BindText(statement, 1, key);
  const int code = sqlite3_step(statement);
  if (code != SQLITE_DONE) impl_->LogFailure("delete", key, code);
}

void PreferenceStore::DeleteAll() {
  std::lock_guard lock(impl_->mutex);
  sqlite3_stmt* statement = impl_->removeAll.get();
  StatementUse use(statement);
  const int code = sqlite3_step(statement);
  if (code != SQLITE_DONE) {
    log::Error(fmt::format("[PREFS] Cannot delete all keys of the preference store {}: {}", impl_->file.string(),
                           Describe(impl_->db.get(), code)));
  }
}

const fs::path& PreferenceStore::File() const { return impl_->file; }

}  // namespace engine
