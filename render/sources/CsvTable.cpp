#include "render/sources/CsvTable.h"

#include <csv.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QStringDecoder>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileAccess.h"
#include "render/RenderError.h"

namespace render {

// Where the bytes come from: a file, read again for every pass, or text
// held in memory.
struct CsvTable::Source {
  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() {
    if (fd >= 0) ::close(fd);
  }
  std::string name;
  std::string path;  // empty: `fd`, or else `bytes`
  int fd = -1;       // a copy of a stream, read from its start on every pass
  std::string bytes;
  bool gbk = false;
};

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line never splits a UTF-8 sequence, nor a GBK character: neither uses a
// line feed inside one.
bool IsUtf8(std::string_view line) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text =
      decoder.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
  return !decoder.hasError();
}

struct NotUtf8 {};

// Hands the source's physical lines, line feed included, to `line`, which
// returns false to stop.
template <typename LineFunction>
void ForEachLine(const CsvTable::Source& source, LineFunction&& line) {
  if (source.fd >= 0) {
    std::string pending;
    std::vector<char> block(std::size_t{1} << 16);
    off_t offset = 0;
    for (;;) {
      const ssize_t n = ::pread(source.fd, block.data(), block.size(), offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw RenderError(source.name + ": the data cannot be read to its end");
      if (n == 0) break;
      offset += n;
      std::string_view chunk(block.data(), static_cast<std::size_t>(n));
      while (!chunk.empty()) {
        const std::size_t end = chunk.find('\n');
        pending.append(chunk.substr(0, end == std::string_view::npos ? chunk.size() : end + 1));
        if (end == std::string_view::npos) break;
        chunk.remove_prefix(end + 1);
        if (!line(std::string_view(pending))) return;
        pending.clear();
      }
    }
    if (!pending.empty()) line(std::string_view(pending));
    return;
  }
  if (source.path.empty()) {
    std::string_view rest = source.bytes;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view one =
          rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
      rest.remove_prefix(one.size());
      if (!line(one)) return;
    }
    return;
  }
  std::ifstream file(source.path, std::ios::binary);
  if (!file) throw RenderError(source.name + ": the file cannot be opened any more");
  std::string buffer;
  while (std::getline(file, buffer)) {
    if (!file.eof()) buffer += '\n';
    if (!line(std::string_view(buffer))) return;
  }
  if (file.bad()) throw RenderError(source.name + ": the file cannot be read to its end");
}

// libcsv fed one physical line at a time, so that the line a row starts on
// is known: the first line that is not blank once a row has ended (libcsv
// itself skips blank lines).
class RowReader {
public:
  using RowFunction = std::function<bool(std::vector<std::string>&, std::size_t)>;

  explicit RowReader(const CsvTable::Source& source) : source_(source) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
      throw RenderError(source.name + ": out of memory");
    csv_set_space_func(&parser_, [](unsigned char) { return 0; });
  }
  ~RowReader() { csv_free(&parser_); }
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // Calls `row` with every row and the line it starts on, until it returns
  // false. Throws NotUtf8 for a line that is not, unless reading as GBK.
  void Read(const RowFunction& row) {
    row_ = &row;
    ForEachLine(source_, [&](std::string_view line) {
      if (line_ == 0 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
      ++line_;
      std::string decoded;
      if (source_.gbk) {
        try {
          decoded = sys::CodePage::FromGbk(line);
        } catch (const automation::Error&) {
          throw RenderError(source_.name + ": the text is neither UTF-8 nor GBK");
        }
        line = decoded;
      } else if (!IsUtf8(line)) {
        throw NotUtf8{};
      }
      if (atRowStart_ && line.find_first_not_of("\r\n") != std::string_view::npos) {
        rowLine_ = line_;
        atRowStart_ = false;
      }
      if (csv_parse(&parser_, line.data(), line.size(), OnField, OnRowEnd, this) != line.size())
        Fail();
      return !stopped_;
    });
    if (!stopped_ && csv_fini(&parser_, OnField, OnRowEnd, this) != 0) Fail();
  }

private:
  [[noreturn]] void Fail() {
    const int error = csv_error(&parser_);
    const std::string what =
        error == CSV_EPARSE ? "a quote out of place or not closed" : csv_strerror(error);
    throw RenderError(source_.name + ": line " + std::to_string(line_) + ": " + what);
  }
  static void OnField(void* data, std::size_t length, void* self) {
    auto& r = *static_cast<RowReader*>(self);
    if (!r.stopped_) r.cells_.emplace_back(static_cast<const char*>(data), length);
  }
  static void OnRowEnd(int, void* self) {
    auto& r = *static_cast<RowReader*>(self);
    if (!r.stopped_ && !(*r.row_)(r.cells_, r.rowLine_)) r.stopped_ = true;
    r.cells_.clear();
    r.atRowStart_ = true;
  }

  const CsvTable::Source& source_;
  csv_parser parser_{};
  const RowFunction* row_ = nullptr;
  std::vector<std::string> cells_;
  std::size_t line_ = 0;
  std::size_t rowLine_ = 0;
  bool atRowStart_ = true;
  bool stopped_ = false;
};

