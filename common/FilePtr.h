// The one owner of an open C file: closes it when it goes out of scope, so
// every early return of a reader closes what it opened.
#pragma once

#include <cstdio>
#include <memory>

namespace tvx {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace tvx
