// The unit of colour data the updater works on, and its text file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tvx {

inline constexpr int kMaxPatches = 1500;

struct MeasurementSet {
    std::int32_t kind = -1;  // -1 empty, else the colour mode (0 CMYK)
    std::int32_t count = 0;
    std::uint8_t cmyk[kMaxPatches][4] = {};
    float xyz[kMaxPatches][3] = {};  // white Y = 100; element 0 is the paper
};

// Token reader: skips TAB, LF, CR and space, collects up to 255 characters
// and NUL-terminates. 0 at end of file (also for a token that runs into the
// end of the file) and for a token longer than 255 characters.
int ReadToken(std::FILE* file, char buffer[256]);

// Reads a measurement file (raw bytes, at its start). 1 on success, 0 on
// failure, also for a token that is not wholly a plain decimal number; a
// failed read leaves count and the patches read so far. A count above
// kMaxPatches is stored and then fails before any patch is read, so nothing
// past the capacity is ever written. Counts beyond the 32-bit range are
// stored saturated. `kind` is never touched.
int ReadMeasurementSet(std::FILE* file, MeasurementSet& set);

// Writes a measurement file (raw bytes, CR LF). 1 on success, 0 when any
// write or the final flush failed, or when count exceeds kMaxPatches (such a
// set cannot be written faithfully; nothing is written then).
int WriteMeasurementSet(std::FILE* file, const MeasurementSet& set);

// BadFormat: a file of ours that does not read; UnknownFormat: a file that
// does not even begin as ours (no "#" first), so of another format.
enum class LoadResult { Ok, CannotOpen, BadFormat, UnknownFormat };

// Loads the measurement file at `path` (a regular file only) as a set of
// colour mode `kind`; a UTF-8 byte-order mark in front is skipped. On
// failure `set` is unchanged: a file that fails halfway must not leave a
// set marked full with a mixture of two files.
[[nodiscard]] LoadResult LoadMeasurementFile(const std::string& path, int kind, MeasurementSet& set);

// Decimal number at the start of text: optional sign, digits, optional
// fraction, optional exponent; the longest prefix that fits; 0 when the
// text does not begin with a number. No inf, nan or hexadecimal. The point
// is always ".", whatever the locale. Results beyond the double range
// become infinity (or zero for tiny ones).
double ScanDecimal(const char* text);

// End of the number ScanDecimal reads at the start of `text`; `text` itself
// when there is none. A token is a plain decimal number when this is its end.
const char* DecimalEnd(const char* text);

}  // namespace tvx
