#include "recording/RecordingShape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

#include "recording/CellReader.h"

namespace plotix {
namespace {

// The delimiter is found from the lines in the first this many bytes; they
// also give the bytes per row from which the columns are reserved.
constexpr std::size_t kSampleBytes = 64 * 1024;
constexpr std::size_t kSampleLines = 16;
// What a column holds is learnt from its cells in this many first rows (fewer
// for very wide files).
constexpr std::size_t kSampleRows = 100;
constexpr std::size_t kSampleCells = 200000;

[[noreturn]] void Fail(const std::string& reason) { throw TRefusal{0, 0, reason}; }

// The delimiter that splits the first lines (comments left out) into the same
// number of cells, preferring tab, then semicolon (a decimal comma may share
// its lines with it), then comma; failing that, the one the first line has
// most of. Also the mean bytes per line.
char FindDelimiter(const char* begin, const char* end, std::int64_t line, std::size_t& bytesPerRow) {
  static constexpr char kCandidates[] = {'\t', ';', ','};
  std::size_t counts[kSampleLines][3] = {};
  std::size_t lines = 0;
  bool quoted = false, comment = *begin == '#';
  const char* p = begin;
  const char* lineStart = begin;
  const char* sampleEnd = begin + std::min<std::size_t>(end - begin, kSampleBytes);
  for (; p != sampleEnd && lines < kSampleLines; ++p) {
    const char c = *p;
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') {
      // Blank lines and comments, skipped when reading, count not.
      if (!comment && p != lineStart && !(p - lineStart == 1 && *lineStart == '\r')) ++lines;
      lineStart = p + 1;
      comment = lineStart != sampleEnd && *lineStart == '#';
      continue;
    }
    if (!comment)
      for (int k = 0; k < 3; ++k) counts[lines][k] += c == kCandidates[k];
  }
  // A line cut off by the end of the sample counts not; one ended by the text does.
  if (p == end && lines < kSampleLines && p != begin && p[-1] != '\n' && !comment) ++lines;
  bytesPerRow = lines > 0 ? std::max<std::size_t>(1, (p - begin) / lines) : 0;
  if (lines == 0) lines = 1;
  for (int k = 0; k < 3; ++k) {
    bool same = counts[0][k] > 0;
    for (std::size_t l = 1; l < lines && same; ++l) same = counts[l][k] == counts[0][k];
    if (same) return kCandidates[k];
  }
  int best = -1;
  for (int k = 0; k < 3; ++k)
    if (counts[0][k] > 0 && (best < 0 || counts[0][k] > counts[0][best])) best = k;
  if (best < 0) {
    const char* eol = static_cast<const char*>(std::memchr(begin, '\n', std::min<std::size_t>(end - begin, 41)));
    TCellReader::Fail(line, 2, "expected a second column after a comma, semicolon or tab, found " +
                                   Quoted(std::string_view(begin, (eol ? eol : end) - begin)));
  }
  return kCandidates[best];
}

// The cells of the row at the reader, up to the most a recording may have.
void ReadRowCells(TCellReader& reader, std::vector<std::string>& cells) {
  cells.clear();
  TCellReader::TCell cell{};
  for (bool more = true; more;) {
    if (cells.size() > MaxRecordingColumns)
      TCellReader::Fail(cell.Line, static_cast<int>(cells.size()) + 1,
                        "expected at most " + std::to_string(MaxRecordingColumns + 1) +
                            " columns (a time and " + std::to_string(MaxRecordingColumns) + " values), found more");
    more = reader.ReadCell(cell, static_cast<int>(cells.size()) + 1);
    cells.emplace_back(cell.Text);
  }
}

// A first row is data, not a header, when its first cell looks like a number
// or a date, when any cell looks like a date, or when all its other cells are
// numbers or gaps.
bool IsDataRow(const std::vector<std::string>& cells, bool decimalComma) {
  const std::string_view first = Trimmed(cells[0]);
  if (HasNumberShape(first) || HasDateShape(first)) return true;
  bool numbers = true, any = false;
  for (std::size_t c = 1; c < cells.size(); ++c) {
    const std::string_view s = Trimmed(cells[c]);
    if (HasDateShape(s)) return true;
    if (s.empty()) continue;
    any = true;
    numbers = numbers && (ParseNumber(s, decimalComma) || IsGapText(s));
  }
  return numbers && any;
}

struct TSampleCell {
  std::string Text;  // trimmed
  std::int64_t Line;
};

// What the first rows show a column to hold.
enum class TSeen { Nothing, Numbers, Dates, Words };

TSeen Classify(const std::vector<TSampleCell>& cells, bool decimalComma) {
  const std::string& first = cells.front().Text;
  if (ParseNumber(first, decimalComma)) return TSeen::Numbers;
  if (HasDateShape(first)) return TSeen::Dates;
  // A stray word in a column of numbers is refused where it stands.
  for (const TSampleCell& cell : cells)
    if (ParseNumber(cell.Text, decimalComma) || HasDateShape(cell.Text) || HasNumberShape(cell.Text)) return TSeen::Numbers;
  return TSeen::Words;
}

// The form of the longest run of first cells that one form reads; when none
// reads even the first, what each time cell is refused with.
std::optional<TTimeForm> DetectForm(const std::vector<TSampleCell>& cells, TDateFieldOrder order,
                                    std::string& unreadable) {
  std::vector<std::string_view> texts;
  for (const TSampleCell& cell : cells) texts.push_back(cell.Text);
  // Mostly one form reads them all; else the run is found a cell at a time.
  std::optional<TTimeForm> form = TTimeForm::Detect(texts, order);
  if (!form)
    for (std::size_t n = 1; n < texts.size(); ++n) {
      auto longer = TTimeForm::Detect(std::span(texts).first(n), order);
      if (!longer) break;
      form = std::move(longer);
    }
  if (!form) {
    const std::string& first = cells[0].Text;
    const bool iso = first.size() >= 5 && first[4] == '-' &&
                     std::all_of(first.begin(), first.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
    unreadable = iso ? "expected an ISO 8601 date or date-time" : "expected a date or date-time";
  }
  return form;
}

// The column the option names, by its header cell or its number from 1.
std::size_t NamedColumn(const std::string& wanted, const std::vector<std::string>& header, bool hasHeader,
                        std::size_t columns) {
  if (hasHeader)
    for (std::size_t c = 0; c < header.size(); ++c)
      if (Trimmed(header[c]) == wanted) return c;
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (error == std::errc() && end == wanted.data() + wanted.size() && number >= 1 && number <= columns)
    return number - 1;
  Fail("no column " + Quoted(wanted) + " to take the time from: expected a name of the header or a number from 1 to " +
       std::to_string(columns));
}

std::string ColumnName(const std::vector<std::string>& header, bool hasHeader, std::size_t c) {
  const std::string_view name = hasHeader ? Trimmed(header[c]) : std::string_view();
  return name.empty() ? "Column " + std::to_string(c + 1) : std::string(name);
}

bool WholeDays(const TTimeForm& form, const std::vector<TSampleCell>& cells) {
  for (const TSampleCell& cell : cells) {
    const auto day = form.Parse(cell.Text);
    if (!day || *day != std::floor(*day)) return false;
  }
  return true;
}

std::string UnitName(TTimeUnit unit) {
  switch (unit) {
    case TTimeUnit::UnixSeconds:
      return "Unix seconds";
    case TTimeUnit::UnixMilliseconds:
      return "Unix milliseconds";
    case TTimeUnit::Days:
      return "day numbers";
    case TTimeUnit::Plain:
      break;
  }
  return "numbers";
}

}  // namespace

void CheckText(const char* p, const char* end, std::int64_t line) {
  const auto zero = static_cast<const char*>(std::memchr(p, 0, end - p));
  if (zero)
    TCellReader::Fail(line + std::count(p, zero, '\n'), 1, "expected text, found a zero byte (a binary file?)");
}

TRecordingShape FindRecordingShape(const char* begin, const char* end, bool final, const TReadOptions& options,
                                   const char** firstRow, std::int64_t* firstLine) {
  TRecordingShape shape;
  TCellReader reader(begin, end, ',');
  reader.FFinal = final;
  // Blank and comment lines before the first row.
  reader.FDelimiter = '\n';
  if (!reader.SkipNonRows(final)) Fail("the file is empty");
  CheckText(reader.FP, reader.FP + std::min<std::size_t>(end - reader.FP, kSampleBytes), reader.FLine);
  shape.Delimiter = reader.FDelimiter = FindDelimiter(reader.FP, end, reader.FLine, shape.BytesPerRow);
  shape.DecimalComma = shape.Delimiter == ';';
  if (!reader.SkipNonRows(final)) Fail("the file is empty");

  const char* rowStart = reader.FP;
  const std::int64_t rowLine = reader.FLine;
  std::vector<std::string> header;
  ReadRowCells(reader, header);
  const std::size_t columns = header.size();
  if (columns < 2) TCellReader::Fail(rowLine, 2, "expected a second column, found the end of the line");
  shape.HasHeader = !IsDataRow(header, shape.DecimalComma);
  if (!shape.HasHeader) {
    reader.FP = reader.FLineStart = rowStart;
    reader.FLine = rowLine;
  }
  if (!reader.SkipNonRows(final)) Fail("no data rows after the header");
  *firstRow = reader.FP;
  *firstLine = reader.FLine;

  // The first rows, cell by cell.
  std::vector<std::vector<TSampleCell>> samples(columns);
  const std::size_t rows = std::clamp<std::size_t>(kSampleCells / columns, 2, kSampleRows);
  std::vector<std::string> cells;
  // Met again when the rows are read, in its turn; but when the first rows
  // show no shape, it is the first fault of the file.
  std::optional<TRefusal> sampleRefusal;
  const auto refuse = [&](const std::string& reason) {
    if (sampleRefusal) throw *sampleRefusal;
    Fail(reason);
  };
  try {
    for (std::size_t r = 0; r < rows && reader.SkipNonRows(final); ++r) {
      const std::int64_t line = reader.FLine;
      ReadRowCells(reader, cells);
      for (std::size_t c = 0; c < std::min(columns, cells.size()); ++c) {
        const std::string_view text = Trimmed(cells[c]);
        if (!text.empty() && !IsGapText(text)) samples[c].push_back({std::string(text), line});
      }
    }
  } catch (const TRefusal& refusal) {
    sampleRefusal = refusal;
  } catch (const TNeedMoreText&) {
  }

  std::vector<TSeen> seen(columns, TSeen::Nothing);
  for (std::size_t c = 0; c < columns; ++c)
    if (!samples[c].empty()) seen[c] = Classify(samples[c], shape.DecimalComma);

  // The time column and its form.
  std::optional<std::size_t> time;
  if (!options.TimeColumn.empty()) time = NamedColumn(options.TimeColumn, header, shape.HasHeader, columns);
  if (!options.TimeFormat.empty()) {
    try {
      shape.Form = TTimeForm::Compile(options.TimeFormat);
    } catch (const ETimeFormError& e) {
      Fail(std::string("cannot use the ") + e.what());
    }
    for (std::size_t c = 0; c < columns && !time; ++c)
      if (!samples[c].empty() && shape.Form->Parse(samples[c].front().Text)) time = c;
    for (std::size_t c = 0; c < columns && !time; ++c)
      if (seen[c] == TSeen::Dates) time = c;
    if (!time) time = 0;
  }
  // The first column that reads as dates; failing that, the first that looks
  // like dates, whose cells are then refused with their place.
  for (std::size_t c = 0; c < columns && !time; ++c) {
    const std::string_view first = seen[c] == TSeen::Dates ? samples[c].front().Text : std::string_view();
    if (!first.empty() && TTimeForm::Detect(std::span(&first, 1), options.DateOrder)) time = c;
  }
  for (std::size_t c = 0; c < columns && !time; ++c)
    if (seen[c] == TSeen::Dates) time = c;
  for (std::size_t c = 0; c < columns && !time; ++c)
    if (seen[c] == TSeen::Numbers) time = c;
  if (!time) refuse("expected a column of times or numbers, found none");
  shape.TimeColumn = *time;
  if (!shape.Form && seen[*time] == TSeen::Dates)
    shape.Form = DetectForm(samples[*time], options.DateOrder, shape.UnreadableTime);
  if (!shape.Form) shape.TimeUnit = options.TimeUnit;

  shape.Kinds.assign(columns, TRecordingShape::kValue);
  shape.Kinds[*time] = TRecordingShape::kTime;
  shape.TimeColumnName = ColumnName(header, shape.HasHeader, *time);
  shape.TimeFormDescription = shape.Form ? shape.Form->Describe() : UnitName(shape.TimeUnit);
  // Dates in one column and the time of day in the next are one time.
  const std::size_t next = *time + 1;
  if (shape.Form && !shape.Form->IsTimeOfDay() && next < columns && !samples[next].empty() &&
      WholeDays(*shape.Form, samples[*time])) {
    std::vector<std::string_view> texts;
    for (const TSampleCell& cell : samples[next]) texts.push_back(cell.Text);
    shape.TimeOfDayForm = TTimeForm::DetectTimeOfDay(texts);
    if (shape.TimeOfDayForm) {
      shape.Kinds[next] = TRecordingShape::kTimeOfDay;
      shape.TimeFormDescription += " + " + shape.TimeOfDayForm->Describe() + " of " +
                                   Quoted(ColumnName(header, shape.HasHeader, next));
    }
  }

  for (std::size_t c = 0; c < columns; ++c) {
    const std::string name = ColumnName(header, shape.HasHeader, c);
    if (!IsUtf8(name)) TCellReader::Fail(rowLine, static_cast<int>(c) + 1, "expected UTF-8 text, found " + Quoted(name));
    if (shape.Kinds[c] != TRecordingShape::kValue) continue;
    if (seen[c] == TSeen::Words || seen[c] == TSeen::Dates) {
      shape.Kinds[c] = TRecordingShape::kSkipped;
      shape.LeftOut.push_back(Quoted(name) + " (column " + std::to_string(c + 1) + "): " +
                              (seen[c] == TSeen::Words ? "words, not numbers" : "dates or times, not numbers"));
      continue;
    }
    shape.Names.push_back(name);
  }
  shape.TrailingUnnamed = shape.Kinds.back() == TRecordingShape::kValue &&
                          (!shape.HasHeader || Trimmed(header.back()).empty());
  if (shape.Names.empty()) refuse("expected a column of numbers besides the time, found none");
  shape.LocalTime = options.LocalTime;
  shape.Empty = options.EmptyCells == TEmptyCells::Missing ? MissingSample : std::numeric_limits<double>::quiet_NaN();
  return shape;
}

}  // namespace plotix