std::string CellsError(const std::string& source, std::size_t line, std::size_t cells,
                       std::size_t width) {
  return source + ": line " + std::to_string(line) + ": " + std::to_string(cells) +
         (cells == 1 ? " cell" : " cells") + " where the header has " + std::to_string(width);
}

}  // namespace

CsvTable CsvTable::Check(std::shared_ptr<Source> source) {
  CsvTable table;
  // As UTF-8, and again as GBK when that fails.
  for (bool gbk : {false, true}) {
    source->gbk = gbk;
    table.columns_.clear();
    table.count_ = 0;
    bool header = true;
    try {
      RowReader(*source).Read([&](std::vector<std::string>& cells, std::size_t line) {
        if (header) {
          table.columns_ = std::move(cells);
          header = false;
        } else if (cells.size() != table.columns_.size()) {
          throw RenderError(CellsError(source->name, line, cells.size(), table.columns_.size()));
        } else {
          ++table.count_;
        }
        return true;
      });
    } catch (const NotUtf8&) {
      continue;
    }
    if (header)
      throw RenderError(source->name + ": the file is empty; its first row must name the columns");
    table.source_ = std::move(source);
    return table;
  }
  throw RenderError(source->name + ": the text is neither UTF-8 nor GBK");
}

CsvTable CsvTable::Parse(std::string bytes, const std::string& source) {
  auto held = std::make_shared<Source>();
  held->name = source;
  held->bytes = std::move(bytes);
  return Check(std::move(held));
}

CsvTable CsvTable::Read(const std::string& path) {
  // A pipe cannot be read twice: what it gives is copied to a temporary file
  // as it comes, and read from there.
  struct stat st {};
  const bool stream = path == "-" || (::stat(path.c_str(), &st) == 0 &&
                                      (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)));
  if (stream) {
    auto copy = std::make_shared<Source>();
    copy->name = path == "-" ? "standard input" : path;
    if (path == "-") {
      copy->fd = sys::FileAccess::SpoolStream(STDIN_FILENO, copy->name);
    } else {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return Parse(sys::FileAccess::ReadWholeFile(path), path);  // its error
      try {
        copy->fd = sys::FileAccess::SpoolStream(fd, copy->name);
      } catch (...) {
        ::close(fd);
        throw;
      }
      ::close(fd);
    }
    return Check(std::move(copy));
  }
  // A missing file or a folder raises the file access layer's error here;
  // devices are refused there.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return Parse(sys::FileAccess::ReadWholeFile(path), path);
  auto file = std::make_shared<Source>();
  file->name = path;
  file->path = path;
  return Check(std::move(file));
}

int CsvTable::ColumnIndex(std::string_view name) const {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (QString::fromStdString(columns_[i]).compare(wanted, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  return -1;
}

void CsvTable::ForEach(std::size_t first, std::size_t last, const RecordFunction& each) const {
  if (!source_ || first > last) return;
  std::size_t number = 0;  // the header is row 0
  bool header = true;
  RowReader(*source_).Read([&](std::vector<std::string>& cells, std::size_t line) {
    if (header) {
      header = false;
      return true;
    }
    ++number;
    if (cells.size() != columns_.size())
      throw RenderError(CellsError(source_->name, line, cells.size(), columns_.size()));
    if (number >= first) each(number, cells);
    return number < last;
  });
  if (number < last) throw RenderError(source_->name + ": the file changed while it was read");
}

}  // namespace render
