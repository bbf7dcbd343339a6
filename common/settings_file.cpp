// Settings file: an own reader and writer of the private-profile layout. A section line holds
// the section name in square brackets; the lines after it, up to the next section line, hold
// "key=value". Names match without regard to case and blanks around them do not count; the value
// is the text after the first "=" to the line end, kept exactly as it stands. A write changes
// only the value of its key (or adds the key, or the section) and keeps every other byte.
#include "common/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "common/file_access.h"
#include "common/file_reading.h"
#include "common/translation.h"

namespace velmora {

namespace {

// What a value read may hold at most: the platform's buffer of 255 characters less its zero.
constexpr std::size_t kMaxValueLength = 254;
constexpr std::string_view kNewLine = "\r\n";
// A settings file holds a few short lines; anything far larger is not one, and is not read whole.
constexpr std::uint64_t kLargestSettingsFile = std::uint64_t{1} << 20;

// One line of the file: its text [begin, contentEnd) and its line end [contentEnd, end), which
// is "\r\n", "\n" or, for a last line without one, empty.
struct Line {
  std::size_t begin;
  std::size_t contentEnd;
  std::size_t end;
};

std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    const std::size_t lineFeed = bytes.find('\n', begin);
    const std::size_t end = lineFeed == std::string::npos ? bytes.size() : lineFeed + 1;
    std::size_t contentEnd = lineFeed == std::string::npos ? bytes.size() : lineFeed;
    if (contentEnd > begin && bytes[contentEnd - 1] == '\r') --contentEnd;
    lines.push_back({begin, contentEnd, end});
    begin = end;
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The section name of a section line ("[Par]", "  [ Par ] ; note"); false for other lines.
bool SectionName(std::string_view content, std::string_view& name) {
  const std::string_view text = Trimmed(content);
  if (text.empty() || text.front() != '[') return false;
  const std::size_t close = text.find(']');
  name = Trimmed(text.substr(1, close == std::string_view::npos ? text.size() - 1 : close - 1));
  return true;
}

// The position of the "=" of a key line; npos for comments and lines without one.
std::size_t KeySeparator(std::string_view content) {
  const std::string_view text = Trimmed(content);
  if (text.empty() || text.front() == ';') return std::string_view::npos;
  return content.find('=');
}

// Where a key stands in the file, or where it would go.
struct KeyPlace {
  bool sectionFound = false;
  std::size_t lastLineOfKeys = 0;  // the section line or the last key line of the section
  bool keyFound = false;
  std::size_t keyLine = 0;
  std::size_t separator = 0;  // the "=" of the key line, from the line's start
};

KeyPlace FindKey(const std::string& bytes, const std::vector<Line>& lines, std::string_view section,
                 std::string_view key) {
  KeyPlace place;
  bool inSection = false;
  bool inFirstSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view content(bytes.data() + lines[i].begin,
                                   lines[i].contentEnd - lines[i].begin);
    std::string_view name;
    if (SectionName(content, name)) {
      inSection = SameName(name, section);
      inFirstSection = inSection && !place.sectionFound;
      if (inFirstSection) {
        place.sectionFound = true;
        place.lastLineOfKeys = i;
      }
      continue;
    }
    if (!inSection) continue;
    const std::size_t separator = KeySeparator(content);
    if (separator == std::string_view::npos) continue;
    if (inFirstSection) place.lastLineOfKeys = i;
    if (SameName(Trimmed(content.substr(0, separator)), key)) {
      place.keyFound = true;
      place.keyLine = i;
      place.separator = separator;
      return place;
    }
  }
  return place;
}

// A link whose file is gone is a settings file that cannot be read, not a missing one: writing
// through it would recreate a file outside the folder.
bool IsDanglingLink(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string_view CutValue(std::string_view value) { return value.substr(0, kMaxValueLength); }

}  // namespace

SettingsRead ReadSettingsText(const std::string& filePath, std::string& text, std::string& error) {
  text.clear();
  std::uint64_t size = 0;
  const int descriptor = OpenRegularFile(filePath, size, error);
  if (descriptor < 0) {
    if (!FileExists(filePath) && !IsDanglingLink(filePath)) return SettingsRead::kMissing;
    return SettingsRead::kFailed;
  }
  if (size > kLargestSettingsFile) {
    ::close(descriptor);
    error = Tr("файл слишком велик для файла настроек");
    return SettingsRead::kFailed;
  }
  // Never more than the size the file had when opened: a file that grows meanwhile is not
  // followed, and of one cut short meanwhile what there is is taken.
  text.resize(static_cast<std::size_t>(size));
  const std::int64_t got = ReadFully(descriptor, text.data(), text.size());
  const int readErrno = errno;
  ::close(descriptor);
  if (got < 0) {
    error = SystemErrorText(readErrno);
    text.clear();
    return SettingsRead::kFailed;
  }
  text.resize(static_cast<std::size_t>(got));
  return SettingsRead::kRead;
}

std::string SettingValue(const std::string& text, std::string_view section, std::string_view key,
                         std::string_view defaultText) {
  const std::vector<Line> lines = SplitLines(text);
  const KeyPlace place = FindKey(text, lines, section, key);
  if (!place.keyFound) return std::string(CutValue(defaultText));
  const Line& line = lines[place.keyLine];
  const std::size_t valueBegin = line.begin + place.separator + 1;
  const std::string_view whole = text;
  return std::string(CutValue(whole.substr(valueBegin, line.contentEnd - valueBegin)));
}

std::string WithSetting(const std::string& text, std::string_view section, std::string_view key,
                        std::string_view value) {
  std::string oneLineValue(value);
  for (char& c : oneLineValue) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  const std::vector<Line> lines = SplitLines(text);
  const KeyPlace place = FindKey(text, lines, section, key);
  std::string updated;
  if (place.keyFound) {
    const Line& line = lines[place.keyLine];
    const std::size_t valueBegin = line.begin + place.separator + 1;
    updated.append(text, 0, valueBegin).append(oneLineValue).append(text, line.contentEnd);
    return updated;
  }
  std::size_t insertAt = text.size();
  std::string addition;
  if (place.sectionFound) {
    insertAt = lines[place.lastLineOfKeys].end;
  } else {
    addition.append("[").append(section).append("]").append(kNewLine);
  }
  addition.append(key).append("=").append(oneLineValue).append(kNewLine);
  updated.append(text, 0, insertAt);
  // A last line without a line end gets one, so that the new line starts a line of its own;
  // a last line ending in a lone carriage return needs only the line feed after it.
  if (!updated.empty() && updated.back() != '\n') {
    updated.append(updated.back() == '\r' ? std::string_view("\n") : kNewLine);
  }
  updated.append(addition).append(text, insertAt);
  return updated;
}

bool WriteSettingsText(const std::string& filePath, std::string_view text, FileLayer& files,
                       std::string* error) {
  FileWriter writer(filePath, files, FileWriter::Links::kFollow);
  const bool written = writer.Open() && writer.Write(text) && writer.Commit();
  if (!written && error != nullptr) *error = writer.Error();
  return written;
}

}  // namespace velmora
