#include "render/sources/RecordSource.h"

#include <QFileInfo>
#include <QString>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>
#include <filesystem>

#include "render/RenderError.h"
#include "render/sources/CsvSource.h"
#include "render/sources/JsonLinesSource.h"
#include "render/sources/OdsSource.h"
#include "render/sources/SqlSource.h"
#include "render/sources/XlsxSource.h"

namespace render {
namespace {

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The kind a format name or a file extension stands for.
std::string KindOf(const std::string& name) {
  const std::string n = Lower(name);
  if (n == "csv" || n == "txt" || n == "tsv") return "csv";
  if (n == "xlsx" || n == "xlsm") return "xlsx";
  if (n == "ods") return "ods";
  if (n == "jsonl" || n == "ndjson" || n == "json") return "jsonl";
  if (n == "sqlite" || n == "sqlite3" || n == "db") return "sqlite";
  return {};
}

struct Parameters {
  std::string table, query, sheet, host;
  int port = -1;
};

// "?key=value&..." after a path or URL, percent-decoded.
Parameters ParametersOf(const QString& text, const std::string& name) {
  Parameters p;
  const QUrlQuery query(text);
  for (const auto& [key, rawValue] : query.queryItems(QUrl::FullyDecoded)) {
    const std::string value = rawValue.toStdString();
    if (key == QLatin1String("table"))
      p.table = value;
    else if (key == QLatin1String("query"))
      p.query = value;
    else if (key == QLatin1String("sheet"))
      p.sheet = value;
    else if (key == QLatin1String("host"))
      p.host = value;
    else if (key == QLatin1String("port"))
      p.port = rawValue.toInt();
    else if (key == QLatin1String("password"))
      throw RenderError(name +
                        ": a password does not belong in the data location; give it in "
                        "the environment or the database client's own file");
    else
      throw RenderError(
          RenderError::kInvalidData, name,
          "unknown setting '" + key.toStdString() + "' (known: table, query, sheet, host, port)");
  }
  return p;
}

void NeedTableOrQuery(const Parameters& p, const std::string& name) {
  if (p.table.empty() == p.query.empty())
    throw RenderError(RenderError::kInvalidData, name,
                      "name either a table (?table=T) or a query (?query=Q)");
}

std::unique_ptr<RecordSource> OpenServer(const std::string& location, const QString& driver) {
  // The settings after '?' are taken as typed (a query need not be
  // percent-encoded, but for '&' and '%'); QUrl reads the part before.
  const auto mark = location.find('?');
  QUrl url(Q(location.substr(0, mark)), QUrl::StrictMode);
  if (!url.isValid())
    throw RenderError("the data location is not a valid URL: " + url.errorString().toStdString());
  QUrlQuery items(Q(mark == std::string::npos ? std::string() : location.substr(mark + 1)));
  if (!url.password().isEmpty() || items.hasQueryItem(QStringLiteral("password"))) {
    url.setPassword(QString());
    items.removeAllQueryItems(QStringLiteral("password"));
    throw RenderError(url.toString().toStdString() +
                      (items.isEmpty() ? "" : "?" + items.toString().toStdString()) +
                      ": a password does not belong in the data location; give it in the "
                      "environment (PGPASSWORD, MYSQL_PWD) or the client's own file (~/.pgpass, "
                      "~/.my.cnf)");
  }
  const std::string name =
      url.toString().toStdString() + (mark == std::string::npos ? "" : location.substr(mark));
  const Parameters p = ParametersOf(items.toString(), name);
  NeedTableOrQuery(p, name);
  SqlSource::Settings s;
  s.driver = driver;
  s.name = name;
  s.user = url.userName();
  s.host = p.host.empty() ? url.host() : Q(p.host);
  s.port = p.port > 0 ? p.port : url.port(-1);
  s.database = url.path().startsWith(u'/') ? url.path().mid(1) : url.path();
  s.table = p.table;
  s.query = p.query;
  return std::make_unique<SqlSource>(s);
}

// "odbc:DSN?query=Q" and "sqlite:PATH?table=T": the part before the
// question mark taken as it is.
std::unique_ptr<RecordSource> OpenLocal(const std::string& location, std::size_t prefix,
                                        const QString& driver) {
  std::string rest = location.substr(prefix);
  const auto mark = rest.find('?');
  const std::string query = mark == std::string::npos ? "" : rest.substr(mark + 1);
  if (mark != std::string::npos) rest.erase(mark);
  if (driver == QLatin1String("QSQLITE") && rest.starts_with("//")) rest.erase(0, 2);
  const std::string name = location.substr(0, prefix) + rest;
  const Parameters p = ParametersOf(Q(query), name);
  NeedTableOrQuery(p, name);
  SqlSource::Settings s;
  s.driver = driver;
  s.name = name;
  s.database = Q(rest);
  s.table = p.table;
  s.query = p.query;
  return std::make_unique<SqlSource>(s);
}

}  // namespace

RecordSource::~RecordSource() = default;

const std::vector<std::string>& RecordSource::Formats() {
  static const std::vector<std::string> formats = {"csv", "xlsx", "ods", "jsonl", "sqlite"};
  return formats;
}

int RecordSource::ColumnIndex(std::string_view name) const {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  const auto& columns = Columns();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (Q(columns[i]).compare(wanted, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

void RecordSource::CheckValue(std::string_view value, const std::string& where,
                              std::size_t column) const {
  const auto& columns = Columns();
  auto fail = [&](const char* what) {
    throw RenderError(
        Name() + ": " + where + ": the value of " +
        (column < columns.size() ? columns[column] : "column " + std::to_string(column + 1)) + " " +
        what);
  };
  if (value.find('\0') != std::string_view::npos) fail("holds a NUL byte");
  bool ascii = true;
  for (char c : value)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text =
      decoder.decode(QByteArrayView(value.data(), static_cast<qsizetype>(value.size())));
  if (decoder.hasError()) fail("is not valid UTF-8");
}

std::unique_ptr<RecordSource> RecordSource::Open(const std::string& location,
                                                 const std::string& format) {
  if (location.empty()) throw RenderError("no data location given");
  const std::string lower = Lower(location.substr(0, 16));
  if (lower.starts_with("postgresql://") || lower.starts_with("postgres://"))
    return OpenServer(location, QStringLiteral("QPSQL"));
  if (lower.starts_with("mysql://") || lower.starts_with("mariadb://"))
    return OpenServer(location, QStringLiteral("QMYSQL"));
  if (lower.starts_with("odbc:")) return OpenLocal(location, 5, QStringLiteral("QODBC"));
  if (lower.starts_with("sqlite:")) return OpenLocal(location, 7, QStringLiteral("QSQLITE"));

  // A path, perhaps with "?sheet=..." or "?table=..." after it, unless a
  // file has the whole name.
  std::string path = location, query;
  std::error_code ec;
  const auto mark = location.rfind('?');
  if (mark != std::string::npos && !std::filesystem::exists(location, ec)) {
    path = location.substr(0, mark);
    query = location.substr(mark + 1);
  }
  std::string kind = format.empty() ? "" : KindOf(format);
  if (!format.empty() && kind.empty())
    throw RenderError("unknown data format '" + format +
                      "' (known: csv, xlsx, ods, jsonl, sqlite)");
  if (kind.empty()) {
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    kind = KindOf(extension);
    if (kind.empty()) kind = "csv";  // as before there were other kinds
  }
  if (kind == "sqlite") {
    const Parameters p = ParametersOf(Q(query), path);
    NeedTableOrQuery(p, path);
    SqlSource::Settings s;
    s.driver = QStringLiteral("QSQLITE");
    s.name = path;
    s.database = Q(path);
    s.table = p.table;
    s.query = p.query;
    return std::make_unique<SqlSource>(s);
  }
  const Parameters p = ParametersOf(Q(query), path);
  if (!p.table.empty() || !p.query.empty() || !p.host.empty())
    throw RenderError(RenderError::kInvalidData, path, "only a database takes a table or a query");
  if (kind == "xlsx") return std::make_unique<XlsxSource>(path, p.sheet, path);
  if (kind == "ods") return std::make_unique<OdsSource>(path, p.sheet, path);
  if (!p.sheet.empty())
    throw RenderError(RenderError::kInvalidData, path, "only a spreadsheet has sheets");
  if (kind == "jsonl") return std::make_unique<JsonLinesSource>(path, path);
  return std::make_unique<CsvSource>(CsvTable::Read(path), path == "-" ? "standard input" : path);
}

}  // namespace render
