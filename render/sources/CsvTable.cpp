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
// Lines are handed on in pieces of at most this many bytes, so that a huge
// line costs no more memory than a piece and a cell.
constexpr std::size_t kPieceBytes = 64 * 1024;

struct NotUtf8 {};

// Hands the source's physical lines, line feed included, to `piece` in one
// or more pieces: piece(text, startsLine), which returns false to stop.
template <typename PieceFunction>
void ForEachPiece(const CsvTable::Source& source, PieceFunction&& piece) {
  bool atLineStart = true;
  auto split = [&](std::string_view rest) {
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::size_t size =
          std::min(end == std::string_view::npos ? rest.size() : end + 1, kPieceBytes);
      const std::string_view one = rest.substr(0, size);
      rest.remove_prefix(size);
      if (!piece(one, atLineStart)) return false;
      atLineStart = one.back() == '\n';
    }
    return true;
  };
  if (source.fd >= 0) {
    std::vector<char> block(kPieceBytes);
    off_t offset = 0;
    for (;;) {
      const ssize_t n = ::pread(source.fd, block.data(), block.size(), offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        throw RenderError(RenderError::kFileAccess, source.name,
                          "the data cannot be read to its end");
      if (n == 0) break;
      offset += n;
      if (!split(std::string_view(block.data(), static_cast<std::size_t>(n)))) return;
    }
    return;
  }
  if (source.path.empty()) {
    split(source.bytes);
    return;
  }
  std::ifstream file(source.path, std::ios::binary);
  if (!file)
    throw RenderError(RenderError::kFileAccess, source.name, "the file cannot be opened any more");
  std::string buffer(kPieceBytes, '\0');
  while (file) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got == 0 || !split(std::string_view(buffer.data(), got))) break;
  }
  if (file.bad())
    throw RenderError(RenderError::kFileAccess, source.name, "the file cannot be read to its end");
}

// libcsv fed one piece of a physical line at a time, so that the line a row
// starts on is known: the first line that is not blank once a row has ended
// (libcsv itself skips blank lines).
class RowReader {
public:
  using RowFunction = std::function<bool(std::vector<std::string>&, std::size_t)>;

