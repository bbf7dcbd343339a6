// The stations file: the text is split into records by an RFC 4180 reader (a quoted field may
// hold commas, doubled quotes and line ends), then each record is read as one station.
#include "cli/stations_file.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "common/file_access.h"
#include "common/file_reading.h"
#include "common/number_text.h"
#include "common/translation.h"
#include "passes/station.h"

namespace velmora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 4> kHeader = {"name", "latitude", "longitude",
                                                     "max_dist_km"};

struct Record {
  std::vector<std::string> fields;
  int line = 0;        // where it begins
  bool blank = false;  // an empty line, or one of blanks alone
};

// The fault with the number of the line it is on, "строка 4: кавычка не закрыта".
std::string OnLine(int line, std::string_view fault) {
  return FillIn(Tr("строка {line}: {fault}"), {{"line", std::to_string(line)}, {"fault", fault}});
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Moves past the line end at `at` (CR LF, LF or a lone CR).
void SkipLineEnd(std::string_view text, std::size_t& at, int& line) {
  if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
  ++at;
  ++line;
}

// Reads the record that begins at `at`, up to and past its line end.
bool ReadRecord(std::string_view text, std::size_t& at, int& line, Record& record,
                std::string& error) {
  record = Record{};
  record.line = line;
  bool quotedAny = false;
  std::string field;
  while (true) {
    if (at < text.size() && text[at] == '"') {
      quotedAny = true;
      const int opened = line;
      for (++at;; ++at) {
        if (at == text.size()) {
          error = OnLine(opened, Tr("кавычка не закрыта"));
          return false;
        }
        if (text[at] == '"') {
          if (at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        if (text[at] == '\n') ++line;
        field += text[at];
      }
      if (at < text.size() && text[at] != ',' && !IsLineEnd(text[at])) {
        error = OnLine(line, FillIn(Tr("после закрывающей кавычки стоит «{text}»"),
                                    {{"text", std::string(1, text[at])}}));
        return false;
      }
    } else {
      while (at < text.size() && text[at] != ',' && !IsLineEnd(text[at])) {
        if (text[at] == '"') {
          error = OnLine(line, Tr("кавычка внутри поля без кавычек"));
          return false;
        }
        field += text[at++];
      }
    }
    record.fields.push_back(std::move(field));
    field.clear();
    if (at < text.size() && text[at] == ',') {
      ++at;
      continue;
    }
    if (at < text.size()) SkipLineEnd(text, at, line);
    break;
  }
  record.blank = !quotedAny && record.fields.size() == 1 &&
                 record.fields[0].find_first_not_of(" \t") == std::string::npos;
  return true;
}

// The line of the first byte that is not part of a UTF-8 character, or 0 when there is none.
int FirstLineNotUtf8(std::string_view text) {
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') ++line;
    std::size_t length = 1;
    std::uint32_t lowest = 0;
    if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      lowest = 0x10000;
    } else if (byte >= 0xE0) {
      length = 3;
      lowest = 0x800;
    } else if (byte >= 0xC2) {
      length = 2;
      lowest = 0x80;
    } else if (byte >= 0x80) {
      return line;
    }
    if (length > 1) {
      if (i + length > text.size() || byte > 0xF4) return line;
      std::uint32_t code = byte & (0xFFu >> (length + 1));
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return line;
        code = (code << 6) | (next & 0x3Fu);
      }
      if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return line;
    }
    i += length;
  }
  return 0;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Says that a column's text is not a number ("latitude «x» — не число"), or, for a number beyond
// the range of a double, that it is too large.
std::string NotANumberText(std::string_view column, const std::string& cell,
                           std::string_view text) {
  return FillIn(IsNumberBeyondDouble(ToDotDecimal(text))
                    ? Tr("{column} «{text}» — слишком большое число")
                    : Tr("{column} «{text}» — не число"),
                {{"column", column}, {"text", cell}});
}

// The code of the first control character of the name, or -1 when it has none.
int FirstControlCharacter(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return byte;
  }
  return -1;
}

bool ReadCoordinate(const std::string& cell, std::string_view column, double limit,
                    bool (*inRange)(double), int line, double& value, std::string& error) {
  const std::string_view text = TrimBlanks(cell);
  if (!ParseNumberToken(ToDotDecimal(text), value)) {
    error = OnLine(line, NotANumberText(column, cell, text));
    return false;
  }
  if (!inRange(value)) {
    const std::string degrees = std::to_string(static_cast<int>(limit));
    error = OnLine(line, FillIn(Tr("{column} должна быть от -{limit} до {limit} градусов"),
                                {{"column", column}, {"limit", degrees}}));
    return false;
  }
  return true;
}

