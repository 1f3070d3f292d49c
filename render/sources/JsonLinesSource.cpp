#include "render/sources/JsonLinesSource.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/system/FileAccess.h"
#include "render/RenderError.h"
#include "render/sources/CellText.h"

namespace render {
namespace {

constexpr std::size_t kMaxColumns = 16384;
constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

std::string ValueText(const nlohmann::ordered_json& value) {
  switch (value.type()) {
    case nlohmann::ordered_json::value_t::string:
      return value.get_ref<const std::string&>();
    case nlohmann::ordered_json::value_t::null:
      return {};
    case nlohmann::ordered_json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case nlohmann::ordered_json::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case nlohmann::ordered_json::value_t::number_float:
      return celltext::Number(value.get<double>());
    default:
      return value.dump();
  }
}

}  // namespace

JsonLinesSource::JsonLinesSource(const std::string& path, std::string name)
    : name_(std::move(name)), path_(path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    bytes_ = sys::FileAccess::ReadWholeFile(path);
    held_ = true;
  }
  std::unordered_map<std::string, std::size_t> known;
  ReadLines([&](std::size_t number, const std::string& line) {
    const std::string where = name_ + ": line " + std::to_string(number);
    nlohmann::ordered_json object;
    try {
      object = nlohmann::ordered_json::parse(line);
    } catch (const nlohmann::ordered_json::exception& e) {
      std::string why = e.what();
      if (const auto at = why.find("] "); at != std::string::npos) why.erase(0, at + 2);
      throw RenderError(where + ": not JSON: " + why);
    }
    if (!object.is_object()) throw RenderError(where + ": not a JSON object");
    for (const auto& [key, value] : object.items()) {
      if (known.count(key)) continue;
      if (key.find('\0') != std::string::npos)
        throw RenderError(where + ": a key holds a NUL byte");
      if (known.size() == kMaxColumns)
        throw RenderError(where + ": more than " + std::to_string(kMaxColumns) + " keys");
      known.emplace(key, columns_.size());
      columns_.push_back(key);
    }
    for (const auto& [key, value] : object.items())
      CheckValue(ValueText(value), "line " + std::to_string(number), known[key]);
    ++count_;
    return true;
  });
  if (count_ == 0) throw RenderError(RenderError::kInvalidData, name_, "the file holds no records");
}

void JsonLinesSource::ReadLines(
    const std::function<bool(std::size_t, const std::string&)>& line) const {
  std::size_t number = 0;
  auto one = [&](std::string& text) {
    ++number;
    if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.find_first_not_of(" \t") == std::string::npos) return true;
    return line(number, text);
  };
  if (held_) {
    std::size_t start = 0;
    while (start < bytes_.size()) {
      const auto end = bytes_.find('\n', start);
      std::string text =
          bytes_.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!one(text)) return;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return;
  }
  std::ifstream file(path_, std::ios::binary);
  if (!file) throw RenderError(RenderError::kInvalidData, name_, "the file cannot be opened");
  // Read in pieces, so that a line without end cannot fill memory.
  std::string text, buffer(std::size_t{1} << 16, '\0');
  for (;;) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got == 0) break;
    std::string_view piece(buffer.data(), got);
    while (!piece.empty()) {
      const auto end = piece.find('\n');
      text.append(piece.substr(0, end));
      if (text.size() > kMaxLineBytes)
        throw RenderError(RenderError::kInvalidData, name_,
                          "line " + std::to_string(number + 1) + ": longer than " +
                              std::to_string(kMaxLineBytes >> 20) + " MiB");
      if (end == std::string_view::npos) break;
      if (!one(text)) return;
      text.clear();
      piece.remove_prefix(end + 1);
    }
  }
  if (file.bad())
    throw RenderError(RenderError::kInvalidData, name_, "the file cannot be read to its end");
  if (!text.empty()) one(text);
}

void JsonLinesSource::ForEach(const RecordFunction& each) {
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < columns_.size(); ++i) index.emplace(columns_[i], i);
  Record record;
  std::size_t number = 0;
  ReadLines([&](std::size_t line, const std::string& text) {
    record.number = ++number;
    record.where = "line " + std::to_string(line);
    record.values.assign(columns_.size(), std::string());
    nlohmann::ordered_json object;
    try {
      object = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception&) {
      throw RenderError(RenderError::kInvalidData, name_,
                        record.where + ": the file changed while it was read");
    }
    if (!object.is_object())
      throw RenderError(RenderError::kInvalidData, name_,
                        record.where + ": the file changed while it was read");
    for (const auto& [key, value] : object.items()) {
      const auto at = index.find(key);
      if (at == index.end())
        throw RenderError(RenderError::kInvalidData, name_,
                          record.where + ": the file changed while it was read");
      record.values[at->second] = ValueText(value);
      CheckValue(record.values[at->second], record.where, at->second);
    }
    return each(record);
  });
  if (number < count_)
    throw RenderError(RenderError::kInvalidData, name_, "the file changed while it was read");
}

}  // namespace render
