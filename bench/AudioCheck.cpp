// The audio check against plain reading of the same files, for the save
// benchmark (scripts/bench-save.sh):
//
//   bresk_audio_check SOURCES [WORKERS]
//
// prints "<read ms> <check ms> <check cpu ms> <kept ms> <bytes> <files>"
// over every .mp3 file of SOURCES: reading each whole in 64 KiB pieces,
// checking each with libmpg123 on WORKERS threads (2 by default, as the
// window's workers do; wall time, and the processor time of all threads,
// which other programs running do not swell), and looking each up among
// the kept results (its size and time read, the result found), as a save
// does for files checked when they were chosen.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioCheckCache.h"
#include "audio/MpegInspector.h"

namespace {

namespace fs = std::filesystem;

template <typename Work>
double millisecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::uint64_t readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> chunk(64 * 1024);
    std::uint64_t bytes = 0;
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        bytes += static_cast<std::uint64_t>(in.gcount());
    }
    return bytes;
}

// Each worker takes the next file no other has taken.
std::vector<bresk::AudioFacts> checkAll(const std::vector<fs::path>& files,
                                        const bresk::AudioInspector& inspector, int workers) {
    std::vector<bresk::AudioFacts> facts(files.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back([&] {
            for (std::size_t at = next++; at < files.size(); at = next++) {
                facts[at] = inspector.inspect(files[at]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return facts;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int workers = argc == 3 ? std::atoi(argv[2]) : 2;
    if ((argc != 2 && argc != 3) || workers < 1) {
        std::fputs("usage: bresk_audio_check SOURCES [WORKERS]\n", stderr);
        return 2;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[1])) {
        if (entry.path().extension() == ".mp3") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::uint64_t bytes = 0;
    const double readMs = millisecondsOf([&] {
        for (const fs::path& file : files) {
            bytes += readWhole(file);
        }
    });
    const bresk::MpegInspector inspector;
    bresk::AudioCheckCache cache;
    int unplayable = 0;
    const double cpuBefore = processorMilliseconds();
    const double checkMs = millisecondsOf([&] {
        const std::vector<bresk::AudioFacts> facts = checkAll(files, inspector, workers);
        for (std::size_t i = 0; i < files.size(); ++i) {
            unplayable += facts[i].fault != bresk::AudioFault::None;
            cache.store(files[i].string(), *bresk::StampOf(files[i]), facts[i]);
        }
    });
    const double checkCpuMs = processorMilliseconds() - cpuBefore;
    int kept = 0;
    const double keptMs = millisecondsOf([&] {
        for (const fs::path& file : files) {
            kept += cache.find(file.string(), *bresk::StampOf(file)).has_value();
        }
    });
    if (unplayable > 0 || kept != static_cast<int>(files.size())) {
        std::fprintf(stderr, "%d of %zu files unplayable, %d found kept\n", unplayable,
                     files.size(), kept);
        return 1;
    }
    std::printf("%.2f %.2f %.2f %.3f %llu %zu\n", readMs, checkMs, checkCpuMs, keptMs,
                static_cast<unsigned long long>(bytes), files.size());
    return 0;
}
