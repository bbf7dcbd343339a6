// The passes of satellites computed from their elements in memory are exactly those that
// writing each satellite's track as text, converting it and searching the loaded track give:
// for low, medium, eccentric and geostationary orbits and a satellite that decays within the
// span, over stations under and beside their tracks; and the same whatever the number of
// workers.
#include "passes/elements_pass_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbit/element_set_reader.h"
#include "tests/support/element_sets.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/streamed_pass_checks.h"
#include "tests/support/temp_folder.h"
#include "track/elements_track.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

constexpr std::int64_t kStart = 1798848000;  // 2027-01-02T00:00:00Z

// A geostationary satellite whose plane has tilted by some degrees, as old ones do: its ground
// point swings north and south every day. (One held in place would stay in range of a station
// under it, where the plateaus of equal rounded angles make a pass of nearly every point, and the
// search of the loaded track, which walks each pass's stretch, would take minutes.)
element_sets::TleSet InclinedGeostationarySet() {
  element_sets::TleSet set = element_sets::GroupSet(9, 2027, 1.5);
  set.inclination = 3.2;
  return set;
}

std::vector<ElementSet> TestSets() {
  std::string text;
  for (const int index : {0, 6, 8}) {
    text += element_sets::TleText(element_sets::GroupSet(index, 2027, 1.5));
  }
  text += element_sets::TleText(InclinedGeostationarySet());
  text += element_sets::TleText(element_sets::FallingSet(2027, 1.5));
  const ElementSetsRead read = ParseElementSets(text, "test.tle");
  EXPECT_TRUE(read.faults.empty());
  std::vector<ElementSet> sets;
  for (const ReadElementSet& set : read.sets) sets.push_back(set.elements);
  return sets;
}

Sgp4Model ModelOf(const ElementSet& elements) {
  Sgp4Creation creation = Sgp4Model::Create(elements);
  EXPECT_TRUE(creation.model.has_value());
  return *creation.model;
}

// Stations under the track and beside it, at several distances, taken from the loaded points.
std::vector<Station> StationsAlong(const TrackTable& track) {
  std::vector<Station> stations;
  const double distances[] = {0, 80, 200, 334};
  for (int k = 0; k < 8; ++k) {
    const std::int32_t index = 1 + (track.TrackCount() - 1) * (2 * k + 1) / 16;
    const TrackPoint& point = track.Point(index);
    stations.push_back(
        MakeStation(point.Lat + 0.2 * (k % 3 - 1), point.Lon + 0.35 * (k % 2), distances[k % 4]));
  }
  return stations;
}

TEST(ElementsPassSearchTest, PassesAreThoseOfTheConvertedTrack) {
  TrackSpan span;
  span.startSeconds = kStart;
  span.days = 3;
  span.stepSeconds = 10;
  TempFolder folder("elements-passes");
  const ProgramFolder programFolder(folder.Path());
  bool sawDecay = false;
  PassCounts total;
  for (const ElementSet& elements : TestSets()) {
    SCOPED_TRACE(elements.name);
    Sgp4Model forText = ModelOf(elements);
    std::string text;
    bool writeFailed = true;
    RecordingJobHost host;
    const ElementsTrackRun written = WriteElementsTrackText(
        forText, elements, span,
        [&text](std::string_view block) {
          text += block;
          return true;
        },
        host, writeFailed);
    ASSERT_FALSE(writeFailed);
    ASSERT_GT(written.records, 0);
    folder.Write("track.txt", text);
    ConvertTrajectory(folder.File("track.txt"), programFolder, host);
    TrackTable track;
    ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(programFolder, track, host));
    ASSERT_EQ(written.records, track.TrackCount());

    const std::vector<Station> stations = StationsAlong(track);
    StreamedPassSearch search(stations);
    Sgp4Model inMemory = ModelOf(elements);
    SatellitePasses found = SearchSatellite(inMemory, span, search);
    EXPECT_EQ(written.records, found.run.records);
    EXPECT_EQ(written.stop, found.run.stop);
    EXPECT_EQ(written.stopSeconds, found.run.stopSeconds);
    sawDecay = sawDecay || !found.run.Whole();
    const PassCounts counts = ExpectPassesOfLoadedSearch(track, stations, found.stations);
    EXPECT_GT(counts.passes, 0U);
    total.passes += counts.passes;
    total.endsWithoutCrossing += counts.endsWithoutCrossing;
  }
  EXPECT_TRUE(sawDecay);
  EXPECT_GT(total.endsWithoutCrossing, 0U);  // some stretch ends where a track does
}

TEST(ElementsPassSearchTest, TheSameWhateverTheNumberOfWorkers) {
  std::vector<ElementSet> sets = TestSets();
  std::vector<Sgp4Model> models;
  models.reserve(sets.size());
  for (const ElementSet& elements : sets) models.push_back(ModelOf(elements));
  std::vector<SatelliteToSearch> satellites;
  for (int copy = 0; copy < 3; ++copy) {
    for (const Sgp4Model& model : models) {
      TrackSpan span;
      span.startSeconds = kStart + copy * 86400;
      span.days = 1;
      satellites.push_back({&model, span});
    }
  }
  const std::vector<Station> stations = {
      {51.7, 20.1, 300}, {0.05, -75.2, 334}, {-33.9, 151.2, 250}};
  std::vector<std::vector<std::string>> lines(2);
  std::size_t runIndex = 0;
  for (const int jobs : {1, 8}) {
    std::size_t expected = 0;
    const bool done = SearchSatellites(
        satellites, stations, jobs, [&](std::size_t satellite, SatellitePasses&& found) {
          EXPECT_EQ(expected++, satellite);
          for (const auto& station : found.stations) {
            for (const StreamedPass& pass : station) {
              lines[runIndex].push_back(std::to_string(satellite) + " " + pass.found.line + " " +
                                        std::to_string(pass.details.range.seconds));
            }
          }
          return true;
        });
    EXPECT_TRUE(done);
    EXPECT_EQ(satellites.size(), expected);
    ++runIndex;
  }
  EXPECT_FALSE(lines[0].empty());
  EXPECT_EQ(lines[0], lines[1]);
}

}  // namespace
}  // namespace velmora
