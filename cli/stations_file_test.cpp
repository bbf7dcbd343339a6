// The stations file: the forms of CSV it takes, and the faults it names with their line.
#include "cli/stations_file.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(StationsFileTest, ReadsQuotedNamesLineEndsBlankLinesAndAByteOrderMark) {
  const std::string text =
      "\xEF\xBB\xBFname,latitude,longitude,max_dist_km,note\r\n"
      "\"Обнинск, \"\"ИЭМ\"\"\",55.1,36.6,250,\r\n"
      "\n"
      "Sydney,\" -33,5 \",151.2,,\"a note of\ntwo lines\"\n"
      "Томск,56.5,85.0,0,";
  std::vector<StationEntry> stations;
  std::string error;
  ASSERT_TRUE(ParseStations(text, stations, error)) << error;
  ASSERT_EQ(3u, stations.size());
  EXPECT_EQ("Обнинск, \"ИЭМ\"", stations[0].name);
  EXPECT_EQ(55.1, stations[0].latitude);
  EXPECT_EQ(36.6, stations[0].longitude);
  EXPECT_EQ(250, stations[0].maxDistKm.value());
  EXPECT_EQ("Sydney", stations[1].name);
  EXPECT_EQ(-33.5, stations[1].latitude);  // blanks and a decimal comma, as the window takes them
  EXPECT_FALSE(stations[1].maxDistKm.has_value());
  EXPECT_EQ(4, stations[1].line);
  EXPECT_EQ("Томск", stations[2].name);
  EXPECT_EQ(0, stations[2].maxDistKm.value());
  EXPECT_EQ(6, stations[2].line);
}

TEST(StationsFileTest, NamesTheLineOfEachFault) {
  const std::string header = "name,latitude,longitude,max_dist_km\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "нет строки заголовка name,latitude,longitude,max_dist_km"},
      {"name,lat,lon,max\n", "строка 1: первая строка должна быть"},
      {header + "A,1,2\n", "строка 2: полей 3, а в заголовке 4"},
      {header + "A,north,2,\n", "строка 2: latitude «north» — не число"},
      {header + "A,1,200,\n", "строка 2: longitude должна быть от -180 до 180 градусов"},
      {header + "A,1,2,-5\n", "строка 2: max_dist_km не может быть отрицательным"},
      {header + "\"A,1,2,3\n", "строка 2: кавычка не закрыта"},
      {header + "A\"b,1,2,3\n", "строка 2: кавычка внутри поля без кавычек"},
      {header + "A,1,2,3\n\nA,3,4,5\n", "строка 4: станция «A» уже есть в строке 2"},
      {header + "\xC3\x28,1,2,3\n", "строка 2: текст не в кодировке UTF-8"},
      {header + ",1,2,3\n,1,2.0,4\n",
       "строка 3: станция без имени с теми же координатами уже есть в строке 2"},
      {header + ",0,0,3\n,-0,0,4\n", "строка 3: станция без имени с теми же координатами"},
      {header + "A,1e400,2,\n", "строка 2: latitude «1e400» — слишком большое число"},
      {header + "A,1,2,-1e999\n", "строка 2: max_dist_km «-1e999» — слишком большое число"},
      // Names go into list lines and calendar texts: no control character may ride along.
      {header + "B,1,2,3\n\"two\nlines\",1,2,3\n",
       "строка 3: в имени станции управляющий символ (код 10)"},
      {header + "\"cr\rin\",1,2,3\n", "строка 2: в имени станции управляющий символ (код 13)"},
      {header + "\"esc\x1B[31m\",1,2,3\n", "строка 2: в имени станции управляющий символ (код 27)"},
      {header + "tab\there,1,2,3\n", "строка 2: в имени станции управляющий символ (код 9)"},
      {header + "del\x7F,1,2,3\n", "строка 2: в имени станции управляющий символ (код 127)"},
  };
  for (const auto& c : cases) {
    std::vector<StationEntry> stations;
    std::string error;
    EXPECT_FALSE(ParseStations(c.text, stations, error)) << c.text;
    EXPECT_NE(std::string::npos, error.find(c.error)) << error;
  }
}

// A long file is read in time proportional to its length: each station is looked up among the
// earlier ones, never compared with each of them. The last line of each table repeats its first
// station, by name and, without a name, by its coordinates.
TEST(StationsFileTest, AHundredThousandStationsAreReadToTheirLastLine) {
  constexpr int kCount = 100000;
  for (const bool named : {true, false}) {
    std::string text = "name,latitude,longitude,max_dist_km\n";
    for (int i = 0; i <= kCount; ++i) {
      const int station = i == kCount ? 0 : i;
      text += (named ? "s" + std::to_string(station) : std::string()) + "," +
              std::to_string(-80 + station % 161) + "," +
              std::to_string(-179.5 + 0.0035 * station) + ",\n";
    }
    std::vector<StationEntry> stations;
    std::string error;
    EXPECT_FALSE(ParseStations(text, stations, error));
    EXPECT_EQ(named ? "строка 100002: станция «s0» уже есть в строке 2"
                    : "строка 100002: станция без имени с теми же координатами уже есть в строке 2",
              error);
    text.erase(text.rfind('\n', text.size() - 2) + 1);
    ASSERT_TRUE(ParseStations(text, stations, error)) << error;
    EXPECT_EQ(std::size_t{kCount}, stations.size());
  }
}

}  // namespace
}  // namespace velmora