bool ReadStation(const Record& record, StationEntry& station, std::string& error) {
  station = StationEntry{};
  station.line = record.line;
  station.name = record.fields[0];
  if (const int code = FirstControlCharacter(station.name); code >= 0) {
    error = OnLine(record.line, FillIn(Tr("в имени станции управляющий символ (код {code})"),
                                       {{"code", std::to_string(code)}}));
    return false;
  }
  if (!ReadCoordinate(record.fields[1], "latitude", 90, LatitudeInRange, record.line,
                      station.latitude, error) ||
      !ReadCoordinate(record.fields[2], "longitude", 180, LongitudeInRange, record.line,
                      station.longitude, error)) {
    return false;
  }
  const std::string_view distance = TrimBlanks(record.fields[3]);
  if (distance.empty()) return true;
  double km = 0;
  if (!ParseNumberToken(ToDotDecimal(distance), km)) {
    error = OnLine(record.line, NotANumberText("max_dist_km", record.fields[3], distance));
    return false;
  }
  if (km < 0) {
    error = OnLine(record.line, Tr("max_dist_km не может быть отрицательным"));
    return false;
  }
  if (!DistanceWithinReach(km)) {
    error = OnLine(record.line, "max_dist_km: " + BeyondReachText());
    return false;
  }
  station.maxDistKm = km;
  return true;
}

// A station must appear once, so that its passes and their calendar entries are its own: the
// lines of the names and of the coordinates of unnamed stations seen so far, looked up in
// constant time so that a long file is read in time proportional to its length.
class SeenStations {
 public:
  bool CheckUnique(const StationEntry& station, std::string& error) {
    if (!station.name.empty()) {
      const auto [at, added] = names_.try_emplace(station.name, station.line);
      if (added) return true;
      error = OnLine(station.line,
                     FillIn(Tr("станция «{name}» уже есть в строке {line}"),
                            {{"name", station.name}, {"line", std::to_string(at->second)}}));
      return false;
    }
    // Compared as numbers, as the search takes them: -0 and 0 are one place.
    const std::pair<double, double> place{station.latitude + 0.0, station.longitude + 0.0};
    const auto [at, added] = places_.try_emplace(place, station.line);
    if (added) return true;
    error = OnLine(station.line,
                   FillIn(Tr("станция без имени с теми же координатами уже есть в строке {line}"),
                          {{"line", std::to_string(at->second)}}));
    return false;
  }

 private:
  std::unordered_map<std::string, int> names_;
  std::map<std::pair<double, double>, int> places_;
};

bool CheckHeader(const Record& header, std::string& error) {
  bool matches = header.fields.size() >= kHeader.size();
  for (std::size_t i = 0; matches && i < kHeader.size(); ++i) {
    matches = TrimBlanks(header.fields[i]) == kHeader[i];
  }
  if (!matches) {
    error =
        OnLine(header.line, Tr("первая строка должна быть name,latitude,longitude,max_dist_km"));
  }
  return matches;
}

}  // namespace

bool ParseStations(std::string_view text, std::vector<StationEntry>& stations, std::string& error) {
  stations.clear();
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  if (const int line = FirstLineNotUtf8(text); line != 0) {
    error = OnLine(line, Tr("текст не в кодировке UTF-8"));
    return false;
  }
  std::size_t at = 0;
  int line = 1;
  Record record;
  SeenStations seen;
  std::size_t columns = 0;
  while (at < text.size()) {
    if (!ReadRecord(text, at, line, record, error)) return false;
    if (record.blank) continue;
    if (columns == 0) {
      if (!CheckHeader(record, error)) return false;
      columns = record.fields.size();
      continue;
    }
    if (record.fields.size() != columns) {
      error = OnLine(record.line, FillIn(Tr("полей {count}, а в заголовке {header}"),
                                         {{"count", std::to_string(record.fields.size())},
                                          {"header", std::to_string(columns)}}));
      return false;
    }
    StationEntry station;
    if (!ReadStation(record, station, error) || !seen.CheckUnique(station, error)) {
      return false;
    }
    stations.push_back(std::move(station));
  }
  if (columns == 0) {
    error = Tr("нет строки заголовка name,latitude,longitude,max_dist_km");
    return false;
  }
  return true;
}

bool ReadStationsFile(const std::string& path, std::vector<StationEntry>& stations,
                      std::string& error) {
  std::uint64_t size = 0;
  std::string reason;
  const int descriptor = OpenRegularFile(path, size, reason);
  if (descriptor < 0) {
    error = FillIn(Tr("Не удалось прочитать файл станций {file}: {reason}"),
                   {{"file", path}, {"reason", reason}});
    return false;
  }
  if (size > kStationsFileLimit) {
    ::close(descriptor);
    error = FillIn(Tr("Файл станций {file} слишком велик: {size} байт, наибольший — {limit} байт "
                      "(8 МиБ)"),
                   {{"file", path},
                    {"size", std::to_string(size)},
                    {"limit", std::to_string(kStationsFileLimit)}});
    return false;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t count = ::read(descriptor, text.data() + got, text.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = FillIn(Tr("Не удалось прочитать файл станций {file}: {reason}"),
                     {{"file", path}, {"reason", SystemErrorText(errno)}});
      ::close(descriptor);
      return false;
    }
    if (count == 0) break;  // the file was cut short meanwhile
    got += static_cast<std::size_t>(count);
  }
  ::close(descriptor);
  text.resize(got);
  if (!ParseStations(text, stations, reason)) {
    error = FillIn(Tr("Файл станций {file}, {fault}"), {{"file", path}, {"fault", reason}});
    return false;
  }
  return true;
}

}  // namespace velmora
