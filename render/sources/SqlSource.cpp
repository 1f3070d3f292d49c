#include "render/sources/SqlSource.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <atomic>

#include "render/RenderError.h"
#include "render/sources/CellText.h"

namespace render {
namespace {

std::string Why(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  return text.isEmpty() ? std::string("no reason given") : text.toStdString();
}

std::string ValueText(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return celltext::Number(value.toDouble());
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime:
      return celltext::IsoDate(value.toDateTime().toString(Qt::ISODate).toStdString());
    case QMetaType::QTime:
      return value.toTime().toString(Qt::ISODate).toStdString();
    case QMetaType::Bool:
      return value.toBool() ? "true" : "false";
    case QMetaType::QByteArray:
      return value.toByteArray().toStdString();
    default:
      return value.toString().toStdString();
  }
}

}  // namespace

// The driver's connection and the query over it. Qt keeps connections by
// name; each source has its own, removed when it closes.
struct SqlSource::Connection {
  QString id;
  QSqlDatabase db;
  std::unique_ptr<QSqlQuery> query;
  bool transaction = false;

  ~Connection() {
    if (query) {
      query->finish();
      if (transaction) query->exec(QStringLiteral("ROLLBACK"));
      query.reset();
    }
    if (db.isValid()) db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(id);
  }
};

SqlSource::SqlSource(const Settings& s)
    : name_(s.name), connection_(std::make_unique<Connection>()) {
  static std::atomic<int> next{0};
  Connection& c = *connection_;
  c.id = QStringLiteral("labelrender-%1").arg(next++);
  if (!QSqlDatabase::isDriverAvailable(s.driver))
    throw RenderError(RenderError::kInvalidData, name_,
                      "no database driver " + s.driver.toStdString() +
                          " is installed (Debian packages it as libqt6sql6-*)");
  c.db = QSqlDatabase::addDatabase(s.driver, c.id);
  c.db.setDatabaseName(s.database);
  if (!s.host.isEmpty()) c.db.setHostName(s.host);
  if (!s.user.isEmpty()) c.db.setUserName(s.user);
  if (s.port > 0) c.db.setPort(s.port);
  // Read-only where the driver can open so, and a bounded wait for a server.
  if (s.driver == QLatin1String("QSQLITE")) {
    if (!QFileInfo(s.database).isFile())
      throw RenderError(RenderError::kInvalidData, name_,
                        "no database file " + s.database.toStdString());
    c.db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
  } else if (s.driver == QLatin1String("QPSQL")) {
    c.db.setConnectOptions(QStringLiteral("connect_timeout=10"));
  } else if (s.driver == QLatin1String("QMYSQL")) {
    // The client's own option files hold the password ([client] in ~/.my.cnf).
    c.db.setConnectOptions(
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_READ_DEFAULT_GROUP=client"));
    const QByteArray password = qgetenv("MYSQL_PWD");
    if (!password.isEmpty()) c.db.setPassword(QString::fromUtf8(password));
  } else if (s.driver == QLatin1String("QODBC")) {
    c.db.setConnectOptions(
        QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY;SQL_ATTR_LOGIN_TIMEOUT=10"));
  }
  if (!c.db.open())
    throw RenderError(RenderError::kInvalidData, name_,
                      "the database cannot be opened: " + Why(c.db.lastError()));

  c.query = std::make_unique<QSqlQuery>(c.db);
  if (s.driver == QLatin1String("QPSQL") || s.driver == QLatin1String("QMYSQL")) {
    if (!c.query->exec(QStringLiteral("START TRANSACTION READ ONLY")))
      throw RenderError(name_ +
                        ": cannot start a read-only transaction: " + Why(c.query->lastError()));
    c.transaction = true;
  } else if (s.driver == QLatin1String("QSQLITE")) {
    c.query->exec(QStringLiteral("PRAGMA query_only = 1"));
  }
  c.query->setForwardOnly(true);
  QString sql;
  if (!s.table.empty())
    sql = QStringLiteral("SELECT * FROM ") +
          c.db.driver()->escapeIdentifier(QString::fromStdString(s.table), QSqlDriver::TableName);
  else
    sql = QString::fromStdString(s.query);
  if (!c.query->exec(sql)) {
    const std::string what =
        s.table.empty() ? "the query failed" : "table " + s.table + " cannot be read";
    throw RenderError(RenderError::kInvalidData, name_, what + ": " + Why(c.query->lastError()));
  }
  if (!c.query->isSelect())
    throw RenderError(RenderError::kInvalidData, name_, "the query returns no rows to print");
  const QSqlRecord record = c.query->record();
  for (int i = 0; i < record.count(); ++i) columns_.push_back(record.fieldName(i).toStdString());
  if (columns_.empty())
    throw RenderError(RenderError::kInvalidData, name_, "the query returns no columns");
}

SqlSource::~SqlSource() = default;

void SqlSource::ForEach(const RecordFunction& each) {
  QSqlQuery& query = *connection_->query;
  Record record;
  record.values.resize(columns_.size());
  std::size_t number = 0;
  while (query.next()) {
    record.number = ++number;
    record.where = "row " + std::to_string(number);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      record.values[i] = ValueText(query.value(static_cast<int>(i)));
      CheckValue(record.values[i], record.where, i);
    }
    if (!each(record)) return;
  }
  if (query.lastError().isValid())
    throw RenderError(
        RenderError::kInvalidData, name_,
        "reading row " + std::to_string(number + 1) + " failed: " + Why(query.lastError()));
}

}  // namespace render
