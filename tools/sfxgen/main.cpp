// sfxgen: synthesises the game's sounds into WAV files at build time.
//
//   sfxgen --out DIR [--report] [NAME ...]
//
// Writes DIR/NAME.wav for every name given (every known sound when none is given) and, with
// --report, prints what each sound measures. Unknown names are an error, so the build's list of
// sounds and the generator's stay the same.

#include "tools/sfxgen/SoundLibrary.h"
#include "tools/sfxgen/SoundMeasure.h"
#include "tools/sfxgen/WavWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::filesystem::path outDir;
    bool report = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--report") {
            report = true;
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "sfxgen: unknown option %s\nusage: sfxgen --out DIR [--report] [NAME ...]\n", arg.c_str());
            return 2;
        } else {
            names.push_back(arg);
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: sfxgen --out DIR [--report] [NAME ...]\n");
        return 2;
    }
    if (names.empty()) names = sfxgen::SoundLibrary::Names();

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const std::string& name : names) {
        std::optional<sfxgen::Signal> signal = sfxgen::SoundLibrary::Render(name);
        if (!signal) {
            std::fprintf(stderr, "sfxgen: no recipe for a sound named %s\n", name.c_str());
            return 1;
        }
        std::string error;
        if (!sfxgen::WavWriter::Write(outDir / (name + ".wav"), *signal, &error)) {
            std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
            return 1;
        }
        if (report) std::printf("%s\n", sfxgen::SoundMeasure::Describe(name, sfxgen::SoundMeasure::Of(*signal)).c_str());
    }
    return 0;
}
