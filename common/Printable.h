// Text from files and file names as a message shows it.
#pragma once

#include <string>

namespace tvx {

// `text` with every byte that is no printable character shown as "\xNN"
// (two upper-case hex digits): control characters, DEL, and bytes that are
// not part of valid UTF-8. A damaged setting file or an odd file name then
// shows what it holds instead of garbling the message.
std::string Printable(const std::string& text);

}  // namespace tvx
