// Internal header: not installed.
#pragma once

#include <QString>
#include <memory>

#include "render/sources/RecordSource.h"

namespace render {

// The rows of a table or of a query, through a Qt SQL driver. The database
// is opened read-only (SQLite's read-only open, or a read-only transaction
// where the server has them) and read with a forward-only cursor, so rows
// are fetched as they are drawn. Column names are the field codes.
class SqlSource final : public RecordSource {
public:
  struct Settings {
    QString driver;    // "QSQLITE", "QPSQL", "QMYSQL", "QODBC"
    QString database;  // a file, a database name or an ODBC connection
    QString host;      // a host name or a socket folder
    QString user;
    int port = -1;
    std::string table;  // one of table and query
    std::string query;
    std::string name;  // for messages
  };
  explicit SqlSource(const Settings& settings);
  ~SqlSource() override;

  const std::string& Name() const override { return name_; }
  const std::vector<std::string>& Columns() const override { return columns_; }
  void ForEach(const RecordFunction& each) override;

private:
  struct Connection;
  std::string name_;
  std::vector<std::string> columns_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace render