  explicit RowReader(const CsvTable::Source& source)
      : source_(source), utf8_(QStringDecoder::Utf8) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
      throw RenderError(RenderError::kOutOfMemory, source.name, "out of memory");
    csv_set_space_func(&parser_, [](unsigned char) { return 0; });
  }
  ~RowReader() { csv_free(&parser_); }
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // Calls `row` with every row and the line it starts on, until it returns
  // false. Throws NotUtf8 for a line that is not, unless reading as GBK.
  void Read(const RowFunction& row) {
    row_ = &row;
    std::string pending;  // a GBK lead byte that ended the previous piece
    ForEachPiece(source_, [&](std::string_view piece, bool startsLine) {
      if (line_ == 0 && startsLine && piece.starts_with(kByteOrderMark))
        piece.remove_prefix(kByteOrderMark.size());
      if (startsLine) ++line_;
      std::string decoded;
      if (source_.gbk) {
        std::string bytes = pending + std::string(piece);
        pending.clear();
        // Pieces may cut a two-byte character; its lead byte waits for the next.
        std::size_t at = 0;
        while (at < bytes.size()) at += static_cast<unsigned char>(bytes[at]) >= 0x81 ? 2 : 1;
        if (at > bytes.size()) {
          pending = bytes.back();
          bytes.pop_back();
        }
        try {
          decoded = sys::CodePage::FromGbk(bytes);
        } catch (const automation::Error&) {
          throw RenderError(RenderError::kInvalidData, source_.name,
                            "the text is neither UTF-8 nor GBK");
        }
        piece = decoded;
      } else {
        // decode() converts only when its result is taken.
        const QString text =
            utf8_.decode(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
        if (utf8_.hasError()) throw NotUtf8{};
      }
      if (atRowStart_ && piece.find_first_not_of("\r\n") != std::string_view::npos) {
        rowLine_ = line_;
        atRowStart_ = false;
      }
      if (csv_parse(&parser_, piece.data(), piece.size(), OnField, OnRowEnd, this) != piece.size())
        Fail();
      CheckCellSize(parser_.entry_pos);
      return !stopped_;
    });
    if (!pending.empty())
      throw RenderError(RenderError::kInvalidData, source_.name,
                        "the text is neither UTF-8 nor GBK");
    if (!stopped_ && csv_fini(&parser_, OnField, OnRowEnd, this) != 0) Fail();
    CheckCellSize(0);
  }

private:
  [[noreturn]] void Fail() {
    const int error = csv_error(&parser_);
    const std::string what =
        error == CSV_EPARSE ? "a quote out of place or not closed" : csv_strerror(error);
    throw RenderError(RenderError::kInvalidData, source_.name,
                      "line " + std::to_string(line_) + ": " + what);
  }
  // Refuses a cell beyond the limit, the one being read (of `size` bytes so
  // far) or one that libcsv has just handed over.
  void CheckCellSize(std::size_t size) {
    if (size > CsvTable::kMaxCellBytes) tooLong_ = cells_.size() + 1;
    if (tooLong_ == 0) return;
    throw RenderError(RenderError::kBeyondLimit, source_.name,
                      "line " + std::to_string(rowLine_) + ", column " + std::to_string(tooLong_) +
                          ": a cell of more than " +
                          std::to_string(CsvTable::kMaxCellBytes / (1024 * 1024)) +
                          " MiB, the most a cell may hold");
  }
  static void OnField(void* data, std::size_t length, void* self) {
    auto& r = *static_cast<RowReader*>(self);
    if (r.stopped_ || r.tooLong_) return;
    if (length > CsvTable::kMaxCellBytes) {
      r.tooLong_ = r.cells_.size() + 1;
      r.stopped_ = true;
      return;
    }
    r.cells_.emplace_back(static_cast<const char*>(data), length);
  }
  static void OnRowEnd(int, void* self) {
    auto& r = *static_cast<RowReader*>(self);
    if (!r.stopped_ && !(*r.row_)(r.cells_, r.rowLine_)) r.stopped_ = true;
    r.cells_.clear();
    r.atRowStart_ = true;
  }

  const CsvTable::Source& source_;
  QStringDecoder utf8_;
  csv_parser parser_{};
  const RowFunction* row_ = nullptr;
  std::vector<std::string> cells_;
  std::size_t line_ = 0;
  std::size_t rowLine_ = 0;
  std::size_t tooLong_ = 0;  // the column of a cell beyond the limit, from 1
  bool atRowStart_ = true;
  bool stopped_ = false;
};

RenderError CellsError(const std::string& source, std::size_t line, std::size_t cells,
                       std::size_t width) {
  return RenderError(RenderError::kInvalidData, source,
                     "line " + std::to_string(line) + ": " + std::to_string(cells) +
                         (cells == 1 ? " cell" : " cells") + " where the header has " +
                         std::to_string(width));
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
          throw CellsError(source->name, line, cells.size(), table.columns_.size());
        } else {
          ++table.count_;
        }
        return true;
      });
    } catch (const NotUtf8&) {
      continue;
    }
    if (header)
      throw RenderError(RenderError::kInvalidData, source->name,
                        "the file is empty; its first row must name the columns");
    table.source_ = std::move(source);
    return table;
  }
  throw RenderError(RenderError::kInvalidData, source->name, "the text is neither UTF-8 nor GBK");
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

const std::string& CsvTable::Name() const {
  static const std::string none;
  return source_ ? source_->name : none;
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
      throw CellsError(source_->name, line, cells.size(), columns_.size());
    if (number >= first) each(number, cells);
    return number < last;
  });
  if (number < last)
    throw RenderError(RenderError::kFileAccess, source_->name,
                      "the file changed while it was read");
}

}  // namespace render
