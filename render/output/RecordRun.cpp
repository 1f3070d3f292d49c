#include "render/output/RecordRun.h"

#include <QPainter>
#include <charconv>

#include "render/RenderError.h"
#include "render/output/LabelOutput.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/RecordSource.h"

namespace render {
namespace {

template <typename T>
bool Whole(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<Counter> Counter::Parse(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  Counter counter;
  counter.field = text.substr(0, equals);
  std::string_view rest = std::string_view(text).substr(equals + 1);
  std::vector<std::string_view> parts;
  while (true) {
    const auto colon = rest.find(':');
    parts.push_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (parts.size() > 3 || !Whole(parts[0], counter.start)) return std::nullopt;
  if (parts.size() > 1 && (!Whole(parts[1], counter.step) || counter.step == 0))
    return std::nullopt;
  if (parts.size() > 2 &&
      (!Whole(parts[2], counter.width) || counter.width < 0 || counter.width > 32))
    return std::nullopt;
  return counter;
}

std::string Counter::Text(std::int64_t value) const {
  std::string digits = std::to_string(value);
  const bool negative = value < 0;
  if (negative) digits.erase(0, 1);
  if (digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

RecordRun::RecordRun(RecordSource& source, RunPlan plan)
    : source_(source), plan_(std::move(plan)), next_(plan_.counterNext) {}

void RecordRun::Bind(LabelPainter& painter) {
  std::vector<std::string> columns = source_.Columns();
  counterColumn_ = -1;
  counterAppended_ = false;
  if (plan_.counter) {
    counterColumn_ = source_.ColumnIndex(plan_.counter->field);
    if (counterColumn_ < 0) {
      counterColumn_ = static_cast<int>(columns.size());
      columns.push_back(plan_.counter->field);
      counterAppended_ = true;
    }
  }
  std::vector<std::string> missing = painter.BindColumns(columns);
  copiesColumn_ = -1;
  if (!plan_.copiesFrom.empty()) {
    copiesColumn_ = source_.ColumnIndex(plan_.copiesFrom);
    if (copiesColumn_ < 0) missing.push_back(plan_.copiesFrom + " (the copies field)");
  }
  if (missing.empty()) return;
  std::string names;
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
  throw RenderError(
      RenderError::kInvalidData, source_.Name(),
      (missing.size() == 1 ? "no column " : "no columns ") + names + ", which the label prints");
}

void RecordRun::Run(const LabelPainter& painter, LabelOutput& output,
                    const std::function<void(std::size_t, std::size_t)>& progress,
                    const std::function<bool()>& cancelled, const SkipFunction& skip) {
  const std::size_t first = plan_.first == 0 ? 1 : plan_.first;
  const std::size_t last = plan_.last;
  const std::optional<std::size_t> count = source_.Count();
  if (count && *count > 0 && (first > *count || (last != 0 && last > *count)))
    throw RenderError(RenderError::kOutsideRange, source_.Name(),
                      "records " + std::to_string(first) + "-" +
                          std::to_string(last ? last : *count) +
                          " are outside the data, which holds records 1-" + std::to_string(*count));
  const bool oneEach = plan_.copiesFrom.empty();
  std::size_t total = 0;
  if (count && oneEach) total = (last ? last : *count) - std::min(first, *count) + 1;

  labels_ = firstPage_ = lastPage_ = 0;
  next_ = plan_.counterNext;
  std::size_t seen = 0;
  std::vector<std::string> values;
  bool exhausted = false;  // the next number lies past the 64-bit range
  source_.ForEach([&](const Record& record) {
    seen = record.number;
    if (record.number < first) return true;
    std::size_t copies = 1;
    if (copiesColumn_ >= 0) {
      const std::string& text = record.values[static_cast<std::size_t>(copiesColumn_)];
      if (!Whole(Trimmed(text), copies) || copies > kMaxCopies)
        throw RenderError(RenderError::kInvalidData, source_.Name(),
                          record.where + ": the copies field " + plan_.copiesFrom + " holds \"" +
                              PrintableText(text.substr(0, 40)) +
                              "\", not a whole number from 0 to " + std::to_string(kMaxCopies));
    }
    values = record.values;
    if (counterAppended_) values.emplace_back();
    for (std::size_t copy = 0; copy < copies; ++copy) {
      if (cancelled && cancelled()) throw RenderError("the run was cancelled");
      if (counterColumn_ >= 0) {
        if (exhausted)
          throw RenderError(
              RenderError::kBeyondLimit, source_.Name(),
              "the counter " + plan_.counter->field + " runs past the largest number it can hold");
        values[static_cast<std::size_t>(counterColumn_)] = plan_.counter->Text(next_);
      }
      if (skip) {
        try {
          painter.Check(output.DevicePerTwip(), values, record.number);
        } catch (const RenderError& e) {
          skip(record.number, e);
          if (progress) progress(labels_, total);
          continue;
        }
      }
      if (counterColumn_ >= 0)
        exhausted = __builtin_add_overflow(next_, plan_.counter->step, &next_);
      ++labels_;
      lastPage_ = oneEach ? record.number : labels_;
      if (firstPage_ == 0) firstPage_ = lastPage_;
      // The output names the page after the number it is given (and the
      // painter its faults): with copies that is the label's place, so a
      // fault also says where its record is.
      if (oneEach) {
        output.DrawLabel(painter, &values, record.number);
      } else {
        try {
          output.DrawLabel(painter, &values, lastPage_);
        } catch (const RenderError& e) {
          throw RenderError(e.Number(), source_.Name(),
                            record.where + " (label " + std::to_string(lastPage_) +
                                " of the run): " + e.Message());
        }
      }
      if (progress) progress(labels_, total);
    }
    return last == 0 || record.number < last;
  });
  if (seen == 0)
    throw RenderError(RenderError::kOutsideRange, source_.Name(),
                      "the data holds no records, only its header");
  if (seen < first || (last != 0 && seen < last))
    throw RenderError(RenderError::kOutsideRange, source_.Name(),
                      "records " + std::to_string(first) + "-" +
                          std::to_string(last ? last : seen) +
                          " are outside the data, which holds records 1-" + std::to_string(seen));
}

}  // namespace render
