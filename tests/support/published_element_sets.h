// Element sets of real satellites as the catalogues published them, checksums and all, for the
// tests and the benchmark of tracks computed from elements.
#pragma once

namespace velmora {

// A low orbit: the space station on 20 September 2008, epoch 12:25:40.104 UTC.
inline constexpr const char* kSpaceStationElements =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\n";

// The last days of a rocket stage's debris: the model finds it below the ground (error 6) 423
// minutes after its epoch, 2006-06-19T06:25:41Z.
inline constexpr const char* kDecayingDebrisElements =
    "SL-14 DEB\n"
    "1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718\n"
    "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828\n";

}  // namespace velmora
