// Tonivex's fixed message texts, indexed by result code.
#pragma once

namespace tvx {

inline constexpr int kResultProfileNotProduced = 14;
inline constexpr int kResultNoMemory = 37;
inline constexpr int kResultSamplingFailed = 20;
inline constexpr int kResultNoWorkingMemory = 21;
inline constexpr int kResultUnusableMeasurements = 22;

// The text of entry `code`; an empty text for codes without an entry.
const char* MessageText(int code);

}  // namespace tvx
