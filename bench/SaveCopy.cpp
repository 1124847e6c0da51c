// One save to a simulated device folder, for measuring its copies against
// cp (scripts/bench-save.sh):
//
//   bresk_save_copy SOURCES DEVICE READBACK FLUSH [BACKUP]
//
// prints "<ms> <bytes copied>".
// SOURCES holds sched1.mp3 to sched50.mp3, msg.mp3, msg2.mp3, msg3.mp3 and
// PUO.bin; DEVICE is a folder that becomes the device root; READBACK is 1 to
// compare each copy with its source, 0 not to. FLUSH 0 leaves the copies in
// the system's cache as cp does (a yardstick of the copying alone; the
// program always flushes). BACKUP 0 saves without backing up the files
// replaced, as when a backup cannot be made and the user lets the save go
// on: beside a save with its backup it shows what the backup adds. No
// pauses are made.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "devfiles/SaveCommand.h"
#include "device/DevicePath.h"
#include "device/DiskFileWriter.h"
#include "device/SystemLocalClock.h"
#include "tests/support/ForwardingFileWriter.h"

namespace {

namespace fs = std::filesystem;

class NoPause : public bresk::Pause {
public:
    void sleepFor(std::chrono::milliseconds) override {}
};

class Quiet : public bresk::CommandObserver {
public:
    void phase(const std::string&) override {}
    void progress(const bresk::CopyProgress& progress) override { total = progress.bytesTotal; }
    void filesWritten() override {}
    bool writeWithoutBackup(const std::string&) override { return withoutBackup; }
    std::uint64_t total = 0;
    bool withoutBackup = false;
};

// Files left in the system's cache, as cp leaves them: neither the files
// nor their folders are flushed.
class CachedFileWriter : public bresk::test::ForwardingFileWriter {
public:
    std::unique_ptr<bresk::WrittenFile> createNew(const fs::path& path,
                                                  std::error_code& error) override {
        std::FILE* file = std::fopen(path.c_str(), "wbx");
        error = file ? std::error_code() : std::error_code(errno, std::generic_category());
        return file ? std::make_unique<CachedFile>(file) : nullptr;
    }
    // The layer's own rename holds the replaced file until the target is
    // flushed, which never comes here.
    std::error_code rename(const fs::path& from, const fs::path& to) override {
        std::error_code ec;
        fs::rename(from, to, ec);
        return ec;
    }
    std::error_code syncFile(const fs::path&) override { return {}; }
    std::error_code syncFolder(const fs::path&) override { return {}; }

private:
    class CachedFile : public bresk::WrittenFile {
    public:
        explicit CachedFile(std::FILE* file) : file_(file) {
            std::setvbuf(file_, nullptr, _IONBF, 0);
        }
        ~CachedFile() override {
            if (file_ != nullptr) {
                std::fclose(file_);
            }
        }
        bool append(std::string_view bytes) override {
            return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
        }
        bool commit() override {
            const bool closed = std::fclose(file_) == 0;
            file_ = nullptr;
            return closed;
        }
        bool close() override { return commit(); }

    private:
        std::FILE* file_;
    };
};

bresk::SaveRequest request(const std::string& sources, const std::string& root) {
    bresk::SaveRequest r;
    r.deviceRoot = root;
    r.alarmMode = 1;
    r.scheduleFolder = root + "BRS_EVNT/";
    r.scheduleStorageAvailable = true;
    r.sources = {sources + "/msg.mp3", sources + "/msg2.mp3", sources + "/msg3.mp3", "",
                 sources + "/PUO.bin"};
    for (int i = 1; i <= bresk::kMaxScheduleEntries; ++i) {
        const std::string n = std::to_string(i);
        r.schedule.push_back({n, "1", "1", "1", "1", "1", "0", "0", "06:00", "msg" + n + ".mp3",
                              "4", sources + "/sched" + n + ".mp3", "4"});
    }
    return r;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5 && argc != 6) {
        std::fputs("bresk_save_copy SOURCES DEVICE READBACK FLUSH [BACKUP]\n", stderr);
        return 2;
    }
    const std::string root = bresk::PathUtf8(fs::absolute(argv[2])) + "/";
    for (const char* folder : {"BRS_CNFG", "BRS_EVNT", "BRS_MSG", "FACTORY"}) {
        fs::create_directories(fs::path(root) / folder);
    }
    NoPause pause;
    bresk::SystemLocalClock clock;
    bresk::DiskFileWriter disk;
    CachedFileWriter cached;
    Quiet observer;
    const bresk::SaveRequest save = request(argv[1], root);
    const bool readBack = std::string(argv[3]) == "1";
    // A save backs up the device files it replaces (here beside the device
    // folder): a save over files already there includes that in its time.
    const fs::path beside = (fs::absolute(argv[2]) / "..").lexically_normal();
    fs::path backups = beside / "backups";
    if (argc == 6 && std::string(argv[5]) == "0") {
        // A file where the store's folder would be: no backup can be made.
        std::ofstream(beside / "no-backups");
        backups = beside / "no-backups" / "backups";
        observer.withoutBackup = true;
    }

    const auto start = std::chrono::steady_clock::now();
    const bresk::CommandResult result = bresk::RunSave(
        save, [] { return std::string("UsrMsg=1;\r\n"); },
        {pause, clock, std::string(argv[4]) == "1" ? static_cast<bresk::FileWriter&>(disk) : cached,
         bresk::PathUtf8(backups)},
        observer, {readBack});
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", bresk::FailureReport(result).c_str());
        return 1;
    }
    std::printf("%.1f %llu\n", elapsed.count(),
                static_cast<unsigned long long>(observer.total / (readBack ? 2 : 1)));
    return 0;
}
