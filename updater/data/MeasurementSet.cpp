// Measurement file: "#", the count, then C M Y K X Y Z per patch, read as
// separator-delimited tokens and written as TAB-separated CR LF lines.
#include "updater/data/MeasurementSet.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#include "common/FilePtr.h"
#include "common/FileUtil.h"

namespace tvx {

namespace {

// The token buffer holds 255 characters and the terminating NUL.
constexpr std::size_t kMaxTokenLength = 255;

bool IsSeparator(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* p)
{
    while (IsDigit(*p)) ++p;
    return p;
}

// End of the exponent starting at p ("e", optional sign, digits), or p when
// what follows is no complete exponent: "1e" and "1e+" read as 1.
const char* ExponentEnd(const char* p)
{
    if (*p != 'e' && *p != 'E') return p;
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    return IsDigit(*q) ? SkipDigits(q) : p;
}

// Truncates toward zero into the 32-bit range; out-of-range values saturate
// (the conversion itself would be undefined).
std::int32_t TruncateToInt32(double value)
{
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Lowest 8 bits of the value truncated toward zero, so 300 gives 44 and -1
// gives 255. From 2^63 on every double is a multiple of 256 (and infinity has
// no bits), so 0 is the exact answer there and no conversion overflows.
std::uint8_t LowByte(double value)
{
    if (!(std::fabs(value) < 0x1p63)) return 0;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(value));
}

// A token that is not wholly a plain decimal number ("nan", "0x1p4",
// "1,5") fails: read as its numeric prefix or as 0 it would pass a damaged
// file on as data.
int ReadNumber(std::FILE* file, double& value)
{
    char token[kMaxTokenLength + 1];
    if (!ReadToken(file, token)) return 0;
    if (*DecimalEnd(token) != '\0') return 0;
    value = ScanDecimal(token);
    return 1;
}

int ReadPatch(std::FILE* file, MeasurementSet& set, int i)
{
    double value = 0.0;
    // Each value is stored as soon as it is read, so a failed read keeps
    // the part of the patch that was there.
    for (int channel = 0; channel < 4; ++channel) {
        if (!ReadNumber(file, value)) return 0;
        set.cmyk[i][channel] = LowByte(value);
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (!ReadNumber(file, value)) return 0;
        set.xyz[i][axis] = static_cast<float>(value);
    }
    return 1;
}

void AppendPadded(std::string& out, const char* begin, const char* end, std::size_t width)
{
    const auto length = static_cast<std::size_t>(end - begin);
    if (length < width) out.append(width - length, ' ');
    out.append(begin, end);
}

// "%*d" without the locale.
void AppendInt(std::string& out, long value, std::size_t width)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendPadded(out, buffer, result.ptr, width);
}

// "%7.4f" of a float without the locale. to_chars rounds the exact binary
// value to nearest, ties to even, as printf does, so the bytes are the same.
void AppendFixed4(std::string& out, float value)
{
    char buffer[64];  // FLT_MAX has 39 integer digits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 4);
    AppendPadded(out, buffer, result.ptr, 7);
}

void AppendPatchLine(std::string& out, const MeasurementSet& set, int i)
{
    for (int channel = 0; channel < 4; ++channel) {
        AppendInt(out, set.cmyk[i][channel], 3);
        out += '\t';
    }
    for (int axis = 0; axis < 3; ++axis) {
        AppendFixed4(out, set.xyz[i][axis]);
        out += axis < 2 ? "\t" : "\r\n";
    }
}

}  // namespace

int ReadToken(std::FILE* file, char buffer[256])
{
    int c = 0;
    do {
        c = std::getc(file);
        if (c == EOF) {
            buffer[0] = '\0';
            return 0;
        }
    } while (IsSeparator(c));

    std::size_t length = 0;
    for (;;) {
        // A longer token would not fit the buffer; cutting it would turn it
        // into a different value, so the read fails instead.
        if (length == kMaxTokenLength) {
            buffer[length] = '\0';
            return 0;
        }
        buffer[length++] = static_cast<char>(c);
        c = std::getc(file);
        // A token must be followed by a separator to count.
        if (c == EOF) {
            buffer[length] = '\0';
            return 0;
        }
        if (IsSeparator(c)) break;
    }
    buffer[length] = '\0';
    return 1;
}

