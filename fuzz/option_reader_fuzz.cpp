// Arbitrary bytes as an option file: read over the default settings, written
// again, and the written file read and written once more. Besides the
// sanitizers' findings, the second file must equal the first: whatever the
// reader made of the input, the writer's own output reads back to the same
// settings.
#include "launch/option_reader.h"
#include "launch/option_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string ReadAndWrite(const launch::LaunchSettings& before, std::string_view bytes, launch::LaunchSettings* read) {
    *read = launch::ReadOptions(bytes, before, launch::kDefaultCpuSpeedMaximum);
    // Written back in the code page it was read in, as Save does.
    platform::TextWriter out(read->codePage);
    launch::WriteOptions(*read, out);
    return out.bytes();
}

// A cartridge in slot 2 alone is written as the only cartridge line, which
// reads back into slot 1: the one state the file cannot carry that the
// reader itself produces (an empty cartridge line "" before another).
bool SecondSlotAlone(const launch::LaunchSettings& s) { return s.cartridge1.isEmpty() && !s.cartridge2.isEmpty(); }

void Fail(const std::string& firstFile, const std::string& secondFile, const launch::LaunchSettings& expected,
          const launch::LaunchSettings& read) {
    std::ostringstream settings;
    launch::PrintTo(expected, &settings);
    settings << "\n";
    launch::PrintTo(read, &settings);
    std::fprintf(stderr, "written file does not read back:\n--- first\n%s\n--- second\n%s\n--- settings\n%s\n",
                 firstFile.c_str(), secondFile.c_str(), settings.str().c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input starts from the creation state, so a finding reproduces on its own.
    const launch::LaunchSettings creation;
    launch::LaunchSettings first;
    const std::string firstFile =
        ReadAndWrite(creation, std::string_view(reinterpret_cast<const char*>(data), size), &first);
    if (SecondSlotAlone(first)) return 0;
    launch::LaunchSettings second;
    const std::string secondFile = ReadAndWrite(first, firstFile, &second);
    if (secondFile != firstFile) Fail(firstFile, secondFile, launch::AsWritten(first), second);
    // From the writer's own file on, the settings are a fixed point too. (Not
    // from the input's: a quote the reader takes out of a file name can join
    // bytes valid in no code page into a character, and the same bytes then
    // read as other text.)
    const launch::LaunchSettings third = launch::ReadOptions(secondFile, second, launch::kDefaultCpuSpeedMaximum);
    if (third.codePage == second.codePage && third != launch::AsWritten(second)) {
        Fail(firstFile, secondFile, launch::AsWritten(second), third);
    }
    return 0;
}
