// Shared pieces of the reliability tests: scratch folders, whole-file
// reads and writes, and a small working folder for the update command.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "tests/updater/app/RecordingUpdateHost.h"
#include "updater/app/UpdateCommand.h"

namespace tvx::test {

namespace fs = std::filesystem;

// A fresh folder named after the running test; removed by the caller.
fs::path MakeFolder(const std::string& tag);

void WriteBytes(const fs::path& path, const std::string& bytes);
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes);

// Bytes no text reader should take for its format: NULs, high bytes and
// control characters from a fixed pseudo-random sequence.
std::string BinaryNoise(std::size_t size);

// A working folder for a custom-chart update, which reads the base profile
// only in the rewriter: "Profile folder" with PrName.ini naming "BASE"
// and "BASE.cal" in slot 0, a reference file, a usable new set and an
// existing output "Updated.icm" holding kPreviousOutput. The base profile
// itself is the caller's.
inline constexpr const char* kPreviousOutput = "previous profile bytes";

class UpdateFolder : public test::UpdateInputs {
public:
    explicit UpdateFolder(const fs::path& folder);
    fs::path BaseProfile() const { return dir / "Profile folder" / "BASE"; }
    fs::path ReferenceFile() const { return dir / "Profile folder" / "BASE.cal"; }
    fs::path Output() const { return dir / "Updated.icm"; }
};

}  // namespace tvx::test