const char* DecimalEnd(const char* text)
{
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    const char* start = p;
    const char* end = SkipDigits(start);
    bool anyDigit = end != start;
    if (*end == '.') {
        const char* fractionEnd = SkipDigits(end + 1);
        anyDigit = anyDigit || fractionEnd != end + 1;
        end = fractionEnd;
    }
    return anyDigit ? ExponentEnd(end) : text;
}

double ScanDecimal(const char* text)
{
    const char* end = DecimalEnd(text);
    if (end == text) return 0.0;
    const bool negative = *text == '-';
    const char* start = text + (*text == '+' || *text == '-' ? 1 : 0);
    const char* exponent = start;
    while (exponent != end && *exponent != 'e' && *exponent != 'E') ++exponent;

    // The prefix now fits our grammar; from_chars only does the correctly
    // rounded conversion of it, never deciding what is a number.
    double value = 0.0;
    const auto result = std::from_chars(start, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Only an exponent can leave the range: the token length bounds the
        // mantissa to far less than 10^308.
        const bool tiny = exponent != end && exponent[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

int ReadMeasurementSet(std::FILE* file, MeasurementSet& set)
{
    char token[kMaxTokenLength + 1];
    // Only the first character is tested: "#abc" passes as a header.
    if (!ReadToken(file, token) || token[0] != '#') return 0;

    double value = 0.0;
    if (!ReadNumber(file, value)) return 0;
    set.count = TruncateToInt32(value);
    // The count is stored before the check so a failed read shows what the
    // file announced; a count above the capacity fails before any patch.
    if (set.count <= 0 || set.count > kMaxPatches) return 0;

    for (int i = 0; i < set.count; ++i) {
        if (!ReadPatch(file, set, i)) return 0;
    }
    return 1;
}

namespace {

// Editors on Windows put a UTF-8 byte-order mark in front of a file they
// save; the file is ours all the same. Leaves the file after the mark, or
// at its start.
void SkipByteOrderMark(std::FILE* file)
{
    unsigned char mark[3] = {0, 0, 0};
    const bool marked = std::fread(mark, 1, 3, file) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF;
    if (!marked) std::rewind(file);
}

// Whether the file begins as ours does, with a token starting with "#":
// if not, it is some other format rather than a broken file of ours.
bool BeginsAsOurs(std::FILE* file)
{
    std::rewind(file);
    SkipByteOrderMark(file);
    char token[kMaxTokenLength + 1];
    return ReadToken(file, token) == 1 && token[0] == '#';
}

}  // namespace

LoadResult LoadMeasurementFile(const std::string& path, int kind, MeasurementSet& set)
{
    const FilePtr file(OpenRegularFile(path, "rb"));
    if (!file) return LoadResult::CannotOpen;
    SkipByteOrderMark(file.get());
    auto scratch = std::make_unique<MeasurementSet>();
    if (ReadMeasurementSet(file.get(), *scratch) != 1)
        return BeginsAsOurs(file.get()) ? LoadResult::BadFormat : LoadResult::UnknownFormat;
    set = *scratch;
    set.kind = kind;
    return LoadResult::Ok;
}

int WriteMeasurementSet(std::FILE* file, const MeasurementSet& set)
{
    if (set.count > kMaxPatches) return 0;

    std::string text;
    text.reserve(64 + static_cast<std::size_t>(set.count > 0 ? set.count : 0) * 56);
    text += "#\t";
    AppendInt(text, set.count, 0);
    text += "\r\n";
    for (int i = 0; i < set.count; ++i) AppendPatchLine(text, set, i);

    // A full disk must not be reported as a saved file.
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return 0;
    if (std::fflush(file) != 0 || std::ferror(file) != 0) return 0;
    return 1;
}

}  // namespace tvx
