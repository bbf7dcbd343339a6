// Fuzz target of the settings file: the input gives a key, a value and the file's previous
// content. Writing the key keeps every line it does not change and every other key's value, and
// the key then reads back as the value with its line breaks turned into blanks (up to the 254
// characters a read gives).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/app_settings.h"
#include "common/settings_file.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/settings_keys.h"

using namespace velmora;  // NOLINT(google-build-using-namespace): a leaf of the project

namespace {

constexpr std::string_view kSection = kSettingsSection;
constexpr std::size_t kLongestValueRead = 254;
// The program's four keys, two of them in other cases (names match without regard to case),
// and a key of another program.
constexpr const char* kKeys[] = {"MaxDist", "StepInt",  "Latitude", "Longitude",
                                 "maxdist", "LATITUDE", "Comment"};
constexpr const char* kOtherSection = "Other";
constexpr std::string_view kDefault = "\x01 no such key";

bool SameKey(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The lines of a text without their line ends; a last line end opens no further line.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::string OneLine(std::string_view value) {
  std::string line(value);
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

std::vector<std::string> ReadAll(const std::string& path) {
  std::vector<std::string> values;
  for (const char* key : kKeys) {
    values.push_back(ReadSetting(path, kSection, key, kDefault));
    values.push_back(ReadSetting(path, kOtherSection, key, kDefault));
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TempFolder folder("settings");
  FuzzedDataProvider input(data, size);
  const std::string key = kKeys[input.ConsumeIntegralInRange<int>(0, std::size(kKeys) - 1)];
  std::string value = input.ConsumeRandomLengthString(400);
  value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
  const std::string previous = input.ConsumeRemainingBytesAsString();

  const std::string path = folder.File("tervane.ini");
  WriteWholeFile(path, previous);
  const std::vector<std::string> before = ReadAll(path);
  const bool written = WriteSetting(path, kSection, key, value);
  const std::string after = ReadWholeFile(path);
  const std::string report = "key " + key + " value " + fuzz::Quoted(value) + "\nfile " +
                             fuzz::Quoted(previous) + "\nbecame " + fuzz::Quoted(after);
  FUZZ_CHECK(written, report);
  FUZZ_CHECK(!fuzz::TemporaryFileLeft(path), report);

  const std::string line = OneLine(value);
  const std::string readBack = ReadSetting(path, kSection, key, kDefault);
  FUZZ_CHECK(readBack == line.substr(0, kLongestValueRead),
             "reads back as " + fuzz::Quoted(readBack) + "\n" + report);

  const std::vector<std::string> now = ReadAll(path);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const char* otherKey = kKeys[i / 2];
    const bool sameEntry = i % 2 == 0 && SameKey(otherKey, key);
    if (!sameEntry) {
      FUZZ_CHECK(now[i] == before[i], std::string("key ") + otherKey +
                                          (i % 2 ? " of section Other" : "") + " changed from " +
                                          fuzz::Quoted(before[i]) + " to " + fuzz::Quoted(now[i]) +
                                          "\n" + report);
    }
  }

  // Apart from a common beginning and end, at most one old line is replaced, and what comes in
  // its place is the key's line, with at most a section line and an empty line before it.
  const std::vector<std::string> oldLines = Lines(previous);
  const std::vector<std::string> newLines = Lines(after);
  std::size_t head = 0;
  while (head < oldLines.size() && head < newLines.size() && oldLines[head] == newLines[head])
    ++head;
  std::size_t tail = 0;
  while (tail < oldLines.size() - head && tail < newLines.size() - head &&
         oldLines[oldLines.size() - 1 - tail] == newLines[newLines.size() - 1 - tail]) {
    ++tail;
  }
  const std::size_t removed = oldLines.size() - head - tail;
  const std::size_t added = newLines.size() - head - tail;
  if (removed == 0 && added == 0) return 0;  // the key already held the value
  FUZZ_CHECK(removed <= 1 && added >= 1 && added <= 3, "lines changed beyond the key's\n" + report);
  int keyLines = 0;
  for (std::size_t i = head; i < head + added; ++i) {
    const std::string& newLine = newLines[i];
    const bool isKeyLine =
        newLine.size() >= line.size() + 1 &&
        newLine.compare(newLine.size() - line.size() - 1, std::string::npos, "=" + line) == 0;
    keyLines += isKeyLine;
    FUZZ_CHECK(isKeyLine || newLine.empty() || newLine.front() == '[',
               "line " + fuzz::Quoted(newLine) + "\n" + report);
  }
  FUZZ_CHECK(keyLines >= 1, report);
  return 0;
}
