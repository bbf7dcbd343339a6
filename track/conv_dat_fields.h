// The field formatters of conv.dat: the patterns "0", "0.000" and "0.0000" on a shorter way than
// the general patterned writing, for the millions of fields a conversion writes. They give the
// same text as FormatNumberInto for every value; the general writing decides whatever the
// quick way cannot.
#pragma once

namespace velmora {

// The buffer needs room for kMaxFormattedLength characters, which may all be overwritten.
char* FormatWholeInto(char* out, int value);
template <int kDecimals>
char* FormatFixedInto(char* out, double value);
template <int kDecimals>
char* FormatFixedInto(char* out, float value);

}  // namespace velmora
