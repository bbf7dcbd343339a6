// conv.dat.elements: a few "key=value" lines, then a line "set:" and the set's text as read.
// The size and the modification time (to the nanosecond) of conv.dat tie it to the one file it
// was written after; any other conv.dat, even of the same size, differs in its time.
#include "track/conv_dat_elements.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "common/file_access.h"
#include "common/file_reading.h"
#include "track/conv_dat_layout.h"

namespace velmora {

namespace {

// The file holds one set; an OMM message in XML is the largest form of it, a few kilobytes.
constexpr std::uint64_t kLargestElementsFile = std::uint64_t{1} << 20;

constexpr std::string_view kSetLine = "set:\n";

constexpr double kOldLowDays = 3;
constexpr double kOldHighDays = 14;
constexpr double kOutOfDateDays = 30;
constexpr double kLowPerigeeKm = 2000;

struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
};

bool StampOf(const std::string& path, FileStamp& stamp, std::string& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = SystemErrorText(errno);
    return false;
  }
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  stamp.modifiedNs = std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
  return true;
}

// A value on one line: no line end or other control character inside.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return line;
}

// The shortest text that reads back as the same double.
std::string ExactText(double value) {
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

template <typename Number>
bool ReadValue(std::string_view text, Number& value) {
  const std::from_chars_result read =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return read.ec == std::errc() && read.ptr == text.data() + text.size();
}

std::string ElementsText(const TrackElements& elements, const FileStamp& convDat) {
  std::string text;
  text += "satellite=" + OneLine(elements.satellite) + "\n";
  text += "catalog_number=" + std::to_string(elements.catalogNumber) + "\n";
  text += "epoch_utc=" + OneLine(elements.epochUtc) + "\n";
  text += "epoch_mjd=" + ExactText(elements.epochMjd) + "\n";
  text += "perigee_km=" + ExactText(elements.perigeeKm) + "\n";
  text += "conv_dat_size=" + std::to_string(convDat.size) + "\n";
  text += "conv_dat_mtime_ns=" + std::to_string(convDat.modifiedNs) + "\n";
  text += kSetLine;
  // The set's text and one line feed, which the reading takes off again.
  text += elements.setText;
  text += '\n';
  return text;
}

// The elements and the stamp of their conv.dat from the text; false when any line is missing or
// does not read.
bool ParseElementsText(std::string_view text, TrackElements& elements, FileStamp& convDat) {
  const std::size_t setAt = text.find(kSetLine);
  if (setAt == std::string_view::npos) return false;
  std::string_view setText = text.substr(setAt + kSetLine.size());
  if (setText.empty() || setText.back() != '\n') return false;  // cut short
  setText.remove_suffix(1);
  elements.setText = std::string(setText);
  std::string_view head = text.substr(0, setAt);
  int found = 0;
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    const std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    bool read = true;
    if (key == "satellite") {
      elements.satellite = std::string(value);
    } else if (key == "catalog_number") {
      read = ReadValue(value, elements.catalogNumber);
    } else if (key == "epoch_utc") {
      elements.epochUtc = std::string(value);
    } else if (key == "epoch_mjd") {
      read = ReadValue(value, elements.epochMjd);
    } else if (key == "perigee_km") {
      read = ReadValue(value, elements.perigeeKm);
    } else if (key == "conv_dat_size") {
      read = ReadValue(value, convDat.size);
    } else if (key == "conv_dat_mtime_ns") {
      read = ReadValue(value, convDat.modifiedNs);
    } else {
      continue;  // a key of a later version is passed over
    }
    if (!read) return false;
    ++found;
  }
  return found == 7;
}

bool ReadSmallFile(const std::string& path, std::string& text) {
  std::uint64_t size = 0;
  std::string error;
  const int descriptor = OpenRegularFile(path, size, error);
  if (descriptor < 0) return false;
  bool read = size <= kLargestElementsFile;
  if (read) {
    text.resize(static_cast<std::size_t>(size));
    const std::int64_t got = ReadFully(descriptor, text.data(), text.size());
    read = got == static_cast<std::int64_t>(size);
  }
  ::close(descriptor);
  return read;
}

}  // namespace

bool WriteConvDatElements(const ProgramFolder& folder, const TrackElements& elements,
                          std::string& error) {
  FileStamp convDat;
  if (!StampOf(folder.File(kTrackFileName), convDat, error)) return false;
  FileWriter writer(folder.File(kElementsFileName), folder.Files());
  if (writer.Open() && writer.Write(ElementsText(elements, convDat)) && writer.Commit()) {
    return true;
  }
  error = writer.Error();
  return false;
}

bool RemoveConvDatElements(const ProgramFolder& folder, std::string& error) {
  const std::string path = folder.File(kElementsFileName);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = SystemErrorText(errno);
  return false;
}

std::optional<TrackElements> MatchingConvDatElements(const std::string& folderPath) {
  std::string text;
  if (!ReadSmallFile(folderPath + kElementsFileName, text)) return std::nullopt;
  TrackElements elements;
  FileStamp written;
  if (!ParseElementsText(text, elements, written)) return std::nullopt;
  FileStamp now;
  std::string ignored;
  if (!StampOf(folderPath + kTrackFileName, now, ignored)) return std::nullopt;
  if (now.size != written.size || now.modifiedNs != written.modifiedNs) return std::nullopt;
  return elements;
}

double ElementsAgeDays(const TrackElements& elements, double mjd) {
  return mjd - elements.epochMjd;
}

ElementsAge ElementsAgeClass(const TrackElements& elements, double ageDays) {
  const double distance = std::fabs(ageDays);
  if (distance > kOutOfDateDays) return ElementsAge::kOutOfDate;
  const double oldAfter = elements.perigeeKm < kLowPerigeeKm ? kOldLowDays : kOldHighDays;
  return distance > oldAfter ? ElementsAge::kOld : ElementsAge::kCurrent;
}

}  // namespace velmora
